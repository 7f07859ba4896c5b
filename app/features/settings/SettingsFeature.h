// The settings tab's logic: the interface language, starting with the desktop
// session, restoring factory settings (task 10 sends the family's reset; every
// feature then shows its defaults) and the update buttons, which hand the
// downloads to the worker (tasks 13 and 14).
#pragma once

#include "app/features/Feature.h"
#include "app/features/FeatureContext.h"
#include "app/features/FeatureTasks.h"
#include "app/features/settings/SettingsView.h"

class SettingsFeature final : public Feature {
 public:
  explicit SettingsFeature(FeatureContext& context) : context_(context) {}

  std::vector<int> Tasks() const override { return {task::kFactoryReset}; }
  void RunTask(int taskId, const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) override;

  // ---- page (user-interface thread) ----
  void SetView(SettingsView* view) { view_ = view; }
  // The page was built: it shows the stored language and autostart.
  void ShowSettings();
  void LanguageChosen(int id);
  void AutostartToggled(bool on);
  void RestoreFactorySettings();
  void SoftwareUpdateButton();
  void FirmwareUpdateButton();

 private:
  FeatureContext& context_;
  SettingsView* view_ = nullptr;
};
