/*
 * Tests a list of recorded steps, each added with a name, a type, a data value and a delay,
 * covering how it keeps, selects, scrolls, edits and draws them. The first tests use a bare list,
 * with a TestParent reading notes and repaint counts. The CRecordListWindow fixture puts a list on
 * a live page, so clicks, keys and painting go through a real window. Record fills in alternating
 * types 2 and 3 with delays from 100 upward, and At turns a row and an x offset into a point that
 * accounts for scrolling. A press in the delay column opens a TextEditor, and closing it reports
 * code 29 only when the delay changed.
 */
#include "ControlTestKit.h"
#include "PageFixture.h"

#include <korinui/CRecordList.h>
#include <korinui/TextEditor.h>

#include <gtest/gtest.h>

namespace {

constexpr CRect kSteps(100, 50, 600, 350);  // ten rows of 30

void Record(CRecordList& list, int steps) {
  // Step i gets type 3 when i is odd and 2 when it is even, with delay 100 + i, so step 2 has
  // delay 102 and step 3 has 103.
  for (int i = 0; i < steps; ++i) list.AddString(L"A", i % 2 ? 3 : 2, 0x41, 100 + i);
}

// A point in row `row` at `x` pixels from the list's left.
CPoint At(CRecordList& list, int row, int x) {
  // The 15 aims at the middle of a 30-pixel row, and subtracting the scroll offset keeps the point
  // on the same row after scrolling; row 1 with no scroll gives y 50 + 30 + 15 = 95.
  return CPoint(kSteps.left + x, kSteps.top + 30 * row + 15 - list.GetScrollOffset().y);
}

TEST(CRecordListSteps, AppendReturnsTheIndexAndKeepsOwnership) {
  CRecordList list(nullptr, 120, kSteps);
  EXPECT_EQ(list.AddString(L"A", 2, 0x41, 0), 0);
  EXPECT_EQ(list.AddString(L"A", 3, 0x41, 0), 1);
  std::vector<RecordItem*> items = list.GetRecordItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1]->type, 3);
  EXPECT_EQ(items[1]->data, 0x41);
  // Two calls return the same pointers, so the list keeps the records and GetRecordItems hands out
  // its own.
  EXPECT_EQ(list.GetRecordItems()[0], items[0]);  // the same records, not copies
}

TEST(CRecordListSteps, DelayUpdateGoesToTheLastStep) {
  TestParent parent;
  CRecordList list(&parent, 120, kSteps);
  // With no steps there is nothing to update, so the call returns false.
  EXPECT_FALSE(list.UpdateDelayTime(50));  // empty list
  Record(list, 3);
  list.SetCurSel(0);
  int repaints = parent.repaints;
  // Row 0 is selected, yet the new delay goes to the last step, index 2, while step 0 keeps its
  // 100.
  EXPECT_TRUE(list.UpdateDelayTime(250));
  EXPECT_EQ(list.GetRecordItems()[2]->delay, 250);
  EXPECT_EQ(list.GetRecordItems()[0]->delay, 100);
  EXPECT_GT(parent.repaints, repaints);
  repaints = parent.repaints;
  EXPECT_TRUE(list.UpdateDelayTime(250));  // the same delay: nothing to show or report
  EXPECT_EQ(parent.repaints, repaints);
  EXPECT_TRUE(parent.notes.empty());
}

TEST(CRecordListSteps, InvalidIndexesAreIgnoredAndSwapMovesSteps) {
  CRecordList list(nullptr, 120, kSteps);
  Record(list, 3);
  // Index 3 is one past the last of three steps, so the call refuses it with 0.
  EXPECT_EQ(list.DeleteItem(3), 0);
  EXPECT_EQ(list.DeleteItem(-1), 0);
  EXPECT_EQ(list.SwapItem(0, 3), 0);
  // Swapping a step with itself counts as no change and returns 0.
  EXPECT_EQ(list.SwapItem(2, 2), 0);
  list.SetCurSel(9);
  // Selecting beyond the count clears the selection to -1.
  EXPECT_EQ(list.GetCurSel(), -1);
  RecordItem* first = list.GetRecordItems()[0];
  EXPECT_EQ(list.SwapItem(0, 2), 1);
  EXPECT_EQ(list.GetRecordItems()[2], first);
  list.SetCurSel(2);
  EXPECT_EQ(list.DeleteItem(0), 1);  // the page selects again after a deletion
  EXPECT_EQ(list.GetCurSel(), -1);
  // The swap had moved the first record to index 2, and deleting index 0 shifts it to 1.
  EXPECT_EQ(list.GetRecordItems()[1], first);
  list.DeleteAllItems();
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(CRecordListMouse, PressSelectsTheRowUnderThePointer) {
  TestParent parent;
  CRecordList list(&parent, 120, kSteps);
  Record(list, 3);
  list.OnLButtonDown(MK_LBUTTON, At(list, 1, 50));
  EXPECT_EQ(list.GetCurSel(), 1);
  // Row 5 lies below the three steps, so the press clears the selection and reports -1.
  list.OnLButtonDown(MK_LBUTTON, At(list, 5, 50));  // below the steps
  EXPECT_EQ(list.GetCurSel(), -1);
  list.OnRButtonDown(MK_RBUTTON, At(list, 2, 50));
  list.OnRButtonUp(0, At(list, 2, 50));
  const std::vector<TestParent::Note> want = {
      {120, 1, 1, 0}, {120, 1, static_cast<WPARAM>(-1), 0}, {120, 5, 2, 0}};
  // Left presses send code 1 with the row, or -1, in wParam; the right press and release on row 2
  // together send a single code 5 with row 2.
  EXPECT_EQ(parent.notes, want);
}

TEST(CRecordListScroll, WheelMovesOnlyWhenTheStepsDoNotFit) {
  CRecordList list(nullptr, 120, kSteps);
  Record(list, 10);
  // Ten steps fill the 300-pixel list exactly, so the wheel has nothing to move and returns 0.
  EXPECT_EQ(list.OnScroll(1, 1, At(list, 0, 50)), 0);
  Record(list, 10);
  CScrollVertical* bar = list.GetScrollVertical();
  EXPECT_EQ(bar->GetPosition(), bar->GetRange());  // recording shows the newest step
  // With twenty steps the content is 600 high, twice the view, so the same kind of wheel call, now
  // with 0, moves the bar back from the end and returns 1.
  EXPECT_EQ(list.OnScroll(1, 0, CPoint(200, 200)), 1);
  EXPECT_LT(bar->GetPosition(), bar->GetRange());
}

class CRecordListWindow : public PageWindow {
 protected:
  void SetUp() override {
    PageWindow::SetUp();
    // Built through the page by class name, so it lives in a real window; four steps follow, with
    // delays 100 to 103.
    list = Create<CRecordList>(L"CRecordList", 120, kSteps);
    ASSERT_NE(list, nullptr);
    Record(*list, 4);
  }
  // Opens the delay editor of `row` by a click in its delay column.
  void EditDelay(int row) {
    // x 350 lands in the delay column, as the edit index check confirms; the notes are cleared so
    // that tests see only what follows the opening.
    Click(At(*list, row, 350));
    ASSERT_EQ(list->GetEditIndex(), row);
    page->notes.clear();
  }
  int Delay(int row) { return list->GetRecordItems()[row]->delay; }
  TextEditor& Editor() { return list->GetEditor(); }
  CRecordList* list = nullptr;
};

TEST_F(CRecordListWindow, PressInTheDelayColumnOpensTheEditor) {
  // Opening the editor also selects the row: the notes show code 30, then code 1, and the code-1
  // note carries row 1 in wParam.
  Click(At(*list, 1, 350));
  EXPECT_TRUE(Editor().IsOpen());
  // The editor starts with the row's delay, 101 for row 1.
  EXPECT_EQ(Editor().GetText(), L"101");
  EXPECT_EQ(list->GetCurSel(), 1);
  EXPECT_EQ(Codes(120), (std::vector<UINT>{30, 1}));
  EXPECT_EQ(Last(120, 1).w, 1u);
  Click(At(*list, 2, 50));  // the name column opens nothing, and ends the other row's edit
  EXPECT_FALSE(Editor().IsOpen());
  // Once EnableShowEdit(0) is called, a click in the delay column no longer opens the editor.
  list->EnableShowEdit(0);
  Click(At(*list, 2, 350));
  EXPECT_FALSE(Editor().IsOpen());
}

TEST_F(CRecordListWindow, EditorTakesFiveDigitsOnly) {
  EditDelay(0);
  Editor().SetText(L"");
  // Only digits are taken, at most five: from 12a3x4567 the letters are dropped, 1 to 5 are kept
  // and 6 and 7 are refused.
  Editor().OnText(L"12a3x4567");
  EXPECT_EQ(Editor().GetText(), L"12345");
  Key(VK_RETURN);
  EXPECT_EQ(Delay(0), 12345);
  // Enter stores the value and reports code 29 with both parameters 0.
  EXPECT_EQ(Last(120, 29), (RecordingPage::Note{120, 29, 0, 0}));
}

TEST_F(CRecordListWindow, ClosingTheEditorStoresWhatChanged) {
  struct Case {
    const wchar_t* typed;
    int delay;   // the step's delay afterwards
    bool note;   // whether 29 was sent
  };
  // All cases edit row 2, whose delay starts at 102, and each case starts from the previous one's
  // result, so the second case types the 10 left by the first and reports nothing.
  const Case cases[] = {{L"", 10, true},       // an empty field counts as 10
                        {L"10", 10, false},    // typing the same delay again
                        {L"0042", 42, true}};
  for (const Case& c : cases) {
    EditDelay(2);
    Editor().SetText(c.typed);
    // HideEdit closes the editor and stores the text, just as Enter does.
    list->HideEdit();
    EXPECT_EQ(Delay(2), c.delay) << c.delay;
    EXPECT_EQ(Codes(120), c.note ? std::vector<UINT>{29} : std::vector<UINT>{}) << c.delay;
  }
}

TEST_F(CRecordListWindow, PressOnTheEditedRowKeepsItAndAnotherRowEndsItFirst) {
  EditDelay(1);
  Editor().SetText(L"77");
  // A press in the name column of the edited row keeps the editor open.
  Click(At(*list, 1, 50));
  EXPECT_TRUE(Editor().IsOpen());
  int selectionAt29 = -2;
  page->onNote = [&](const RecordingPage::Note& n) {
    // Records the selection at the moment code 29 arrives, to show that the edit ends before the
    // press changes the selection.
    if (n.code == 29) selectionAt29 = list->GetCurSel();
  };
  Click(At(*list, 8, 50));  // empty space below the steps
  EXPECT_FALSE(Editor().IsOpen());
  EXPECT_EQ(Delay(1), 77);
  // The edit closed while row 1 was still selected, and only after that did the press below the
  // steps clear the selection.
  EXPECT_EQ(selectionAt29, 1);
  EXPECT_EQ(list->GetCurSel(), -1);
}

TEST_F(CRecordListWindow, EscapeKeepsTheOldDelay) {
  EditDelay(3);
  Editor().SetText(L"999");
  // Escape closes without storing, so row 3 keeps 103 and no note is sent.
  Key(VK_ESCAPE);
  EXPECT_FALSE(Editor().IsOpen());
  EXPECT_EQ(Delay(3), 103);
  EXPECT_TRUE(Codes(120).empty());
}

TEST_F(CRecordListWindow, RowsDrawTheirColumnsAndOutlines) {
  // This type-1 step becomes row 4, and its type column stays blank while its delay column is
  // drawn.
  list->AddString(L"A", 1, 0x41, 5);  // a type that is neither down nor up
  // Selects row 0 so that its selected outline can be checked in the paint.
  Click(At(*list, 0, 50));
  auto p = Paint();
  ASSERT_NE(p, nullptr);
  // Whether anything but the list's background was drawn in a box of the row.
  auto inked = [&](int row, int x0, int x1) {
    // The background is sampled at x 170 of the same row and used as the reference colour.
    ARGB bg = p->GetPixel(kSteps.left + 170, kSteps.top + 30 * row + 15);
    for (int y = kSteps.top + 30 * row + 3; y < kSteps.top + 30 * row + 27; ++y)
      for (int x = kSteps.left + x0; x < kSteps.left + x1; ++x)
        if (p->GetPixel(x, y) != bg) return true;
    return false;
  };
  // Row 1 has type 3, and something is drawn in its type column.
  EXPECT_TRUE(inked(1, CRecordList::kTypeX, CRecordList::kTypeX + CRecordList::kTypeWidth));
  EXPECT_FALSE(inked(4, CRecordList::kTypeX, CRecordList::kTypeX + CRecordList::kTypeWidth));
  EXPECT_TRUE(inked(4, CRecordList::kDelayX, CRecordList::kDelayX + CRecordList::kDelayWidth));
  // The top edge of row 0 carries the select colour, while the top edge of row 2, at y 60, does
  // not.
  EXPECT_EQ(p->GetPixel(kSteps.left + 2, kSteps.top), Manager::GetSelectColor());  // selected outline
  EXPECT_NE(p->GetPixel(kSteps.left + 2, kSteps.top + 60), Manager::GetSelectColor());
}

}  // namespace
