// Radio buttons (class name "RadioButton"): check boxes grouped by name among their
// siblings - the controls of the same container, or the dialog's top-level controls
// for a button placed directly on a dialog. Two groups on one page are independent
// when their names differ.
//
// Whenever SetCheck changes the value, every other radio button of the group is
// unchecked: checking one selects it alone, and unchecking one leaves the whole group
// unchecked. A click or a handled key checks the button (a click on a checked button
// keeps it checked) and notifies like a check box (2 for a click, 7 for a key).
#pragma once

#include <korinui/CCheckButton.h>

class CRadioButton : public CCheckButton {
 public:
  CRadioButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible = 1,
               BOOL enabled = 1);

  const wchar_t* GetClassNameW() const override { return L"RadioButton"; }

  void SetGroupName(const wchar_t* name) { group_ = name ? name : L""; }
  CString GetGroupName() const { return group_; }
  // Unchecks and repaints every other radio button of this button's group.
  void ResetGroupCheck();

 protected:
  int UserCheck() const override { return 1; }
  void OnCheckChanged() override { ResetGroupCheck(); }

 private:
  CString group_;
};
