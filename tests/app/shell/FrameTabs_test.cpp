/*
 * Tests the keyboard window's frame on its own, through a plain dialog: the tab strip's items and
 * captions, which page and header each selected tab shows, tab visibility per device type, page
 * enter and leave hooks, and the return to the device view. SetUp creates a fresh FrameDialog and
 * TearDown destroys it. A selection made with SetSelectItem reaches the frame only through the
 * dialog's OnMessage, which forwards the strip's code 2 notification to OnTabSelected.
 * ShowPageView and ShowDeviceView call the frame directly. The helpers read the resulting
 * visibility back.
 */
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "app/data/Localization.h"
#include "korinui/CArea.h"
#include "korinui/MPicture.h"
#include "korinui/MTabCtrl.h"
#include "korinui/MTabLayout.h"
#include "korinui/MText.h"

using frametest::CreateFrameDialog;
using frametest::FrameDialog;

namespace {

class FrameTabs : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test dereferences a null
    // frame; TearDown still runs.
    ASSERT_NE(CreateFrameDialog(dlg), nullptr);
    frame = &dlg.frame;
    ASSERT_NE(frame->Tabs(), nullptr);
  }
  void TearDown() override { dlg.DestroyWindow(); }

  // Which of the five pages is visible, by tab index.
  std::vector<int> VisiblePages() const {
    std::vector<int> out;
    // PageOfTab maps each tab index to its page, so the result lists tab indexes, for example {3}
    // while the lighting page alone is shown.
    for (int tab = 0; tab < frame_tab::kCount; ++tab)
      if (frame->PageOfTab(tab)->IsVisible()) out.push_back(tab);
    return out;
  }
  bool HeaderShown() const {
    // HeaderShown and HeaderHidden are not complements: a half-updated header, such as the strip
    // shown but one side hidden, fails both checks.
    return frame->Tabs()->IsVisible() && frame->Control(frame_id::kHeaderLeft)->IsVisible() && frame->Control(frame_id::kHeaderRight)->IsVisible();
  }
  bool HeaderHidden() const {
    return !frame->Tabs()->IsVisible() && !frame->Control(frame_id::kHeaderLeft)->IsVisible() && !frame->Control(frame_id::kHeaderRight)->IsVisible();
  }

  FrameDialog dlg;
  KeyboardFrame* frame = nullptr;
};

}  // namespace

TEST_F(FrameTabs, StripHoldsTheFiveTabsWithTheirPages) {
  struct Row {
    UINT itemId;
    UINT pageId;
    int caption;
  };
  // Item ids are not tab indexes: the fifth tab (index 4) carries item id 5, and the pages are not
  // in id order (tab 2 has page 50, tab 3 has page 49).
  const Row rows[] = {{0, 47, 50}, {1, 48, 51}, {2, 50, 52}, {3, 49, 53}, {5, 51, 56}};
  ASSERT_EQ(frame->Tabs()->GetItemCount(), 5);
  for (int i = 0; i < 5; ++i) {
    const TabItemInfo* item = frame->Tabs()->GetItemInfo(i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->id, rows[i].itemId) << i;
    EXPECT_EQ(item->page, frame->Control(rows[i].pageId)) << i;
    EXPECT_EQ(item->text, GetText(rows[i].caption)) << i;
    EXPECT_FALSE(item->text.empty()) << i;
    EXPECT_NE(item->strip, nullptr) << "tab image of " << i;
  }
}

TEST_F(FrameTabs, StartsInTheDeviceView) {
  EXPECT_EQ(frame->SelectedTab(), 0);
  EXPECT_EQ(frame->Tabs()->GetSelectItem(), 0);
  EXPECT_TRUE(HeaderHidden());
  EXPECT_EQ(frame->PageTitle()->GetTitle(), L"");
  EXPECT_EQ(frame->PageIcon()->GetImage(), nullptr);
  EXPECT_EQ(VisiblePages(), std::vector<int>{0});
  EXPECT_TRUE(frame->Control(frame_id::kLineLeft)->IsVisible());
}

TEST_F(FrameTabs, EachTabShowsItsPageTitleAndIcon) {
  struct Row {
    int tab;
    int title;  // 0: empty
    const wchar_t* icon;
  };
  const Row rows[] = {{1, 51, L"icon/icon_keyboard.png"},
                      {2, 52, L"icon/icon_macro.png"},
                      {3, 53, L"icon/icon_lightmode.png"},
                      {4, 56, L"icon/icon_config.png"}};
  // Selecting the tab that is already current sends no notification, so the first row (tab 1) is
  // checked against what ShowPageView itself set up.
  frame->ShowPageView(1);
  for (const Row& row : rows) {
    frame->Tabs()->SetSelectItem(row.tab);
    EXPECT_EQ(frame->SelectedTab(), row.tab);
    EXPECT_EQ(VisiblePages(), std::vector<int>{row.tab});
    EXPECT_EQ(frame->PageTitle()->GetTitle(), GetText(row.title)) << row.tab;
    EXPECT_EQ(frame->PageIcon()->GetImagePath(), row.icon) << row.tab;
    EXPECT_NE(frame->PageIcon()->GetImage(), nullptr) << row.tab;
    EXPECT_TRUE(HeaderShown()) << row.tab;
  }
  // The device tab hides the strip itself: only the selector leads back.
  frame->Tabs()->SetSelectItem(0);
  EXPECT_EQ(VisiblePages(), std::vector<int>{0});
  EXPECT_TRUE(HeaderHidden());
  EXPECT_EQ(frame->PageTitle()->GetTitle(), L"");
  EXPECT_EQ(frame->PageIcon()->GetImage(), nullptr);
}

TEST_F(FrameTabs, SelectingTheCurrentTabSendsNothing) {
  frame->ShowPageView(3);
  // The count is taken after ShowPageView, so only the repeated selection of tab 3 is measured.
  const int before = dlg.TabNotes();
  frame->Tabs()->SetSelectItem(3);
  EXPECT_EQ(dlg.TabNotes(), before);
  EXPECT_EQ(VisiblePages(), std::vector<int>{3});
}

TEST_F(FrameTabs, PageViewOnTheTabAlreadySelectedShowsThatTabsHeader) {
  frame->ShowPageView(3);
  // The stale title shows that a second ShowPageView on the same tab rewrites the header instead
  // of returning early.
  frame->PageTitle()->SetTitle(L"stale");
  frame->ShowPageView(3);
  EXPECT_EQ(frame->PageTitle()->GetTitle(), GetText(53));
  EXPECT_EQ(frame->PageIcon()->GetImagePath(), L"icon/icon_lightmode.png");
}

TEST_F(FrameTabs, SecondFamilyHasNoKeyOrMacroTabs) {
  struct Row {
    int type;
    std::vector<BOOL> visible;
    int firstTab;
  };
  // The rows straddle the step between 199 and 200: 101 and 199 show all five tabs and start on
  // tab 1, while 200 and 201 hide tabs 1 and 2 and start on tab 3.
  const Row rows[] = {{101, {1, 1, 1, 1, 1}, 1}, {201, {1, 0, 0, 1, 1}, 3}, {199, {1, 1, 1, 1, 1}, 1},
                      {200, {1, 0, 0, 1, 1}, 3}};
  for (const Row& row : rows) {
    frame->ShowTabsForType(row.type);
    std::vector<BOOL> visible;
    for (int i = 0; i < 5; ++i) visible.push_back(frame->Tabs()->GetItemVisible(i));
    EXPECT_EQ(visible, row.visible) << row.type;
    EXPECT_EQ(KeyboardFrame::FirstTabForType(row.type), row.firstTab) << row.type;
  }
}

TEST_F(FrameTabs, PagesHearWhenTheyAreEnteredAndLeft) {
  std::vector<std::string> log;
  FramePageSteps lighting;
  lighting.enter = [&] { log.push_back("enter lighting"); };
  lighting.leave = [&] { log.push_back("leave lighting"); };
  // The hooks are registered on tab 3, the lighting tab.
  frame->AddPageSteps(frame_tab::kLighting, lighting);
  frame->ShowPageView(3);
  frame->ShowPageView(3);
  frame->Tabs()->SetSelectItem(1);
  frame->Tabs()->SetSelectItem(0);
  // The log reads enter once although tab 3 was shown twice, leave on the move to tab 1, and
  // nothing for the move from tab 1 to tab 0.
  EXPECT_EQ(log, (std::vector<std::string>{"enter lighting", "leave lighting"}));
}

TEST_F(FrameTabs, DeviceViewFromAPageHidesTheStripAndSelectsTheDeviceTab) {
  // Starting from tab 4 checks that the device view also resets the selection to 0, not only the
  // visibility.
  frame->ShowPageView(4);
  frame->ShowDeviceView();
  EXPECT_EQ(frame->SelectedTab(), 0);
  EXPECT_EQ(VisiblePages(), std::vector<int>{0});
  EXPECT_TRUE(HeaderHidden());
  EXPECT_EQ(frame->PageTitle()->GetTitle(), L"");
}
