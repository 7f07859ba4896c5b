#include "ToolkitFixture.h"

#include <korinui/MTabCtrl.h>
#include <korinui/MTabLayout.h>

#include <gtest/gtest.h>

namespace win = korinui::win;

namespace {

// A window with a tab strip (id 46) and one page per tab (ids 47..49).
class TabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = CreateDialog(dlg, L"TabTest", CRect(30, 30, 430, 330));
    ASSERT_NE(hwnd, nullptr);
    for (UINT id = 47; id <= 49; ++id) {
      auto* page = static_cast<MTabLayout*>(dlg.CreateControl(L"MTabLayout", id, CRect(60, 0, 400, 300), L"", 0));
      ASSERT_NE(page, nullptr);
      pages.push_back(page);
    }
    tabs = static_cast<MTabCtrl*>(dlg.CreateControl(L"MTabCtrl", 46, CRect(0, 0, 60, 300), L""));
    ASSERT_NE(tabs, nullptr);
    tabs->SetTabType(1);
    tabs->SetTabCtrlWidth(60);
    tabs->SetTabCtrlHeight(50);
    tabs->SetTopBottomPading(10, 0);
    for (int i = 0; i < 3; ++i)
      tabs->InsertItem(static_cast<UINT>(i == 2 ? 5 : i), L"Tab", L"strip4.png", pages[static_cast<size_t>(i)], 4, 0);
    tabs->SetItemWidth(60, 0, 1);  // the strip images are 10 wide
  }
  std::vector<UINT> TabNotes() const {
    std::vector<UINT> out;
    for (const auto& n : dlg.notes)
      if (n.id == 46 && n.code == 2) out.push_back(static_cast<UINT>(n.w));
    return out;
  }
  std::vector<BOOL> PagesShown() const {
    std::vector<BOOL> out;
    for (auto* p : pages) out.push_back(p->IsVisible());
    return out;
  }

  RecordingDialog dlg;
  HWND hwnd = nullptr;
  std::vector<MTabLayout*> pages;
  MTabCtrl* tabs = nullptr;
};

TEST_F(TabTest, SelectingShowsOnePageAndTheCurrentTabSendsNothing) {
  EXPECT_EQ(tabs->GetSelectItem(), -1);
  EXPECT_EQ(tabs->SetSelectItem(0), -1);
  EXPECT_EQ(PagesShown(), (std::vector<BOOL>{1, 0, 0}));
  EXPECT_EQ(tabs->SetSelectItem(0), 0);  // current: nothing at all
  EXPECT_EQ(tabs->SetSelectItem(2), 0);
  EXPECT_EQ(PagesShown(), (std::vector<BOOL>{0, 0, 1}));
  EXPECT_EQ(tabs->GetPrevSelectItem(), 0);
  for (int bad : {-1, 3, 99}) EXPECT_EQ(tabs->SetSelectItem(bad), 2);
  EXPECT_EQ(TabNotes(), (std::vector<UINT>{0, 2}));
  EXPECT_EQ(PagesShown(), (std::vector<BOOL>{0, 0, 1}));
}

TEST_F(TabTest, ClickSelectsThroughTheWindow) {
  tabs->SetSelectItem(0);
  dlg.ShowWindow(SW_SHOW);
  win::SetActiveWindow(hwnd);
  win::PumpFor(30);
  dlg.notes.clear();
  auto click = [&](CPoint p) {
    win::InjectMouseMove(hwnd, p);
    win::InjectMouseButton(hwnd, p, false, true);
    win::InjectMouseButton(hwnd, p, false, false);
    win::PumpFor(40);
  };
  click(CPoint(30, 75));   // second tab (10 + 50 .. 110)
  click(CPoint(30, 80));   // the same again: nothing
  click(CPoint(30, 280));  // below the tabs: nothing
  EXPECT_EQ(TabNotes(), (std::vector<UINT>{1}));
  EXPECT_EQ(PagesShown(), (std::vector<BOOL>{0, 1, 0}));
}

TEST_F(TabTest, VerticalLayoutClosesUpOverHiddenItems) {
  EXPECT_EQ(tabs->GetItemInfo(0)->rect, CRect(0, 10, 60, 60));
  EXPECT_EQ(tabs->GetItemInfo(2)->rect, CRect(0, 110, 60, 160));
  tabs->SetItemVisible(1, 0);
  EXPECT_FALSE(tabs->GetItemVisible(1));
  EXPECT_TRUE(tabs->GetItemInfo(1)->rect.IsRectEmpty());
  EXPECT_EQ(tabs->GetItemInfo(2)->rect, CRect(0, 60, 60, 110));
  EXPECT_EQ(tabs->HitTestItem(CPoint(30, 70)), 2);
  tabs->SetItemVisible(1, 1);
  EXPECT_EQ(tabs->HitTestItem(CPoint(30, 70)), 1);
  // Sizes for all tabs, and a larger selected one.
  tabs->SetItemHeight(40, 0, 1);
  EXPECT_EQ(tabs->GetItemInfo(2)->rect, CRect(0, 90, 60, 130));
  tabs->SetSelectItem(0);
  tabs->SetItemHeight(40, 60, 1);
  EXPECT_EQ(tabs->GetItemInfo(1)->rect, CRect(0, 70, 60, 110));
  // Ids and out-of-range look-ups.
  EXPECT_EQ(tabs->GetItemID(2), 5u);
  EXPECT_EQ(tabs->GetItemID(3), static_cast<UINT>(-1));
  EXPECT_EQ(tabs->GetItemInfo(5), nullptr);
  EXPECT_EQ(tabs->GetItemCount(), 3);
}

TEST_F(TabTest, HorizontalTabsTakeTheImageWidth) {
  auto* row = static_cast<MTabCtrl*>(dlg.CreateControl(L"MTabCtrl", 60, CRect(0, 0, 300, 30), L""));
  ASSERT_NE(row, nullptr);
  row->SetLeftRightPading(5, 0);
  row->InsertItem(1, L"A", L"strip4.png", nullptr, 4, 0);    // frame width 10
  row->InsertItem(2, L"B", L"missing.png", nullptr, -1, 0);  // no image: default width
  row->InsertItem(3, L"C", nullptr, nullptr, -1, 25);
  EXPECT_EQ(row->GetItemInfo(0)->rect, CRect(5, 0, 15, 6));
  EXPECT_EQ(row->GetItemInfo(0)->frames, 4);
  EXPECT_EQ(row->GetItemInfo(1)->frames, 3);
  EXPECT_EQ(row->GetItemInfo(1)->rect.left, 15);
  EXPECT_EQ(row->GetItemInfo(2)->rect.Width(), 25);
}

TEST_F(TabTest, ChangeAnimationEndsOnItsOwn) {
  tabs->EnableChangeAnimation(1);
  tabs->SetSelectItem(0);
  tabs->SetSelectItem(1);
  dlg.ShowWindow(SW_SHOW);
  win::PumpFor(400);
  EXPECT_EQ(tabs->GetSelectItem(), 1);
  EXPECT_EQ(TabNotes(), (std::vector<UINT>{0, 1}));
}

TEST_F(TabTest, TabsDrawTheirStateFrames) {
  // The fixture strip's frames are red, green, blue and grey: normal, hover, selected,
  // disabled.
  tabs->SetSelectItem(1);
  tabs->OnMouseMove(0, CPoint(30, 125));  // over the third tab
  EXPECT_EQ(tabs->GetHoverItem(), 2);
  dlg.ShowWindow(SW_SHOW);
  win::PumpFor(60);
  auto face = [&](int tab) {
    const Painter* buf = dlg.GetPaintManager().GetLastBuffer();
    return buf ? buf->GetPixel(30, 20 + 50 * tab) : 0u;
  };
  EXPECT_EQ(face(0), 0xFFFF0000u);
  EXPECT_EQ(face(1), 0xFF0000FFu);
  EXPECT_EQ(face(2), 0xFF00FF00u);
  // The selection mark at the outer edge of the selected tab.
  EXPECT_EQ(dlg.GetPaintManager().GetLastBuffer()->GetPixel(1, 80), Manager::GetSelectColor());
  tabs->SetEnabled(0);
  win::PumpFor(60);
  for (int t = 0; t < 3; ++t) EXPECT_EQ(face(t), 0xFF808080u) << t;
}

TEST_F(TabTest, PagesCreateTheirControlsThroughThePanelFactory) {
  MTabLayout* page = pages[0];
  MControl* area = page->CreateArea(L"CArea", 70, CRect(70, 10, 90, 30), L"");
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->GetManager(), &dlg.GetPaintManager());
  EXPECT_EQ(dlg.GetControl(70), area);
  EXPECT_EQ(page->CreateControl(L"NoSuchControl", 71, CRect(), L""), nullptr);
  // The window-only list control is not a page control.
  EXPECT_EQ(page->CreateControl(L"CComboBoxList", 72, CRect(), L""), nullptr);
  // A page made by the strip itself is its child.
  MControl* own = tabs->CreatePanel(L"MTabLayout", 73, CRect(0, 200, 60, 300));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetParantObject(), tabs);
  EXPECT_EQ(own->GetManager(), &dlg.GetPaintManager());
}

}  // namespace

namespace {

// Rows of `rect` in the buffer holding a pixel other than `face` (text, drawn over a
// plain frame), and the leftmost such column.
struct Ink {
  std::vector<int> rows;
  int left = 1 << 30;
};
Ink InkIn(const Painter& buf, CRect rect, ARGB face) {
  Ink ink;
  for (int y = rect.top; y < rect.bottom; ++y) {
    bool any = false;
    for (int x = rect.left; x < rect.right; ++x)
      if (buf.GetPixel(x, y) != face) {
        any = true;
        ink.left = std::min(ink.left, x);
      }
    if (any) ink.rows.push_back(y);
  }
  return ink;
}

// Runs of consecutive rows: the text lines.
std::vector<int> LineHeights(const std::vector<int>& rows) {
  std::vector<int> heights;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i == 0 || rows[i] != rows[i - 1] + 1) heights.push_back(0);
    ++heights.back();
  }
  return heights;
}

}  // namespace

TEST_F(TabTest, ACaptionTooWideForItsTabWrapsReadablyClearOfTheMark) {
  tabs->SetItemText(0, L"Key Assignment");
  tabs->SetItemText(1, L"Home");
  tabs->SetSelectItem(0);
  dlg.ShowWindow(SW_SHOW);
  win::PumpFor(60);
  const Painter* buf = dlg.GetPaintManager().GetLastBuffer();
  ASSERT_NE(buf, nullptr);
  const ARGB selectedFace = 0xFF0000FFu, normalFace = 0xFFFF0000u;
  // Right of the selection mark (3 columns): the wide caption takes two lines.
  const Ink wide = InkIn(*buf, CRect(3, 10, 60, 60), selectedFace);
  EXPECT_GE(wide.left, 4);
  const std::vector<int> lines = LineHeights(wide.rows);
  ASSERT_EQ(lines.size(), 2u);
  // Glyphs of a 9 px or larger font stand at least 6 rows high.
  for (int h : lines) EXPECT_GE(h, 6);
  // A caption that fits stays on one line.
  const Ink narrow = InkIn(*buf, CRect(0, 60, 60, 110), normalFace);
  EXPECT_EQ(LineHeights(narrow.rows).size(), 1u);
}
