// The close-behaviour prompt: hide in the tray (radio 31) or exit (radio 32).
// Apply (33) stores the choice in "exit_mode" ("1" or "2") and closes with OK;
// any other way out stores nothing. UI thread only.
#pragma once

#include "korinui/MDialog.h"

class CRadioButton;

class CloseWindowTipDlg : public MDialog {
 public:
  static constexpr int kWidth = 360;
  static constexpr int kHeight = 200;
  static constexpr UINT kIdTitle = 30;
  static constexpr UINT kIdRadioHide = 31;
  static constexpr UINT kIdRadioExit = 32;
  static constexpr UINT kIdApply = 33;
  static constexpr UINT kIdClose = 34;

  // Creates the window (caption "CloseWindowTipDlg", topmost) owned by `owner`
  // and centred on the screen. False when it cannot be made.
  bool CreateFor(MWindow* owner);

  void InitUI(CRect client) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM w, LPARAM l) override;
  // Which radio button is selected now (31 or 32).
  UINT SelectedRadio() const { return selected_; }

 private:
  void Select(UINT id);

  UINT selected_ = kIdRadioHide;
  CRadioButton* radioHide_ = nullptr;
  CRadioButton* radioExit_ = nullptr;
};
