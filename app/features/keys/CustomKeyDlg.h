// The custom key composer: a modal dialog that gives the selected key a macro
// (kind 3) or a built-in shortcut (kind 7). Its choices and its OK come from
// the key-assignment feature. User-interface thread only.
#pragma once

#include "app/features/keys/KeyAssignmentFeature.h"
#include "korinui/MDialog.h"

class MComboBox;

class CustomKeyDlg final : public MDialog {
 public:
  static constexpr int kWidth = 500, kHeight = 280;
  static constexpr UINT kTitleBand = 30, kTitle = 31, kClose = 32, kBody = 33, kKeyName = 34, kKindLabel = 35,
                        kKind = 36, kChoices = 37, kEdit = 38, kShift = 39, kCtrl = 40, kWin = 41, kAlt = 42,
                        kOpenFile = 43, kOk = 44;

  CustomKeyDlg(KeyAssignmentFeature& feature, int keyCode, int kind);
  // Creates the window centred on `owner`; false when it cannot be made.
  bool CreateFor(MWindow* owner);

  void InitUI(CRect client) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM w, LPARAM l) override;

  MComboBox* Choices() const { return choices_; }

 private:
  void OnOk();

  KeyAssignmentFeature& feature_;
  int keyCode_;
  int kind_;
  std::vector<KeyAssignmentFeature::ComposerChoice> items_;
  MComboBox* choices_ = nullptr;
};
