// Repaints are paced near 60 a second without ever blocking the window's thread:
// a paint too soon after the last one waits for a timer, and a paint that
// answers input goes out at once.
#include "ToolkitFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

namespace win = korinui::win;

void PaintNow(HWND h) {
  win::InvalidateRect(h, nullptr);
  MSG paint{h, WM_PAINT, 0, 0, 0, {}};
  win::DispatchMessage(&paint);
}

class PaintPacing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(CreateDialog(dlg_, L"Paced", CRect(0, 0, 200, 100)), nullptr);
    dlg_.ShowWindow(SW_SHOWNA);
    win::PumpFor(100);
    hwnd_ = dlg_.GetPaintManager().GetPaintWnd();
  }
  std::uint64_t Paints() { return dlg_.GetPaintManager().PaintCount(); }

  RecordingDialog dlg_;
  HWND hwnd_ = nullptr;
};

TEST_F(PaintPacing, ASecondPaintWithinTheFrameWaitsWithoutBlockingAndIsNotLost) {
  // The best of a few tries: a loaded machine's stray delay is not a call that waited.
  auto fastest = std::chrono::steady_clock::duration::max();
  for (int i = 0; i < 3; ++i) {
    PaintNow(hwnd_);
    const auto painted = Paints();
    const auto start = std::chrono::steady_clock::now();
    PaintNow(hwnd_);  // at once again: deferred, and the call returns at once
    fastest = std::min(fastest, std::chrono::steady_clock::now() - start);
    EXPECT_EQ(Paints(), painted);
    win::PumpFor(60);
    EXPECT_EQ(Paints(), painted + 1);
  }
  EXPECT_LT(fastest, std::chrono::milliseconds(5));
}

TEST_F(PaintPacing, InputSinceTheLastPaintIsAnsweredAtOnce) {
  PaintNow(hwnd_);
  const auto painted = Paints();
  dlg_.SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  dlg_.SendMessageW(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  PaintNow(hwnd_);
  EXPECT_EQ(Paints(), painted + 1);
}

TEST_F(PaintPacing, AContinuousAnimationPaintsAboutSixtyTimesASecond) {
  const auto painted = Paints();
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (std::chrono::steady_clock::now() < end) {
    win::InvalidateRect(hwnd_, nullptr);  // invalid again after every paint, as a 10 ms tick makes it
    win::PumpFor(2);
  }
  EXPECT_LE(Paints() - painted, 35u);  // 500 ms at one picture per 16 ms, and some slack
  EXPECT_GE(Paints() - painted, 5u);
}

}  // namespace
