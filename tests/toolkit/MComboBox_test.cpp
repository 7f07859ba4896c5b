/*
 * Tests the combo box in two ways: directly through its item and selection calls on a box with no
 * window, and inside a shown dialog, where injected mouse and key input opens, paints and closes
 * its drop-down list window. The ComboWindow fixture builds a RecordingDialog holding box id 20
 * with four items whose data is 100 plus the index, selects the first, and reads back the notes
 * the dialog recorded for that id. Windowed tests pump messages after each injection, because the
 * list window is created, painted and destroyed in the message loop. The last test uses an owner
 * that removes the box while handling its choice notification.
 */
#include "ToolkitFixture.h"

#include <korinui/CComboBoxList.h>
#include <korinui/MComboBox.h>

#include <gtest/gtest.h>

namespace win = korinui::win;

namespace {

// Runs without a window: a box made with a null parent still keeps items, data and a selection.
// Item 2 repeats item 1's data 2052, so the test can see which of two matches SelectData picks.
TEST(ComboBoxItems, SelectionCalls) {
  MComboBox combo(nullptr, 5, CRect(0, 0, 200, 30));
  // An empty box has no selection, and its current data then reads as 0.
  EXPECT_EQ(combo.GetCurSel(), -1);
  EXPECT_EQ(combo.GetCurData(), 0);
  // AddItem returns the index the new item got.
  EXPECT_EQ(combo.AddItem(L"English", 1033), 0);
  EXPECT_EQ(combo.AddItem(L"\x4E2D\x6587", 2052), 1);
  EXPECT_EQ(combo.AddItem(L"Twice", 2052), 2);
  struct Case {
    const char* what;
    int (*call)(MComboBox&);
    int result, cursel;
    LPARAM data;
  };
  // The cases run in order on the same box, each starting from the state the one before left; for
  // example, after SetCurSel(1) the failing SetCurSel(3) must still report index 1 with data 2052.
  const Case cases[] = {
      {"select 1", [](MComboBox& c) { return c.SetCurSel(1); }, 1, 1, 2052},
      {"out of range changes nothing", [](MComboBox& c) { return c.SetCurSel(3); }, -1, 1, 2052},
      {"below -1 changes nothing", [](MComboBox& c) { return c.SetCurSel(-2); }, -1, 1, 2052},
      {"data picks the first match", [](MComboBox& c) { return c.SelectData(1033); }, 0, 0, 1033},
      {"data of a later duplicate", [](MComboBox& c) { return c.SelectData(2052); }, 1, 1, 2052},
      {"unknown data changes nothing", [](MComboBox& c) { return c.SelectData(7); }, -1, 1, 2052},
      {"-1 clears", [](MComboBox& c) { return c.SetCurSel(-1); }, -1, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(combo), c.result) << c.what;
    EXPECT_EQ(combo.GetCurSel(), c.cursel) << c.what;
    EXPECT_EQ(combo.GetCurData(), c.data) << c.what;
  }
  EXPECT_TRUE(combo.SetItemText(2, L"Renamed"));
  EXPECT_EQ(combo.GetItemText(2), L"Renamed");
  // Index 3 is one past the last item: setting its text fails, and reading it gives an empty
  // string.
  EXPECT_FALSE(combo.SetItemText(3, L"x"));
  EXPECT_EQ(combo.GetItemText(3), L"");
  // Selecting first checks that DelAllItems clears the selection as well as the items.
  combo.SetCurSel(2);
  combo.DelAllItems();
  EXPECT_EQ(combo.GetItemCount(), 0);
  EXPECT_EQ(combo.GetCurSel(), -1);
}

// The dialog sits at (100,100) and is 300 wide, with box 20 at (20,20)-(220,50), so a click at
// (100,35) lands on the box.
class ComboWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = CreateDialog(dlg, L"ComboTest", CRect(100, 100, 400, 400));
    ASSERT_NE(hwnd, nullptr);
    combo = static_cast<MComboBox*>(dlg.CreateControl(L"MComboBox", 20, CRect(20, 20, 220, 50), L""));
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < 4; ++i) combo->AddItem((L"Item " + std::to_wstring(i)).c_str(), 100 + i);
    combo->SetCurSel(0);
    dlg.ShowWindow(SW_SHOW);
    win::SetActiveWindow(hwnd);
    win::PumpFor(30);
  }
  void TearDown() override {
    if (win::IsWindow(hwnd)) dlg.DestroyWindow();
  }
  // Moves, presses and releases the left button at p in window h, then pumps 60 ms so the
  // resulting opening, closing and notes happen before the caller checks them.
  void Click(HWND h, CPoint p) {
    win::InjectMouseMove(h, p);
    win::InjectMouseButton(h, p, false, true);
    win::InjectMouseButton(h, p, false, false);
    win::PumpFor(60);
  }
  // Keeps only the notes whose id is 20, the box's.
  std::vector<RecordingDialog::Note> ComboNotes() const {
    std::vector<RecordingDialog::Note> out;
    for (const auto& n : dlg.notes)
      if (n.id == 20) out.push_back(n);
    return out;
  }

  RecordingDialog dlg;
  HWND hwnd = nullptr;
  MComboBox* combo = nullptr;
};

TEST_F(ComboWindow, ChoosingFromTheListSelectsAndSendsTwo) {
  Click(hwnd, CPoint(100, 35));
  ASSERT_TRUE(combo->IsDropped());
  HWND list = combo->GetDropWindow()->GetSafeHwnd();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(win::GetWindowText(list), L"ComboWnd");
  // Below the box, as wide as it, one 30-pixel row per item and a border.
  CRect wr = win::GetWindowRect(list);
  // The box's bottom-left corner (20,50), in screen coordinates, is the list's expected top-left;
  // the height is 4 * 30 + 2 = 122, for four rows plus one border pixel at the top and one at the
  // bottom.
  CPoint below = win::ClientToScreen(hwnd, CPoint(20, 50));
  EXPECT_EQ(wr, CRect(below.x, below.y, below.x + 200, below.y + 4 * 30 + 2));
  // The open list starts on the box's current selection, item 0.
  EXPECT_EQ(combo->GetDropWindow()->GetList()->GetCurSel(), 0);
  // Rows inside a 1-pixel border; the selected row filled with the select colour.
  win::PumpFor(60);
  const Painter* buf = combo->GetDropWindow()->GetPaintManager().GetLastBuffer();
  ASSERT_NE(buf, nullptr);
  // Columns 0 and 199 at row 50 are the left and right border pixels; (150,15) lies in the first
  // row, which is the selected one.
  EXPECT_EQ(buf->GetPixel(0, 50), 0xFF575757u);
  EXPECT_EQ(buf->GetPixel(199, 50), 0xFF575757u);
  EXPECT_EQ(buf->GetPixel(150, 15), Manager::GetSelectColor());
  // y = 1 + 2 * 30 + 10 = 71: past the border and two rows, and 10 pixels into the row with index
  // 2.
  Click(list, CPoint(50, 1 + 2 * 30 + 10));  // the third row
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_FALSE(win::IsWindow(list));
  EXPECT_EQ(combo->GetCurSel(), 2);
  EXPECT_EQ(combo->GetCurData(), 102);
  // One note only, code 2, with the chosen index 2 in w.
  auto notes = ComboNotes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].code, 2u);
  EXPECT_EQ(notes[0].w, 2u);
}

TEST_F(ComboWindow, DeactivationClosesWithoutAChoice) {
  Click(hwnd, CPoint(100, 35));
  ASSERT_TRUE(combo->IsDropped());
  HWND list = combo->GetDropWindow()->GetSafeHwnd();
  // A press on the box itself deactivates the list: it closes and is not opened again.
  Click(hwnd, CPoint(100, 35));
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_FALSE(win::IsWindow(list));
  EXPECT_TRUE(ComboNotes().empty());
  EXPECT_EQ(combo->GetCurSel(), 0);
  // Later presses open it again.
  win::PumpFor(300);
  Click(hwnd, CPoint(100, 35));
  EXPECT_TRUE(combo->IsDropped());
  // Escape in the list closes it too.
  HWND again = combo->GetDropWindow()->GetSafeHwnd();
  win::InjectKey(again, VK_ESCAPE, true);
  win::InjectKey(again, VK_ESCAPE, false);
  win::PumpFor(60);
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_TRUE(ComboNotes().empty());
}

// A disabled box ignores the press. Once it is enabled again, an empty box has nothing to list, so
// the press still opens nothing.
TEST_F(ComboWindow, NothingToShowOrDisabledOpensNothing) {
  combo->SetEnabled(0);
  Click(hwnd, CPoint(100, 35));
  EXPECT_FALSE(combo->IsDropped());
  combo->SetEnabled(1);
  combo->DelAllItems();
  win::PumpFor(300);
  Click(hwnd, CPoint(100, 35));
  EXPECT_FALSE(combo->IsDropped());
}

// Removing the box from the paint manager while its list is open must also destroy the list
// window.
TEST_F(ComboWindow, BoxRemovedWhileTheListIsOpen) {
  Click(hwnd, CPoint(100, 35));
  ASSERT_TRUE(combo->IsDropped());
  HWND list = combo->GetDropWindow()->GetSafeHwnd();
  dlg.GetPaintManager().RemoveControl(combo);
  win::PumpFor(60);
  EXPECT_FALSE(win::IsWindow(list));
}

TEST_F(ComboWindow, ManyItemsScrollInTheList) {
  for (int i = 4; i < 20; ++i) combo->AddItem(L"More", 100 + i);
  combo->SetCurSel(15);
  ASSERT_TRUE(combo->ShowDropList());
  CComboBoxList* list = combo->GetDropWindow()->GetList();
  // The list shows 20 items but is only 8 * 30 + 2 = 242 high, so at most eight rows are visible.
  EXPECT_EQ(win::GetClientRect(combo->GetDropWindow()->GetSafeHwnd()).Height(), 8 * 30 + 2);
  // The selected row is brought into view.
  EXPECT_EQ(list->GetTopIndex(), 8);
  // Each OnScroll call with these arguments and a point inside the list moves the top index down
  // by one row, as the next check shows.
  list->OnScroll(1, 1, CPoint(list->GetRect().left + 5, list->GetRect().top + 5));
  EXPECT_EQ(list->GetTopIndex(), 9);
  // HitTest takes points in the list's client area: y = 1 + 5 falls in the first visible row,
  // which is now item 9.
  EXPECT_EQ(list->HitTest(CPoint(5, 1 + 5)), 9);
  // Thirty more scroll steps stop at 20 - 8 = 12, the last top index that still fills all eight
  // rows.
  for (int i = 0; i < 30; ++i) list->OnScroll(1, 1, CPoint(list->GetRect().left + 5, list->GetRect().top + 5));
  EXPECT_EQ(list->GetTopIndex(), 12);  // 20 items, 8 shown
}

}  // namespace

namespace {

// The owner removes the box while handling the box's own choice notification.
class RemovingDialog : public RecordingDialog {
 public:
  // Records the note first, so it is kept after the box is gone, and only then removes box 20 when
  // the code is 2.
  LRESULT OnMessage(UINT id, UINT code, WPARAM w, LPARAM l) override {
    RecordingDialog::OnMessage(id, code, w, l);
    if (id == 20 && code == 2) GetPaintManager().RemoveControl(GetControl(20));
    return 0;
  }
};

TEST(ComboOwner, BoxRemovedByItsOwnChoice) {
  RemovingDialog dlg;
  HWND hwnd = CreateDialog(dlg, L"ComboOwner", CRect(100, 100, 400, 400));
  ASSERT_NE(hwnd, nullptr);
  auto* combo = static_cast<MComboBox*>(dlg.CreateControl(L"MComboBox", 20, CRect(20, 20, 220, 50), L""));
  combo->AddItem(L"A", 1);
  combo->AddItem(L"B", 2);
  dlg.ShowWindow(SW_SHOW);
  win::PumpFor(30);
  ASSERT_TRUE(combo->ShowDropList());
  HWND list = combo->GetDropWindow()->GetSafeHwnd();
  win::PumpFor(30);
  // At y = 40 the point is past the border and the first 30-pixel row (1 + 30 = 31), so it picks
  // item 1, "B".
  win::InjectMouseMove(list, CPoint(20, 40));
  win::InjectMouseButton(list, CPoint(20, 40), false, true);
  win::InjectMouseButton(list, CPoint(20, 40), false, false);
  win::PumpFor(80);
  // The box is gone and its list is closed, and the one choice note was recorded before the
  // removal.
  EXPECT_EQ(dlg.GetControl(20), nullptr);
  EXPECT_FALSE(win::IsWindow(list));
  ASSERT_EQ(dlg.notes.size(), 1u);
  EXPECT_EQ(dlg.notes[0].w, 1u);
  dlg.DestroyWindow();
}

}  // namespace
