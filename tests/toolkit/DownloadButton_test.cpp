/*
 * Tests the progress part of a download button. The stored percentage is clamped to 0 to 100, and
 * a repaint is requested only when that stored value changes. A bar inside the button fills from
 * the left in the text colour in proportion to the value, and it is drawn grey when the button is
 * disabled.
 */
#include "ControlTestKit.h"

#include <korinui/DownloadButton.h>

#include <gtest/gtest.h>

namespace {

TEST(DownloadButtonProgress, PercentIsClampedAndRepaintsOnlyOnChange) {
  TestParent parent;
  DownloadButton b(&parent, 5, CRect(0, 0, 120, 36), L"");
  struct Case {
    int given, stored;
    bool repaint;
  };
  // -5 stores 0 and 250 stores 100; setting 100 after 250 was clamped to 100 causes no repaint.
  const Case cases[] = {{40, 40, true}, {40, 40, false}, {-5, 0, true}, {250, 100, true}, {100, 100, false}};
  for (const Case& c : cases) {
    int before = parent.repaints;
    b.SetDownloadProcess(c.given);
    EXPECT_EQ(b.GetDownloadProcess(), c.stored) << c.given;
    EXPECT_EQ(parent.repaints - before, c.repaint ? 1 : 0) << c.given;
  }
}

TEST(DownloadButtonProgress, BarFillsWithThePercentage) {
  TestParent parent;
  DownloadButton b(&parent, 5, CRect(0, 0, 120, 36), L"");
  CRect bar = b.GetBarRect();
  int y = (bar.top + bar.bottom) / 2;
  b.SetTextColor(0xFFE6E6E6);
  auto filled = [&](int x) { return DrawAlone(b)->GetPixel(x, y) == 0xFFE6E6E6; };
  EXPECT_FALSE(filled(bar.left));
  b.SetDownloadProcess(50);
  // At 50 percent the fill ends at the bar's middle, so the pixel just left of it is filled and
  // the one just right is not.
  int middle = bar.left + bar.Width() / 2;
  EXPECT_TRUE(filled(bar.left));
  EXPECT_TRUE(filled(middle - 1));
  EXPECT_FALSE(filled(middle + 1));
  b.SetDownloadProcess(100);
  EXPECT_TRUE(filled(bar.right - 1));
  b.SetEnabled(0);  // greyed with the title
  EXPECT_EQ(DrawAlone(b)->GetPixel(bar.left, y), 0xFF808080);
}

}  // namespace
