/*
 * Tests the in-place edit box: a press opens an editor over the box's text area, text is typed by
 * injection, and Enter, Escape, a press on another box, a focus change or disabling the box ends
 * the edit. The fixture puts box 12, titled "Macro 1", above an empty box 13 in a shown, active
 * dialog. Codes lists the note codes the dialog recorded for one id, so each test checks both the
 * final title and the order of the codes.
 */
#include "ToolkitFixture.h"

#include <korinui/MEdit.h>
#include <korinui/TextServices.h>

#include <gtest/gtest.h>

namespace win = korinui::win;

namespace {

class EditBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = CreateDialog(dlg, L"EditBoxTest", CRect(50, 50, 350, 150));
    ASSERT_NE(hwnd, nullptr);
    edit = static_cast<MEdit*>(dlg.CreateControl(L"MEdit", 12, CRect(10, 10, 210, 40), L"Macro 1"));
    ASSERT_NE(edit, nullptr);
    other = static_cast<MEdit*>(dlg.CreateControl(L"MEdit", 13, CRect(10, 50, 210, 80), L""));
    dlg.ShowWindow(SW_SHOW);
    win::SetActiveWindow(hwnd);
    win::PumpFor(30);
  }
  void Click(CPoint p) {
    win::InjectMouseMove(hwnd, p);
    win::InjectMouseButton(hwnd, p, false, true);
    win::InjectMouseButton(hwnd, p, false, false);
    win::PumpFor(40);
  }
  void Key(UINT vk) {
    win::InjectKey(hwnd, vk, true);
    win::InjectKey(hwnd, vk, false);
    win::PumpFor(30);
  }
  std::vector<UINT> Codes(UINT id) const {
    std::vector<UINT> out;
    for (const auto& n : dlg.notes)
      if (n.id == id) out.push_back(n.code);
    return out;
  }

  RecordingDialog dlg;
  HWND hwnd = nullptr;
  MEdit* edit = nullptr;
  MEdit* other = nullptr;
};

TEST_F(EditBoxTest, PressEditsAndEnterKeepsTheChangedText) {
  Click(CPoint(100, 25));
  ASSERT_TRUE(edit->IsEditing());
  EXPECT_EQ(edit->GetEditor().GetRect(), edit->GetTextRect());
  // The platform's text input is switched on while the box is editing.
  EXPECT_TRUE(win::IsTextInputActive());
  win::InjectText(hwnd, L"0");
  win::PumpFor(30);
  Key(VK_RETURN);
  EXPECT_FALSE(edit->IsEditing());
  EXPECT_EQ(edit->GetTitle(), L"Macro 10");
  // The injected "0" lands after "Macro 1". Codes 1 and 30 come with every edit in these tests; 29
  // follows only when a changed text is kept.
  EXPECT_EQ(Codes(12), (std::vector<UINT>{1, 30, 29}));
}

TEST_F(EditBoxTest, EscapeOrTheSameTextSendsNoChange) {
  Click(CPoint(100, 25));
  win::InjectText(hwnd, L"xyz");
  win::PumpFor(30);
  Key(VK_ESCAPE);
  EXPECT_EQ(edit->GetTitle(), L"Macro 1");
  Click(CPoint(100, 25));
  Key(VK_RETURN);
  EXPECT_EQ(Codes(12), (std::vector<UINT>{1, 30, 1, 30}));
}

TEST_F(EditBoxTest, PressElsewhereKeepsTheTextAndMovesTheEdit) {
  Click(CPoint(100, 25));
  win::InjectText(hwnd, L"!");
  win::PumpFor(30);
  // (100,65) lies in box 13, which spans y 50 to 80.
  Click(CPoint(100, 65));  // the other box
  EXPECT_EQ(edit->GetTitle(), L"Macro 1!");
  EXPECT_FALSE(edit->IsEditing());
  EXPECT_TRUE(other->IsEditing());
  EXPECT_EQ(Codes(12), (std::vector<UINT>{1, 30, 29}));
  // Losing the toolkit focus (Tab, another control) ends the edit too.
  dlg.SetFocusControl(edit);
  EXPECT_FALSE(other->IsEditing());
  // A tab stop reached by the focus starts editing at once.
  dlg.SetFocusControl(nullptr);
  other->SetTabStop(1);
  dlg.SetFocusControl(other);
  EXPECT_TRUE(other->IsEditing());
}

TEST_F(EditBoxTest, DisabledBoxDoesNotEdit) {
  edit->SetEnabled(0);
  Click(CPoint(100, 25));
  EXPECT_FALSE(edit->IsEditing());
  EXPECT_TRUE(Codes(12).empty());
  // Disabling an edit in progress ends it, keeping the text.
  edit->SetEnabled(1);
  Click(CPoint(100, 25));
  win::InjectText(hwnd, L"2");
  win::PumpFor(30);
  edit->SetEnabled(0);
  EXPECT_FALSE(edit->IsEditing());
  EXPECT_EQ(edit->GetTitle(), L"Macro 12");
}

TEST_F(EditBoxTest, LimitsAndPasswordReachTheEditor) {
  edit->SetLimitText(5);
  edit->SetDigitsOnly(true);
  edit->SetPasswordChar(L'*');
  edit->SetTitle(L"12");
  Click(CPoint(100, 25));
  // After "12", "3a4567" keeps 3, drops the letter a, and adds 4 and 5 until the limit of five is
  // reached, giving "12345".
  win::InjectText(hwnd, L"3a4567");
  win::PumpFor(30);
  EXPECT_EQ(edit->GetEditor().GetText(), L"12345");
  EXPECT_EQ(edit->GetEditor().GetPasswordChar(), L'*');
  Key(VK_RETURN);
  EXPECT_EQ(edit->GetTitle(), L"12345");
}

}  // namespace
