/*
 * Tests a scrolling list of named rows with data values: insertion, lookup, selection, hover,
 * scrolling, mouse reports, in-place renaming and drawing. Tests on bare lists check the index
 * rules: a bad index returns 0, -1, empty text or an empty rect and changes nothing.
 * DListBoxWindow places two lists on a live page, so clicks and keys go through the window. Rename
 * selects a row by click, opens the TextEditor and clears the notes, so each test sees only what
 * follows the opening. Opening reports code 30, and closing with changed text stores it and
 * reports code 29 before any selection a click causes.
 */
#include "ControlTestKit.h"
#include "PageFixture.h"

#include <korinui/DListBox.h>
#include <korinui/TextEditor.h>

#include <gtest/gtest.h>

namespace {

constexpr CRect kList(60, 90, 260, 390);  // 300 high: ten rows of 30 fit

void Fill(DListBox& list, int count) {
  // Row i is named Profile i+1 with data 10*(i+1), so row 2 is Profile 3 with data 30.
  for (int i = 0; i < count; ++i) list.AddString((L"Profile " + std::to_wstring(i + 1)).c_str(), LPARAM(10 * (i + 1)), -1);
}

CPoint RowPoint(DListBox& list, int row, int x = 100) {
  CRect r = list.GetItemRect(row);
  // Aims at the row's vertical middle, x pixels from its left, using the row's current rect so
  // that scrolling is taken into account.
  return CPoint(r.left + x, (r.top + r.bottom) / 2);
}

TEST(DListBoxRows, InsertReturnsTheNewCountMinusOne) {
  struct Case {
    int before, index, result;
  };
  // Index -1 appends, while an index equal to the count is refused. With 5 rows, inserting at 0, 4
  // or -1 gives 5, the new count minus one; 5 or -2 gives -1. An empty list takes -1 as 0 but
  // refuses 0.
  const Case cases[] = {{5, 0, 5}, {5, 4, 5}, {5, -1, 5}, {5, 5, -1}, {5, -2, -1}, {0, -1, 0}, {0, 0, -1}};
  for (const Case& c : cases) {
    DListBox list(nullptr, 63, kList);
    Fill(list, c.before);
    EXPECT_EQ(list.InsertString(c.index, L"new", -1, 99), c.result) << c.before << " " << c.index;
    // The count grows only when the insert succeeded.
    EXPECT_EQ(list.GetItemCount(), c.before + (c.result >= 0 ? 1 : 0));
    if (c.result >= 0) {
      // An append lands at the old count, so that is where the text is read.
      EXPECT_EQ(list.GetItemText(c.index == -1 ? c.before : c.index), L"new");
    }
  }
}

TEST(DListBoxRows, InsertBeforeTheSelectionKeepsTheSelectedRow) {
  DListBox list(nullptr, 63, kList);
  Fill(list, 5);
  list.SetCurSel(2);
  list.InsertString(0, L"first", -1, 1);
  // Inserting above the selection moves the selection with its row, from 2 to 3, so the selected
  // data stays 30; inserting at 4, below it, changes nothing.
  EXPECT_EQ(list.GetCurSel(), 3);
  EXPECT_EQ(list.GetCurData(), 30);
  list.InsertString(4, L"after", -1, 2);
  EXPECT_EQ(list.GetCurData(), 30);
}

TEST(DListBoxRows, InvalidIndexesDoNothing) {
  DListBox list(nullptr, 63, kList);
  Fill(list, 3);
  EXPECT_EQ(list.GetItemText(3), L"");
  EXPECT_EQ(list.GetItemData(-1), 0);
  // Row 3 is one past the end of three rows.
  EXPECT_EQ(list.SetItemData(3, 5), 0);
  EXPECT_EQ(list.ModifyItemString(7, L"x"), 0);
  EXPECT_TRUE(list.GetItemRect(3).IsRectEmpty());
  EXPECT_EQ(list.DeleteItem(3), 0);
  // Swapping a row with itself returns 0, just as an out-of-range swap does.
  EXPECT_EQ(list.SwapItem(1, 1), 0);
  EXPECT_EQ(list.SwapItem(0, 3), 0);
  EXPECT_EQ(list.FindString(L"Profile 9"), -1);
  EXPECT_EQ(list.FindItemData(99), -1);
  list.SetCurSel(1);
  list.SetCurSel(5);
  // Selecting index 5 of 3 rows is ignored and keeps the selection at 1.
  EXPECT_EQ(list.GetCurSel(), 1);
  list.SetCurSel(-1);
  // With no selection, GetCurData gives 0.
  EXPECT_EQ(list.GetCurData(), 0);
  EXPECT_EQ(list.GetItemCount(), 3);
}

TEST(DListBoxRows, FindSwapModifyAndDelete) {
  DListBox list(nullptr, 63, kList);
  Fill(list, 4);
  EXPECT_EQ(list.FindString(L"Profile 3"), 2);
  EXPECT_EQ(list.FindItemData(40), 3);
  list.SetCurData(20);
  // SetCurData selects the first row holding that data, here 20 at row 1; data that no row holds
  // leaves the selection as it was.
  EXPECT_EQ(list.GetCurSel(), 1);
  list.SetCurData(77);  // no row has it
  EXPECT_EQ(list.GetCurSel(), 1);
  EXPECT_EQ(list.SwapItem(0, 3), 1);
  EXPECT_EQ(list.GetItemText(0), L"Profile 4");
  // After swapping 0 and 3, row 3 holds the old row 0's data, 10.
  EXPECT_EQ(list.GetItemData(3), 10);
  EXPECT_EQ(list.ModifyItemString(1, L"Work"), 1);
  EXPECT_EQ(list.GetItemText(1), L"Work");
  list.OnMouseMove(0, RowPoint(list, 2));
  EXPECT_EQ(list.GetHoverIndex(), 2);
  EXPECT_EQ(list.DeleteItem(0), 1);
  // Deleting a row clears both the selection and the hover index.
  EXPECT_EQ(list.GetCurSel(), -1);
  EXPECT_EQ(list.GetHoverIndex(), -1);
  list.DeleteAllItems();
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(DListBoxScroll, FewRowsHaveNoBarAndIgnoreTheWheel) {
  DListBox list(nullptr, 63, kList);
  Fill(list, 10);  // exactly the list's height
  EXPECT_FALSE(list.GetScrollVertical()->IsVisible());
  // With all rows visible, the wheel returns 0 and the rows stay at the list's top.
  EXPECT_EQ(list.OnScroll(1, 1, RowPoint(list, 0)), 0);
  EXPECT_EQ(list.GetItemRect(0).top, kList.top);
}

TEST(DListBoxScroll, ManyRowsShowTheEndAndScrollByTheWheel) {
  DListBox list(nullptr, 63, kList);
  Fill(list, 25);
  CScrollVertical* bar = list.GetScrollVertical();
  EXPECT_TRUE(bar->IsVisible());
  // The range equals the content height: 25 rows of 30 gives 750.
  EXPECT_EQ(bar->GetRange(), 25 * 30);
  EXPECT_EQ(bar->GetPosition(), bar->GetRange());  // the last row is in view
  // The position starts at the range, so the last row's bottom meets the list's bottom.
  EXPECT_EQ(list.GetItemRect(24).bottom, kList.bottom);
  EXPECT_EQ(list.GetItemRect(0).right, kList.right - 5);  // rows stop at the bar
  EXPECT_EQ(list.OnScroll(1, 0, CPoint(100, 200)), 1);  // up
  // One wheel step up moves by ten line steps; ten more calls bring the position to 0.
  EXPECT_EQ(bar->GetPosition(), bar->GetRange() - 10 * bar->GetLineStep());
  for (int i = 0; i < 10; ++i) list.OnScroll(1, 0, CPoint(100, 200));
  EXPECT_EQ(bar->GetPosition(), 0);
  // The rows under the pointer follow the scrolled content.
  TestParent parent;
  list.SetParent(&parent);
  // At the top, a press 5 pixels below the list's top hits row 0, so hit testing follows the
  // scrolled content.
  list.OnLButtonDown(MK_LBUTTON, CPoint(100, kList.top + 5));
  EXPECT_EQ(list.GetCurSel(), 0);
  list.SetItemHeight(20);
  // A new row height recomputes the range: 25 rows of 20 gives 500.
  EXPECT_EQ(bar->GetRange(), 25 * 20);
}

TEST(DListBoxMouse, PressReleaseAndRightReleaseReport) {
  TestParent parent;
  DListBox list(&parent, 63, kList);
  Fill(list, 3);
  list.OnLButtonDown(MK_LBUTTON, RowPoint(list, 1));
  list.OnLButtonUp(0, RowPoint(list, 1));
  EXPECT_EQ(list.GetCurSel(), 1);
  list.OnRButtonDown(MK_RBUTTON, CPoint(100, kList.bottom - 5));  // below the rows
  list.OnRButtonUp(0, CPoint(100, kList.bottom - 5));
  // A right press below the rows clears the selection, and the release reports code 5 with -1; a
  // left press there sends nothing.
  EXPECT_EQ(list.GetCurSel(), -1);
  list.OnLButtonDown(MK_LBUTTON, CPoint(100, kList.bottom - 5));  // no row: no report
  const std::vector<TestParent::Note> want = {
      {63, 1, 1, 0}, {63, 2, 1, 0}, {63, 5, static_cast<WPARAM>(-1), 0}};
  EXPECT_EQ(parent.notes, want);

  parent.notes.clear();
  list.SetEnabled(0);
  list.OnLButtonDown(MK_LBUTTON, RowPoint(list, 0));
  list.OnLButtonUp(0, RowPoint(list, 0));
  // While disabled, presses neither report nor select.
  EXPECT_TRUE(parent.notes.empty());
  EXPECT_EQ(list.GetCurSel(), -1);
}

TEST(DListBoxEdit, NeedsPermissionAndASelection) {
  TestParent parent;
  DListBox list(&parent, 63, kList);
  Fill(list, 3);
  list.SetCurSel(0);
  EXPECT_EQ(list.ShowEdit(), 0);  // not allowed
  list.EnableShowEdit(1);
  list.SetCurSel(-1);
  EXPECT_EQ(list.ShowEdit(), 0);  // nothing selected
  // The edit index stays -1 when opening fails.
  EXPECT_EQ(list.GetEditIndex(), -1);
}

class DListBoxWindow : public PageWindow {
 protected:
  void SetUp() override {
    PageWindow::SetUp();
    list = Create<DListBox>(L"DListBox", 63, kList);
    ASSERT_NE(list, nullptr);
    Fill(*list, 4);
    list->EnableShowEdit(1);
    // A second list to the right gives a click somewhere outside the first list, to end its edit.
    other = Create<DListBox>(L"DListBox", 64, CRect(400, 90, 600, 390));
    ASSERT_NE(other, nullptr);
  }
  // Selects `row` by a click and opens the editor on it.
  void Rename(int row) {
    Click(RowPoint(*list, row));
    page->notes.clear();
    // ShowEdit opens the editor on the selected row and returns 1 when it does.
    ASSERT_EQ(list->ShowEdit(), 1);
    ASSERT_EQ(list->GetEditIndex(), row);
  }
  TextEditor& Editor() { return list->GetEditor(); }
  DListBox* list = nullptr;
  DListBox* other = nullptr;
};

TEST_F(DListBoxWindow, OpeningShowsTheRowTextAndReports) {
  Rename(1);
  EXPECT_TRUE(Editor().IsOpen());
  EXPECT_EQ(Editor().GetText(), L"Profile 2");
  // The caret is placed at the end of the nine-character text.
  EXPECT_EQ(Editor().GetCaret(), 9u);
  // Opening sends one note, code 30, with lParam 1, the edited row.
  EXPECT_EQ(page->notes, (std::vector<RecordingPage::Note>{{63, 30, 0, 1}}));
  // The list takes the focus, so keys reach the editor.
  EXPECT_EQ(dlg.GetPaintManager().GetFocusControl(), list);
  Editor().OnText(L"-and-more-text");
  EXPECT_EQ(Editor().GetText().size(), 10u);  // names are at most ten characters
}

TEST_F(DListBoxWindow, EnterStoresAChangedTextAndReportsOnce) {
  struct Case {
    const wchar_t* typed;
    UINT key;
    bool reported;
  };
  const Case cases[] = {{L"Work", VK_RETURN, true},
                        {L"Profile 2", VK_RETURN, false},  // the same text: no report
                        {L"Games", VK_ESCAPE, false}};     // cancelled
  for (const Case& c : cases) {
    // Each case first restores row 1's text, so a rename stored by the previous case does not
    // upset the comparison.
    list->ModifyItemString(1, L"Profile 2");
    Rename(1);
    Editor().SetText(c.typed);
    Key(c.key);
    EXPECT_FALSE(Editor().IsOpen()) << c.key;
    EXPECT_EQ(list->GetEditIndex(), -1);
    if (c.reported) {
      EXPECT_EQ(Codes(63), (std::vector<UINT>{30, 29}));
      // Code 29 carries the row, 1, in lParam.
      EXPECT_EQ(Last(63, 29), (RecordingPage::Note{63, 29, 0, 1}));
      EXPECT_EQ(list->GetItemText(1), c.typed);
    } else {
      EXPECT_EQ(Codes(63), (std::vector<UINT>{30})) << c.key;
      EXPECT_EQ(list->GetItemText(1), L"Profile 2");
    }
  }
}

TEST_F(DListBoxWindow, PressOnTheEditedRowKeepsTheEdit) {
  Rename(2);
  Editor().SetText(L"Kept");
  Click(RowPoint(*list, 2, 10));  // the bullet, beside the editor
  EXPECT_TRUE(Editor().IsOpen());
  EXPECT_EQ(list->GetEditIndex(), 2);
  Click(RowPoint(*list, 2, 120));  // inside the editor
  EXPECT_TRUE(Editor().IsOpen());
  EXPECT_EQ(Codes(63), (std::vector<UINT>{30, 1, 2}));  // the bullet press; no 29
}

TEST_F(DListBoxWindow, PressOnAnotherRowEndsTheEditBeforeSelecting) {
  Rename(2);
  Editor().SetText(L"Renamed");
  int selectionAt29 = -2;
  page->onNote = [&](const RecordingPage::Note& n) {
    // Captures the selection at the moment code 29 arrives.
    if (n.code == 29) selectionAt29 = list->GetCurSel();
  };
  Click(RowPoint(*list, 0));
  EXPECT_FALSE(Editor().IsOpen());
  // The edit ends with code 29 before the click's codes 1 and 2, and at that moment row 2 is still
  // selected.
  EXPECT_EQ(Codes(63), (std::vector<UINT>{30, 29, 1, 2}));
  EXPECT_EQ(selectionAt29, 2);  // the edited row was still the selection
  EXPECT_EQ(list->GetItemText(2), L"Renamed");
  EXPECT_EQ(list->GetCurSel(), 0);
}

TEST_F(DListBoxWindow, PressOutsideTheListEndsTheEdit) {
  other->AddString(L"Elsewhere", -1);
  Rename(0);
  Editor().SetText(L"Outside");
  Click(RowPoint(*other, 0));
  EXPECT_FALSE(Editor().IsOpen());
  // A press in the other list ends the edit and stores the text, and the code-29 note names row 0
  // in lParam.
  EXPECT_EQ(Last(63, 29), (RecordingPage::Note{63, 29, 0, 0}));
  EXPECT_EQ(list->GetItemText(0), L"Outside");
}

TEST_F(DListBoxWindow, RemovedEditedRowDropsTheEditAndMovedOneFollows) {
  Rename(2);
  list->InsertString(0, L"Top", -1, 5);  // the edited row moves down
  // The edit index follows its row from 2 to 3 when a row is inserted above it.
  EXPECT_EQ(list->GetEditIndex(), 3);
  Editor().SetText(L"Moved");
  list->HideEdit();
  EXPECT_EQ(list->GetItemText(3), L"Moved");
  // The report names the row's new index, 3.
  EXPECT_EQ(Last(63, 29).l, 3);

  Rename(1);
  Editor().SetText(L"Lost");
  // Deleting the edited row closes the editor, and no code-29 note is recorded after Rename
  // cleared the notes.
  list->DeleteItem(1);
  EXPECT_FALSE(Editor().IsOpen());
  EXPECT_EQ(Last(63, 29).code, 0u);  // nothing reported for a row that is gone
}

TEST_F(DListBoxWindow, DisablingOrScrollingEndsTheEdit) {
  Rename(0);
  Editor().SetText(L"Off");
  // Disabling ends the edit and still stores the typed text.
  list->SetEnabled(0);
  EXPECT_FALSE(Editor().IsOpen());
  EXPECT_EQ(list->GetItemText(0), L"Off");
  list->SetEnabled(1);

  Fill(*list, 20);
  Rename(list->GetItemCount() - 1);
  // A wheel turn over the edited row, the last of 24, scrolls the list and closes the editor.
  Wheel(RowPoint(*list, list->GetItemCount() - 1), 1);
  EXPECT_FALSE(Editor().IsOpen());
}

TEST_F(DListBoxWindow, SelectionAndHoverFillTheirRows) {
  Click(RowPoint(*list, 1));
  Move(RowPoint(*list, 3));
  auto p = Paint();
  ASSERT_NE(p, nullptr);
  const ARGB select = Manager::GetSelectColor();
  // The selected row 1 is filled with the select colour, and row 0 is not.
  EXPECT_EQ(p->GetPixel(kList.left + 5, list->GetItemRect(1).top + 2), select);
  EXPECT_NE(p->GetPixel(kList.left + 5, list->GetItemRect(0).top + 2), select);
  // Hovered row 3 is neither black nor the colour of row 2, which is neither selected nor hovered.
  EXPECT_NE(p->GetPixel(kList.left + 5, list->GetItemRect(3).top + 2), 0xFF000000u);
  EXPECT_NE(p->GetPixel(kList.left + 5, list->GetItemRect(3).top + 2),
            p->GetPixel(kList.left + 5, list->GetItemRect(2).top + 2));  // hover shows
}

}  // namespace
