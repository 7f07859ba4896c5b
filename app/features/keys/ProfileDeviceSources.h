// The profile database as the device link's data sources: the key tables an
// upload sends and the stored computer-side actions of keys.
#pragma once

#include "app/device/KeyActionRunner.h"
#include "app/device/KeyTableSource.h"

class ProfileDatabase;

class ProfileKeyTableSource final : public KeyTableSource {
 public:
  explicit ProfileKeyTableSource(ProfileDatabase& db) : db_(db) {}
  std::vector<UploadKeyRecord> KeyAssignments(int keyProfile, int fnLayer) override;
  std::optional<int> MacroPlayTimes(int macroId) override;
  std::vector<UploadMacroStep> MacroSteps(int macroId) override;

 private:
  ProfileDatabase& db_;
};

class ProfileKeyActionSource final : public StoredKeyActionSource {
 public:
  explicit ProfileKeyActionSource(ProfileDatabase& db) : db_(db) {}
  // nullopt when no row has the id (the database call reports success either way).
  std::optional<StoredKeyAction> GetOtherData(int id) override;

 private:
  ProfileDatabase& db_;
};
