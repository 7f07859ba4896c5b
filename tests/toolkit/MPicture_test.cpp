/*
 * Tests how the picture control draws an image strip. Each test builds a 40 by 12 picture through
 * PictureRig and reads single pixels from a drawing of that control on its own. The strip's four
 * frames have the colours in kStripColors, so one pixel shows which frame was drawn.
 */
#include "ControlTestKit.h"

#include <korinui/MPicture.h>

#include <gtest/gtest.h>

namespace {

struct PictureRig : Rig<MPicture> {
  MPicture& picture = control;
  PictureRig() : Rig(nullptr, 0, 40, CRect(0, 0, 40, 12)) {}
  // Draws the control again on each call, so a pixel reflects the latest SetImage or SetFrame.
  ARGB At(int x, int y) { return DrawAlone(picture)->GetPixel(x, y); }
};

TEST(MPictureDrawing, FrameIsStretchedOverTheRectangle) {
  PictureRig rig;
  ASSERT_TRUE(rig.picture.SetImage(L"strip4.png", 4));
  EXPECT_EQ(rig.At(1, 1), kStripColors[0]);
  EXPECT_EQ(rig.At(38, 10), kStripColors[0]);
  rig.picture.SetFrame(2);
  EXPECT_EQ(rig.At(20, 6), kStripColors[2]);
  rig.picture.SetFrame(9);  // out of range: frame 0
  EXPECT_EQ(rig.At(20, 6), kStripColors[0]);
}

TEST(MPictureDrawing, EmptyNameRemovesThePictureAndAMissingOneKeepsIt) {
  PictureRig rig;
  ASSERT_TRUE(rig.picture.SetImage(L"strip4.png", 4));
  EXPECT_FALSE(rig.picture.SetImage(L"missing.png", 1));
  EXPECT_EQ(rig.At(20, 6), kStripColors[0]);
  EXPECT_TRUE(rig.picture.SetImage(L"", 1));
  EXPECT_EQ(rig.At(20, 6), 0u);
  EXPECT_EQ(rig.picture.GetImage(), nullptr);
  // Names written with the program's separators find the same file.
  EXPECT_TRUE(rig.picture.SetImage(L"..\\theme1//strip4.png", 4));
  EXPECT_EQ(rig.At(20, 6), kStripColors[0]);
}

}  // namespace
