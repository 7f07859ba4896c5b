/*
 * Checks the frame's layout of its controls for two window sizes, 1200x720 and 1000x600, against
 * fixed tables of rectangles keyed by control ID. It checks this both as a plain computation
 * (FrameLayout returns the places) and on a live dialog, after creation and after a MoveWindow. It
 * also checks that Layout on a frame that was never created does nothing. Last, it checks the
 * order in which the frame's areas and controls, and the home page's own, are created.
 */
#include <gtest/gtest.h>

#include <map>

#include "FrameTestSupport.h"
#include "korinui/MControl.h"
#include "korinui/MTabLayout.h"

using frametest::CreateFrameDialog;
using frametest::FrameDialog;

namespace {

using Places = std::map<UINT, CRect>;

// Every frame control for the two sizes the window is known to take.
const Places kAt1200x720 = {
    {30, CRect(0, 0, 1200, 720)},      {31, CRect(0, 0, 1, 720)},        {33, CRect(1199, 0, 1200, 720)},
    {32, CRect(0, 0, 1200, 1)},        {34, CRect(0, 719, 1200, 720)},   {35, CRect(1, 1, 260, 50)},
    {36, CRect(280, 1, 1199, 50)},     {38, CRect(450, 10, 750, 40)},    {39, CRect(60, 10, 240, 40)},
    {40, CRect(290, 1, 338, 49)},      {41, CRect(1140, 10, 1170, 40)},  {42, CRect(1090, 10, 1120, 40)},
    {44, CRect(1040, 10, 1070, 40)},   {52, CRect(425, 280, 775, 318)},  {53, CRect(425, 318, 775, 538)},
    {55, CRect(10, 680, 170, 715)},    {54, CRect(250, 680, 950, 715)},  {46, CRect(1, 60, 61, 710)},
    {47, CRect(60, 60, 1199, 719)},    {48, CRect(60, 60, 1199, 719)},   {49, CRect(60, 60, 1199, 719)},
    {50, CRect(60, 60, 1199, 719)},    {51, CRect(60, 60, 1199, 719)},   {56, CRect(240, 330, 960, 440)},
};
// Against the larger table, controls anchored right shift by 200 in x (41: 1140 to 940), centred
// ones by 100 (38: 450 to 350; 54: 250 to 150), bottom ones by 120 in y (55: 680 to 560), and
// left-anchored ones such as 39 do not move.
const Places kAt1000x600 = {
    {30, CRect(0, 0, 1000, 600)},      {31, CRect(0, 0, 1, 600)},        {33, CRect(999, 0, 1000, 600)},
    {32, CRect(0, 0, 1000, 1)},        {34, CRect(0, 599, 1000, 600)},   {35, CRect(1, 1, 260, 50)},
    {36, CRect(280, 1, 999, 50)},      {38, CRect(350, 10, 650, 40)},    {39, CRect(60, 10, 240, 40)},
    {40, CRect(290, 1, 338, 49)},      {41, CRect(940, 10, 970, 40)},    {42, CRect(890, 10, 920, 40)},
    {44, CRect(840, 10, 870, 40)},     {52, CRect(325, 280, 675, 318)},  {53, CRect(325, 318, 675, 538)},
    {55, CRect(10, 560, 170, 595)},    {54, CRect(150, 560, 850, 595)},  {46, CRect(1, 60, 61, 590)},
    {47, CRect(60, 60, 999, 599)},     {48, CRect(60, 60, 999, 599)},    {49, CRect(60, 60, 999, 599)},
    {50, CRect(60, 60, 999, 599)},     {51, CRect(60, 60, 999, 599)},    {56, CRect(140, 330, 860, 440)},
};

// A duplicate ID is reported, because emplace keeps the first rectangle and would silently drop
// the second.
Places ToMap(const std::vector<FramePlace>& places) {
  Places out;
  for (const FramePlace& p : places) EXPECT_TRUE(out.emplace(p.id, p.rect).second) << "id " << p.id << " twice";
  return out;
}

// An ASSERT failure only returns from this helper, so a missing control ends the check of the rest
// of that table.
void ExpectControlsAt(FrameDialog& dlg, const Places& expected) {
  for (const auto& [id, rect] : expected) {
    MControl* control = dlg.frame.Control(id);
    ASSERT_NE(control, nullptr) << "id " << id;
    EXPECT_EQ(control->GetRect(), rect) << "id " << id;
  }
}

}  // namespace

TEST(FrameLayout, RectanglesForBothWindowSizes) {
  // Comparing whole maps catches both a control placed wrongly and an ID that should not be there
  // at all.
  EXPECT_EQ(ToMap(FrameLayout(CRect(0, 0, 1200, 720))), kAt1200x720);
  EXPECT_EQ(ToMap(FrameLayout(CRect(0, 0, 1000, 600))), kAt1000x600);
}

TEST(FrameLayout, ControlsArePlacedOnCreationAndOnEveryResize) {
  FrameDialog dlg;
  ASSERT_NE(CreateFrameDialog(dlg), nullptr);
  ExpectControlsAt(dlg, kAt1200x720);

  // The 20 ms pump lets the resize be handled before the rectangles are read.
  dlg.MoveWindow(CRect(0, 0, 1000, 600));
  korinui::win::PumpFor(20);
  ExpectControlsAt(dlg, kAt1000x600);
  dlg.DestroyWindow();
}

TEST(FrameLayout, LayoutBeforeCreationTouchesNothing) {
  KeyboardFrame frame;
  frame.Layout(CRect(0, 0, 1200, 720));
  // Without creation no controls exist, so a control lookup gives nullptr.
  EXPECT_FALSE(frame.IsCreated());
  EXPECT_EQ(frame.Control(frame_id::kClose), nullptr);
}

TEST(FrameLayout, ControlsAreCreatedInTheirOrderAndPlace) {
  FrameDialog dlg;
  ASSERT_NE(CreateFrameDialog(dlg), nullptr);
  std::vector<UINT> areas, controls, pageAreas, pageControls;
  for (MControl* c : dlg.GetPaintManager().GetAreas()) areas.push_back(c->GetControlID());
  for (MControl* c : dlg.GetControls()) controls.push_back(c->GetControlID());
  ASSERT_NE(dlg.frame.PageOfTab(frame_tab::kHome), nullptr);
  for (MControl* c : dlg.frame.PageOfTab(frame_tab::kHome)->GetAreas()) pageAreas.push_back(c->GetControlID());
  for (MControl* c : dlg.frame.PageOfTab(frame_tab::kHome)->GetControls())
    if (c->GetControlID() > 2) pageControls.push_back(c->GetControlID());  // 1 and 2: scroll bars
  // The vectors hold creation order, which differs from ID order: among controls, 46 comes after
  // 47 to 51.
  EXPECT_EQ(areas, (std::vector<UINT>{30, 31, 33, 32, 34, 35, 36, 38, 39, 40}));
  EXPECT_EQ(controls, (std::vector<UINT>{41, 42, 44, 47, 48, 49, 50, 51, 46}));
  EXPECT_EQ(pageAreas, (std::vector<UINT>{52, 56, 55, 54}));
  EXPECT_EQ(pageControls, (std::vector<UINT>{53}));
  dlg.DestroyWindow();
}
