// Drawing at the window's scale: logical units in, the display's pixels out,
// with text rendered at the pixels and double-size pictures used pixel for pixel.
#include <gtest/gtest.h>

#include <korinui/MImage.h>
#include <korinui/Painter.h>

#include <korinui/TextCodec.h>

#include <algorithm>
#include <cmath>

#include "support/TempFolder.h"

namespace {

unsigned Alpha(const Painter& p, int x, int y) { return p.GetPixel(x, y) >> 24; }

// Rows of pixels with any ink, and how many inked pixels are partly covered.
struct Ink {
  int top = -1, bottom = -1;
  int solid = 0, partial = 0;
};
Ink InkOf(const Painter& p) {
  Ink ink;
  for (int y = 0; y < p.PixelHeight(); ++y)
    for (int x = 0; x < p.PixelWidth(); ++x) {
      const unsigned a = Alpha(p, x, y);
      if (a < 26) continue;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y + 1;
      (a >= 230 ? ink.solid : ink.partial)++;
    }
  return ink;
}

}  // namespace

TEST(PainterScale, LogicalRectanglesCoverTheirPixels) {
  struct Case {
    double scale;
    int pixelWidth, pixelHeight;
    int firstFilled, lastFilled;  // columns of CRect(2, 2, 4, 4)
  };
  for (const Case& c : {Case{1.0, 10, 6, 2, 3}, Case{2.0, 20, 12, 4, 7}, Case{1.5, 15, 9, 3, 5}}) {
    Painter p(10, 6, c.scale);
    ASSERT_TRUE(p.IsValid());
    EXPECT_EQ(p.Width(), 10);
    EXPECT_EQ(p.PixelWidth(), c.pixelWidth) << c.scale;
    EXPECT_EQ(p.PixelHeight(), c.pixelHeight) << c.scale;
    p.FillRect(CRect(2, 2, 4, 4), 0xFFFF0000);
    EXPECT_EQ(Alpha(p, c.firstFilled - 1, c.firstFilled), 0u) << c.scale;
    EXPECT_EQ(Alpha(p, c.firstFilled, c.firstFilled), 255u) << c.scale;
    EXPECT_EQ(Alpha(p, c.lastFilled, c.lastFilled), 255u) << c.scale;
    EXPECT_EQ(Alpha(p, c.lastFilled + 1, c.lastFilled), 0u) << c.scale;
    EXPECT_EQ(p.PixelRect(CRect(3, 3, 5, 5)), CRect(int(3 * c.scale), int(3 * c.scale),
                                                   int(std::ceil(5 * c.scale)), int(std::ceil(5 * c.scale))));
  }
}

TEST(PainterScale, TextAtTwiceTheScaleIsTwiceAsTallAndDrawnSharp) {
  TextFormat f;
  f.sizePx = 16;
  const CRect box(0, 0, 80, 24);
  Painter one(80, 24, 1.0), two(80, 24, 2.0);
  one.DrawText(L"Keystrel", box, f, 0xFF000000);
  two.DrawText(L"Keystrel", box, f, 0xFF000000);
  const Ink a = InkOf(one), b = InkOf(two);
  ASSERT_GT(a.solid, 0);
  const int h1 = a.bottom - a.top, h2 = b.bottom - b.top;
  EXPECT_NEAR(h2, 2 * h1, 2) << h1 << " " << h2;
  // A stretched picture of the small text has every edge pixel doubled into a
  // soft band; text laid out at the pixels keeps its edges one pixel wide.
  Painter stretched(80, 24, 2.0);
  testsupport::TempFolder file;
  ASSERT_TRUE(one.SavePng(file / "one.png"));
  auto small = MImage::LoadFromFile(korinui::Utf8ToWide(file / "one.png"));
  ASSERT_NE(small, nullptr);
  stretched.DrawImage(*small, box, box, 255, true);
  const Ink s = InkOf(stretched);
  const double sharp = double(b.partial) / b.solid, soft = double(s.partial) / s.solid;
  EXPECT_LT(sharp, soft * 0.8) << sharp << " vs " << soft;
}

TEST(PainterScale, ADoubleSizePictureIsUsedPixelForPixelAtTwoAndFilteredAtOneAndAHalf) {
  testsupport::TempFolder folder;
  // 8 x 4 pixels: a picture of 4 x 2 logical units, columns alternating.
  Painter art(8, 4, 1.0);
  for (int x = 0; x < 8; x += 2) art.FillRect(CRect(x, 0, x + 1, 4), 0xFF0000FF);
  ASSERT_TRUE(art.SavePng(folder / "art@2x.png"));
  auto image = MImage::LoadFromFile(korinui::Utf8ToWide(folder / "art@2x.png"), 2.0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 4);
  EXPECT_EQ(image->Height(), 2);
  EXPECT_EQ(image->Scale(), 2.0);
  EXPECT_EQ(image->GetPixel(1, 1), 0xFF0000FFu);  // logical (1, 1) is pixel (2, 2)

  Painter two(6, 4, 2.0);
  two.DrawImage(*image, CRect(1, 1, 5, 3), CRect(0, 0, 4, 2));
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Alpha(two, 2 + x, 3), x % 2 == 0 ? 255u : 0u) << x;
  EXPECT_EQ(Alpha(two, 1, 3), 0u);
  EXPECT_EQ(Alpha(two, 10, 3), 0u);

  // At 1.5 the 8 columns become 6 pixels: filtered (partial cover), none missing.
  Painter mid(6, 4, 1.5);
  mid.DrawImage(*image, CRect(0, 0, 4, 2), CRect(0, 0, 4, 2));
  int inked = 0;
  for (int x = 0; x < 6; ++x) inked += Alpha(mid, x, 1) > 0;
  EXPECT_EQ(inked, 6);
  EXPECT_EQ(Alpha(mid, 6, 1), 0u);
}
