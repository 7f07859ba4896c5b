// The key profiles beside the key page: loading them (three defaults for a new
// keyboard), adding, deleting, renaming, resetting and picking the current
// one. Every change of the current profile shows its assignments and uploads
// them (task 6 with the busy dialog), through the key-assignment feature.
//
// Threads: KeyboardLoaded on the worker hands the load to the user-interface
// thread; every other call runs there.
#pragma once

#include "app/features/Feature.h"
#include "app/features/FeatureContext.h"
#include "app/features/keys/KeyAssignmentFeature.h"
#include "app/features/profiles/ProfileListView.h"

class ProfileListFeature final : public Feature {
 public:
  static constexpr int kMaxProfiles = 200;

  ProfileListFeature(FeatureContext& context, KeyAssignmentFeature& keys) : context_(context), keys_(keys) {}

  // First family: the list is loaded and the active profile shown.
  void KeyboardLoaded(const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) override;
  void FactoryRestored(const KeyboardSnapshot& keyboard) override;

  // A keyboard without key profiles gets its three defaults, the first with
  // the default assignments and active. Any thread.
  void SeedProfiles();
  // ---- page (user-interface thread) ----
  void SetView(ProfileListView* view) { view_ = view; }
  void LoadList();
  void Add();
  void Delete();
  void StartRename();
  // The rename editor closed with `text` for the selected entry.
  void Renamed(const std::wstring& text);
  void Reset();
  // A click in the list.
  void Selected();
  // The export and import buttons: the selected profile to a file chosen in
  // the desktop's dialog, and a file back as a new current profile.
  void Export();
  void Import();
  // The language changed: default names follow it.
  void RefreshNames();
  // The key profile following the application in front made `profile`
  // current: its entry is highlighted (nothing is marked active).
  void ShowCurrent(int profile);

 private:
  std::vector<ProfileItem> Items();
  // The entry text: the display name, then the linked applications in brackets.
  std::wstring EntryText(const ProfileRow& row) const;
  void MakeCurrent(int profile);

  FeatureContext& context_;
  KeyAssignmentFeature& keys_;
  ProfileListView* view_ = nullptr;
};
