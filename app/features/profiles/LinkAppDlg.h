// Linking the selected key profile to applications: a modal dialog with the
// profile's links, a list of the applications running now and installed, and
// Link and Unlink all. Where the application in front cannot be followed in
// this session it says why. User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "app/features/profiles/AppFollowFeature.h"
#include "korinui/MDialog.h"

class MComboBox;

class LinkAppDlg final : public MDialog {
 public:
  static constexpr int kWidth = 520, kHeight = 300;
  static constexpr UINT kTitleBand = 30, kTitle = 31, kClose = 32, kBody = 33, kLinked = 34, kApps = 35,
                        kProblem = 36, kLink = 37, kUnlink = 38;

  LinkAppDlg(AppFollowFeature& feature, int profile);
  // Creates the window centred on `owner`; false when it cannot be made.
  bool CreateFor(MWindow* owner);

  void InitUI(CRect client) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM w, LPARAM l) override;

  MComboBox* Apps() const { return apps_; }
  const std::vector<AppFollowFeature::Choice>& Choices() const { return choices_; }

 private:
  AppFollowFeature& feature_;
  int profile_;
  std::vector<AppFollowFeature::Choice> choices_;
  MComboBox* apps_ = nullptr;
};
