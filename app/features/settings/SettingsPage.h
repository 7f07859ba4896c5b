// The settings tab: creates its controls (ids 122 to 130), places them, routes
// their notifications to the settings feature and shows what it asks for (it
// is the feature's SettingsView). User-interface thread only.
#pragma once

#include "app/features/FeaturePage.h"
#include "app/features/profiles/AppFollowFeature.h"
#include "app/features/settings/SettingsFeature.h"
#include "app/features/settings/SettingsView.h"
#include "app/features/update/UpdateFeature.h"
#include "app/features/update/UpdateView.h"

// Forward declarations are enough because the page holds only pointers to these controls.
class CCheckButton;
class KeyboardCtrl;
class MComboBox;
class MTabLayout;
class UpgradeButton;

// One object serves both views, so the settings and update features drive the same controls.
class SettingsPage final : public FeaturePage, public SettingsView, public UpdateView {
 public:
  // Each id is used both to create its control and to route that control's notifications through
  // PageHost::OnControl, so the ids must stay distinct.
  static constexpr UINT kBack = 122, kLanguageLabel = 123, kLanguage = 124, kAutostart = 125, kFollowApps = 126,
                        kRestore = 127,
                        kSoftwareUpdate = 128, kFirmwareUpdate = 129, kKeyboard = 130;

  // The features are held by reference and get SetView calls from the destructor, so they must
  // outlive the page.
  SettingsPage(SettingsFeature& feature, UpdateFeature& update, AppFollowFeature& follow)
      : feature_(feature), update_(update), follow_(follow) {}
  ~SettingsPage() override;

  // ---- page ----
  std::optional<FeatureTab> Tab() const override { return FeatureTab::Settings; }
  void Build(MTabLayout& page, PageHost& host) override;
  void Layout(CRect client) override;
  void KeyboardSelected(const KeyboardSnapshot& keyboard) override;
  void RefreshTexts() override;

  // ---- view ----
  void SelectLanguage(int id) override;
  void SetAutostartCheck(bool on) override;
  int SoftwareUpdateStatus() const override;
  int FirmwareUpdateStatus() const override;
  void ShowMessage(int titleText, int messageText) override;
  bool Confirm(int titleText, int messageText) override;
  void SetSoftwareUpdate(int status) override;
  void SetFirmwareUpdate(int status) override;

 private:
  void SetTexts();

  SettingsFeature& feature_;
  UpdateFeature& update_;
  AppFollowFeature& follow_;
  // Set by Build; while they are null, SetTexts, Layout and the message calls return at once.
  PageHost* host_ = nullptr;
  MTabLayout* page_ = nullptr;
  // These stay null before Build and when a control could not be created.
  MComboBox* language_ = nullptr;
  CCheckButton* autostart_ = nullptr;
  CCheckButton* followApps_ = nullptr;
  UpgradeButton* software_ = nullptr;
  UpgradeButton* firmware_ = nullptr;
  KeyboardCtrl* keyboard_ = nullptr;
};
