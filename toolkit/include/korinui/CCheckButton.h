// Check boxes: an 8-frame strip whose box is drawn at the control's left with the
// title beside it. Frames 0-3 are the unchecked box and 4-7 the checked box, each
// normal, hover, pressed, disabled. Hover, press and disabling follow the push-button
// states of MButton, whose state machine check boxes share.
//
// A click (press and release inside) toggles the check and sends notification 2
// (wParam 0, lParam the new check); a press sends nothing. A key press the button
// handles - its hot key, or Space while it holds the focus - toggles it and sends 7
// (wParam 0, lParam the new check). SetCheck changes the check without notifying.
// UI thread only.
#pragma once

#include <korinui/MButton.h>

class CCheckButton : public MButton {
 public:
  CCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible = 1,
               BOOL enabled = 1);

  // Stores the check (any nonzero value counts as checked, kept as 1) and repaints when
  // it changed. Returns the previous check.
  int SetCheck(int check);
  int GetCheck() const { return check_; }
  // The strip frame drawn now: the button state, plus 4 when checked.
  int GetFrameIndex() const { return state_ + (check_ ? 4 : 0); }

  void DrawControl(HDC& hdc, CRect clip) override;
  LRESULT OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) override;
  LRESULT SetControlFocus(int focus) override;

 protected:
  void OnButtonPressed() override {}
  void OnButtonClicked() override { ApplyUserCheck(2); }
  // The check a click or a key gives: the opposite for a check box.
  virtual int UserCheck() const { return !check_; }
  // Runs after SetCheck changed the value.
  virtual void OnCheckChanged() {}
  // Stores the check and repaints, without OnCheckChanged; true when it changed.
  bool StoreCheck(int check);

 private:
  // Sets the user's check and reports it with `code`.
  void ApplyUserCheck(UINT code);

  int check_ = 0;
};
