// A window that is invalid again after every paint (a running animation) must not
// keep the other windows from painting.
#include "ToolkitFixture.h"

#include <gtest/gtest.h>

namespace {

// The next paint message, dispatching whatever comes before it.
HWND NextPaint() {
  MSG msg;
  for (int i = 0; i < 100; ++i) {
    if (!korinui::win::PeekMessage(&msg)) continue;
    if (msg.message == WM_PAINT) return msg.hwnd;
    korinui::win::DispatchMessage(&msg);
  }
  return nullptr;
}

TEST(PaintTurns, AWindowInvalidAgainAfterItsPaintWaitsForTheOthers) {
  RecordingDialog first, second;
  ASSERT_NE(CreateDialog(first, L"First", CRect(0, 0, 200, 100)), nullptr);
  ASSERT_NE(CreateDialog(second, L"Second", CRect(220, 0, 420, 100)), nullptr);
  first.ShowWindow(SW_SHOWNA);
  second.ShowWindow(SW_SHOWNA);
  korinui::win::PumpFor(100);
  HWND a = first.GetPaintManager().GetPaintWnd(), b = second.GetPaintManager().GetPaintWnd();
  korinui::win::InvalidateRect(a, nullptr);
  korinui::win::InvalidateRect(b, nullptr);
  HWND painted = NextPaint();
  ASSERT_TRUE(painted == a || painted == b);
  MSG paint{painted, WM_PAINT, 0, 0, 0, {}};
  korinui::win::DispatchMessage(&paint);
  // An animation makes the painted window invalid again at once: the other one goes next.
  korinui::win::InvalidateRect(painted, nullptr);
  EXPECT_EQ(NextPaint(), painted == a ? b : a);
}

}  // namespace
