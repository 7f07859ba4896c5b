// Presses on the main window through the event road: a button still clicks
// when the press is held, and only a press on the background moves the
// window, for as long as the button is held.
#include <gtest/gtest.h>

#include "ControllerFixture.h"

using namespace controllertest;
namespace win = korinui::win;

namespace {

class WindowDrag : public ControllerTest {
 protected:
  void SetUp() override {
    OpenWindow();
    hwnd_ = dlg_->GetSafeHwnd();
  }
  void Press(CPoint at, int heldMs) {
    win::InjectMouseMove(hwnd_, at);
    win::PumpFor(30);
    win::InjectMouseButton(hwnd_, at, false, true);
    win::PumpFor(heldMs);
    win::InjectMouseButton(hwnd_, at, false, false);
    win::PumpFor(50);
  }
  HWND hwnd_ = nullptr;
};

TEST_F(WindowDrag, HeldPressOnTheMinimiseButtonClicksAndLeavesTheWindowInPlace) {
  const CPoint minimise(1200 - 95, 25);
  for (int heldMs : {120, 0, 20, 200}) {
    SCOPED_TRACE(heldMs);
    const CRect before = dlg_->GetWindowRect();
    Press(minimise, heldMs);
    EXPECT_TRUE(dlg_->IsIconic());
    // Back from the tray; the pointer then moves with no button held.
    dlg_->SendMessageW(KeyboardDef::WM_TRAYICON, 0, WM_LBUTTONDOWN);
    win::PumpFor(50);
    ASSERT_FALSE(dlg_->IsIconic());
    win::InjectMouseMove(hwnd_, CPoint(minimise.x - 300, minimise.y + 200));
    win::PumpFor(50);
    EXPECT_EQ(dlg_->GetWindowRect(), before);
  }
}

TEST_F(WindowDrag, BackgroundPressMovesTheWindowUntilTheRelease) {
  const CRect before = dlg_->GetWindowRect();
  const CPoint start(30, 300);  // left margin of the device view: no control there
  win::InjectMouseMove(hwnd_, start);
  win::PumpFor(30);
  win::InjectMouseButton(hwnd_, start, false, true);
  win::PumpFor(30);
  win::InjectMouseMove(hwnd_, CPoint(start.x + 40, start.y + 25));
  win::PumpFor(50);
  const CRect moved = dlg_->GetWindowRect();
  EXPECT_EQ(moved.left, before.left + 40);
  EXPECT_EQ(moved.top, before.top + 25);
  // Release where the pointer is: the window stays there and no longer follows.
  win::InjectMouseButton(hwnd_, CPoint(start.x, start.y), false, false);
  win::PumpFor(30);
  win::InjectMouseMove(hwnd_, CPoint(start.x + 100, start.y + 100));
  win::PumpFor(50);
  EXPECT_EQ(dlg_->GetWindowRect(), moved);
}

}  // namespace
