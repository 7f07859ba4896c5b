// The key profile list on the key tab: its buttons (add 56, delete 57, rename
// 58, reset 59, import 60, export 61, link to applications 65) and the list
// (63), wired to the profile-list and application-following features; placed
// beside the key page's keyboard. User-interface thread only.
#pragma once

#include "app/features/FeaturePage.h"
#include "app/features/profiles/AppFollowFeature.h"
#include "app/features/profiles/ProfileListFeature.h"
#include "app/features/profiles/ProfileListView.h"

class DListBox;
class MButton;
class MControl;

class ProfileListPanel final : public FeaturePage, public ProfileListView {
 public:
  static constexpr UINT kAdd = 56, kDelete = 57, kRename = 58, kReset = 59, kImport = 60, kExport = 61,
                        kList = 63, kLink = 65;

  // `keyboardId`: the key page's on-screen keyboard, enabled and disabled from here.
  ProfileListPanel(ProfileListFeature& feature, AppFollowFeature& follow, UINT keyboardId);
  // Opens the link dialog for the selected profile (the link button).
  void OpenLinkDialog();
  ~ProfileListPanel() override;

  std::optional<FeatureTab> Tab() const override { return FeatureTab::Keys; }
  void Build(MTabLayout& page, PageHost& host) override;
  void Layout(CRect client) override;
  void RefreshTexts() override;

  void SetProfiles(const std::vector<ProfileItem>& items) override;
  void SelectProfile(int profile) override;
  int SelectedProfile() const override;
  std::vector<ProfileItem> Profiles() const override;
  void SetProfileText(int profile, const std::wstring& text) override;
  void StartRename() override;
  void EnableKeyboard(bool enabled) override;
  void ShowMessage(int titleText, int messageText) override;
  bool Confirm(int titleText, int messageText) override;
  void ShowMessageText(int titleText, const std::wstring& message) override;
  std::optional<ChosenFile> ChooseFile(bool save, const std::wstring& suggestedName) override;

 private:
  void SetTips();

  ProfileListFeature& feature_;
  AppFollowFeature& follow_;
  UINT keyboardId_;
  PageHost* host_ = nullptr;
  MTabLayout* page_ = nullptr;
  MButton* buttons_[7] = {};
  DListBox* list_ = nullptr;
};
