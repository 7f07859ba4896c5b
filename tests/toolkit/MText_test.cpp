/*
 * Tests how MText draws by rendering it alone into a 300 by 100 picture and scanning the pixels.
 * The tests cover clipping to its rectangle, greying when disabled, word wrap pushing the text
 * lower, and an empty title drawing nothing. Every InkOf call draws again, so each call reflects
 * the control's current settings.
 */
#include "ControlTestKit.h"

#include <korinui/MText.h>

#include <gtest/gtest.h>

namespace {

// Colours of the pixels the text covers (alpha above half), and whether any fell
// outside `inside`.
struct Ink {
  int pixels = 0;
  bool outside = false;
  bool grey = true;  // every covered pixel has equal red, green and blue
};

Ink InkOf(MText& t, CRect inside) {
  auto p = DrawAlone(t, 300, 100);
  Ink ink;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 300; ++x) {
      ARGB c = p->GetPixel(x, y);
      // Alpha is the top byte, and anything below half counts as uncovered, so faint anti-aliased
      // fringes never add to the count.
      if ((c >> 24) < 0x80) continue;
      ++ink.pixels;
      if (!inside.PtInRect(CPoint(x, y))) ink.outside = true;
      // A pixel counts as grey only when red and green both equal blue: 0xFF808080 passes, while
      // the orange 0xFFFF8000 set below does not.
      if (((c >> 16) & 0xFF) != (c & 0xFF) || ((c >> 8) & 0xFF) != (c & 0xFF)) ink.grey = false;
    }
  return ink;
}

TEST(MTextDrawing, TitleStaysInsideItsRectangleAndGreysWhenDisabled) {
  TestParent parent;
  const CRect r(10, 10, 110, 40);
  MText t(&parent, 38, r, L"A title far too long for the hundred pixels it is given");
  t.SetTextColor(0xFFFF8000);
  Ink on = InkOf(t, r);
  EXPECT_GT(on.pixels, 50);
  EXPECT_FALSE(on.outside);
  EXPECT_FALSE(on.grey);
  t.SetEnabled(0);
  Ink off = InkOf(t, r);
  EXPECT_GT(off.pixels, 50);
  EXPECT_TRUE(off.grey);
}

TEST(MTextDrawing, WrappedTitleUsesMoreLines) {
  TestParent parent;
  const CRect r(0, 0, 120, 100);
  MText t(&parent, 1, r, L"several words that cannot share one line");
  t.SetVAlignment(0);
  auto rows = [&] {
    auto p = DrawAlone(t, 300, 100);
    int lowest = -1;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 120; ++x)
        if ((p->GetPixel(x, y) >> 24) >= 0x80) lowest = y;
    return lowest;
  };
  int single = rows();
  int before = parent.repaints;
  t.SetWordWrap(1);
  // A repeated identical setting must not ask for another repaint, so the count rises by exactly
  // one.
  t.SetWordWrap(1);
  EXPECT_EQ(parent.repaints, before + 1);
  EXPECT_GT(rows(), single + 10);
}

TEST(MTextDrawing, EmptyTitleDrawsNothing) {
  TestParent parent;
  MText t(&parent, 1, CRect(0, 0, 100, 30), L"");
  // With an empty rectangle every ink pixel would count as outside, but only the count is checked.
  EXPECT_EQ(InkOf(t, CRect()).pixels, 0);
}

}  // namespace
