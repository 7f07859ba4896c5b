// The busy dialog: a small layered, topmost square with the loading animation,
// shown modally over the main window while the worker runs a task the user
// waits for. It closes when its task is done, also when the task finished
// before the dialog was shown. UI thread only.
#pragma once

#include "korinui/MDialog.h"

class WaitDlg : public MDialog {
 public:
  static constexpr int kSize = 102;
  static constexpr UINT kIdAnimation = 30;

  // Creates the window (caption "WaitDlg") centred on the parent's window
  // rectangle, or on the screen without a parent. False when it cannot be made.
  bool CreateOver(MWindow* parent);
  // The dialog's task is done: closes it now, or as soon as it is shown.
  void TaskFinished();
  bool IsTaskFinished() const { return taskFinished_; }

  BOOL OnInitDialog() override;
  void InitUI(CRect client) override;
  // Control notifications are ignored.
  LRESULT OnMessage(UINT, UINT, WPARAM, LPARAM) override { return 0; }

 private:
  bool taskFinished_ = false;
};
