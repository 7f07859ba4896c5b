/*
 * Checks that UpgradeButton draws a round badge in its top-right 16 x 16 corner only while its
 * upgrade status is non-zero, repaints its parent only when that status changes, and otherwise
 * acts as a push button. Each test builds a fresh rig over a four-frame strip image and compares
 * single pixels of a standalone drawing (DrawAlone) with the strip's frame colours.
 */
#include "ControlTestKit.h"

#include <korinui/UpgradeButton.h>

#include <gtest/gtest.h>

namespace {

struct UpgradeRig : Rig<UpgradeButton> {
  UpgradeButton& button = control;
  UpgradeRig() : Rig(L"strip4.png", 4, 128, CRect(0, 0, 120, 36), L"") {}
};

TEST(UpgradeButtonBadge, RedBadgeInTheTopRightCornerWhileAnUpdateIsKnown) {
  UpgradeRig rig;
  // The badge square sits flush with the right edge of the 120-wide rectangle: 120 - 16 = 104,
  // from the top down to 16.
  EXPECT_EQ(rig.button.GetBadgeRect(), CRect(104, 0, 120, 16));
  const CPoint inBadge(108, 8);  // left of the "1", inside the circle
  // With status 0 no badge is drawn, so the point shows the normal frame's colour.
  EXPECT_EQ(DrawAlone(rig.button)->GetPixel(inBadge.x, inBadge.y), kStripColors[0]);
  rig.button.SetUpgradeStatus(1);
  auto p = DrawAlone(rig.button);
  EXPECT_EQ(p->GetPixel(inBadge.x, inBadge.y), UpgradeButton::kBadgeColor);
  // The corner of the square lies outside the circle, and (100, 8) lies left of the square, so
  // both keep the frame colour.
  EXPECT_EQ(p->GetPixel(104, 0), kStripColors[0]);  // the circle leaves the corner
  EXPECT_EQ(p->GetPixel(100, 8), kStripColors[0]);
  // The "1" is drawn in the text colour inside the badge.
  int textPixels = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 104; x < 120; ++x) textPixels += (p->GetPixel(x, y) & 0x00FFFF) > 0x8080;
  EXPECT_GT(textPixels, 0);
  rig.button.SetUpgradeStatus(0);
  EXPECT_EQ(DrawAlone(rig.button)->GetPixel(inBadge.x, inBadge.y), kStripColors[0]);
}

TEST(UpgradeButtonBadge, SameStatusRepaintsNothing) {
  UpgradeRig rig;
  int before = rig.parent.repaints;
  rig.button.SetUpgradeStatus(0);
  EXPECT_EQ(rig.parent.repaints, before);
  rig.button.SetUpgradeStatus(1);
  rig.button.SetUpgradeStatus(1);
  // Setting 1 twice costs one repaint, and setting the current 0 at the start costs none.
  EXPECT_EQ(rig.parent.repaints, before + 1);
  EXPECT_EQ(rig.button.GetUpgradeStatus(), 1);
}

TEST(UpgradeButtonBadge, BehavesAsAPushButton) {
  UpgradeRig rig;
  rig.button.OnLButtonDown(MK_LBUTTON, CPoint(10, 10));
  rig.button.OnLButtonUp(0, CPoint(10, 10));
  // A press followed by a release gives exactly two notifications, with codes 1 and then 2.
  ASSERT_EQ(rig.parent.notes.size(), 2u);
  EXPECT_EQ(rig.parent.notes[0].code, 1u);
  EXPECT_EQ(rig.parent.notes[1].code, 2u);
  rig.button.SetEnabled(0);
  // A disabled button draws the strip's fourth frame.
  EXPECT_EQ(DrawAlone(rig.button)->GetPixel(60, 30), kStripColors[3]);
}

}  // namespace
