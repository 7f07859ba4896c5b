/*
 * Tests radio buttons as check buttons that share a group name: checking one clears the others
 * with the same name, while other names and plain check buttons keep their state. RadioPage builds
 * one container with five radios in two groups plus a checked check box. Checks() reads all six
 * states in id order, so each test compares the whole page at once. The input tests go through the
 * container's mouse and key handlers, and ForwardingPanel passes the children's notes up to the
 * TestParent for comparison. The last test shows that grouping also works among a dialog's own
 * controls.
 */
#include "ControlTestKit.h"

#include <korinui/CRadioButton.h>

#include <gtest/gtest.h>

namespace {

using Note = TestParent::Note;

// A container that hands its children's notifications up, as pages do.
class ForwardingPanel : public MPanel {
 public:
  using MPanel::MPanel;
  // Hands every child notification unchanged to the parent given at construction, which is the
  // TestParent here, so top.notes records what the radios report.
  LRESULT OnMessage(UINT id, UINT code, WPARAM w, LPARAM l) override {
    return parent_->OnBaseMessage(id, code, w, l);
  }
};

// Radio buttons inside a container: ids 1-3 in group "A", 4-5 in group "B", and a
// check box (id 6) that is no member of any group.
struct RadioPage {
  TestParent top;
  ForwardingPanel page{&top, 100, CRect(0, 0, 300, 300)};
  RadioPage() {
    for (UINT id = 1; id <= 5; ++id) {
      // Control ids run 11 to 15 so that Radio(id) can find radio id by adding 10, and the rects
      // stack the radios 30 pixels apart, so radio 2 spans y 60 to 80.
      auto* r = new CRadioButton(&page, 10 + id, CRect(0, 30 * id, 100, 30 * id + 20), L"");
      r->SetGroupName(id <= 3 ? L"A" : L"B");
      page.AddChild(1, r);
    }
    auto* box = new CCheckButton(&page, 16, CRect(0, 200, 100, 220), L"");
    // The box starts checked, so the last entry of every Checks() vector is 1, which shows that no
    // radio change touches it.
    box->SetCheck(1);
    page.AddChild(1, box);
  }
  CRadioButton* Radio(UINT id) { return static_cast<CRadioButton*>(page.GetControl(10 + id)); }
  std::vector<int> Checks() {
    std::vector<int> v;
    for (UINT id = 1; id <= 5; ++id) v.push_back(Radio(id)->GetCheck());
    v.push_back(static_cast<CCheckButton*>(page.GetControl(16))->GetCheck());
    return v;
  }
};

TEST(CRadioButtonGroups, ClassNameNamesTheGroupMembers) {
  RadioPage p;
  EXPECT_TRUE(p.Radio(1)->IsClass(L"RadioButton"));
  EXPECT_FALSE(p.page.GetControl(16)->IsClass(L"RadioButton"));
}

TEST(CRadioButtonGroups, GroupsWithDifferentNamesAreIndependent) {
  RadioPage p;
  p.Radio(1)->SetCheck(1);
  p.Radio(4)->SetCheck(1);
  // Vector order is radios 1 to 5, then the check box.
  EXPECT_EQ(p.Checks(), (std::vector<int>{1, 0, 0, 1, 0, 1}));
  p.Radio(2)->SetCheck(1);
  EXPECT_EQ(p.Checks(), (std::vector<int>{0, 1, 0, 1, 0, 1}));
  p.Radio(5)->SetCheck(1);
  EXPECT_EQ(p.Checks(), (std::vector<int>{0, 1, 0, 0, 1, 1}));
}

TEST(CRadioButtonGroups, UncheckingTheCheckedMemberEmptiesTheGroup) {
  RadioPage p;
  p.Radio(3)->SetCheck(1);
  p.Radio(4)->SetCheck(1);
  p.Radio(3)->SetCheck(0);
  EXPECT_EQ(p.Checks(), (std::vector<int>{0, 0, 0, 1, 0, 1}));
}

TEST(CRadioButtonGroups, UncheckingAnUncheckedMemberChangesNothing) {
  RadioPage p;
  p.Radio(1)->SetCheck(1);
  EXPECT_EQ(p.Radio(2)->SetCheck(0), 0);  // no change, so the group is not reset
  EXPECT_EQ(p.Checks(), (std::vector<int>{1, 0, 0, 0, 0, 1}));
}

TEST(CRadioButtonInput, ClickChecksAndSendsTwoAndAClickOnTheCheckedOneKeepsIt) {
  RadioPage p;
  p.Radio(1)->SetCheck(1);
  for (int i = 0; i < 2; ++i) {
    // y 70 falls inside radio 2's rect, 60 to 80, so the panel routes the press there. The second
    // pass clicks the radio that is already checked, and it stays checked.
    p.page.OnLButtonDown(MK_LBUTTON, CPoint(10, 70));  // radio 2
    p.page.OnLButtonUp(0, CPoint(10, 70));
  }
  EXPECT_EQ(p.Checks(), (std::vector<int>{0, 1, 0, 0, 0, 1}));
  // Each click yields one note from id 12 with code 2 and lParam 1, including the click on the
  // radio that was already checked.
  EXPECT_EQ(p.top.notes, (std::vector<Note>{{12, 2, 0, 1}, {12, 2, 0, 1}}));
}

TEST(CRadioButtonInput, HandledKeyChecksAndSendsSeven) {
  RadioPage p;
  p.Radio(1)->SetCheck(1);
  p.Radio(3)->SetControlFocus(1);
  // Space on the focused radio 3 checks it, clears radio 1 of the same group and sends one note
  // with code 7.
  EXPECT_NE(p.page.OnKeyDown(VK_SPACE, 1, 0), 0);  // reaches the focused child
  EXPECT_EQ(p.Checks(), (std::vector<int>{0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(p.top.notes, (std::vector<Note>{{13, 7, 0, 1}}));
}

TEST(CRadioButtonGroups, ButtonsPlacedOnADialogGroupAmongTheDialogsControls) {
  RecordingDialog dlg;
  ASSERT_NE(CreateDialog(dlg, L"RadioDialog", CRect(0, 0, 200, 120)), nullptr);
  // dynamic_cast yields null unless the factory built a CRadioButton, and the ASSERT below stops
  // the test before a null pointer is used.
  auto* a = dynamic_cast<CRadioButton*>(dlg.CreateControl(L"CRadioButton", 31, CRect(10, 10, 150, 40), L"Hide"));
  auto* b = dynamic_cast<CRadioButton*>(dlg.CreateControl(L"CRadioButton", 32, CRect(10, 50, 150, 80), L"Exit"));
  ASSERT_TRUE(a && b);
  a->SetGroupName(L"exit_mode");
  b->SetGroupName(L"exit_mode");
  a->SetCheck(1);
  // Checking b clears a because both carry the same group name among the dialog's controls.
  b->SetCheck(1);
  EXPECT_EQ(a->GetCheck(), 0);
  EXPECT_EQ(b->GetCheck(), 1);
  dlg.DestroyWindow();
}

}  // namespace
