// Repaint requests that come from the animation thread while the window thread paints
// and routes input through a panel: the two threads must not take the list locks in
// opposite orders, and a request must not outlive its control.
#include "ToolkitFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Counts its paints; asks for a repaint from each animation tick and each mouse move.
class BusyControl : public RecordingControl {
 public:
  BusyControl(MObject* parent, UINT id, CRect rect) : RecordingControl(parent, id, rect, nullptr) {
    repaintOnTick = true;
  }
  void DrawControl(HDC& hdc, CRect clip) override {
    ++paints;
    RecordingControl::DrawControl(hdc, clip);
  }
  LRESULT OnControlMouseMove(UINT flags, CPoint pt) override {
    UpdateControl(0);
    return RecordingControl::OnControlMouseMove(flags, pt);
  }
  std::atomic<int> paints{0};
};

class RepaintThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(CreateDialog(dlg, L"RepaintThreads", CRect(100, 100, 400, 300)), nullptr);
    PaintManager& pm = dlg.GetPaintManager();
    panel = new MPanel(&dlg, 50, CRect(10, 10, 290, 190));
    panel->SetManager(&pm);
    pm.AddControl(1, panel);
    busy = new BusyControl(panel, 51, CRect(20, 20, 120, 80));
    busy->SetManager(&pm);
    panel->AddChild(1, busy);
    busy->SetRunTimer(1);
    busy->AddMTimer();
    dlg.ShowWindow(SW_SHOWNA);
  }
  void TearDown() override { dlg.GetPaintManager().KillMTimer(); }

  RecordingDialog dlg;
  MPanel* panel = nullptr;
  BusyControl* busy = nullptr;
};

TEST_F(RepaintThreads, TicksInsideAPanelRepaintWhileTheWindowPaintsAndRoutes) {
  ASSERT_NE(dlg.SetMTimer(10), 0u);
  HWND hwnd = dlg.GetPaintManager().GetPaintWnd();
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  int x = 30;
  while (std::chrono::steady_clock::now() < until) {
    // Mouse moves are routed with the panel's list locked and ask for a repaint from
    // inside the handler; paints lock the window's list, then the panel's.
    korinui::win::SendMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, 50));
    x = x == 30 ? 60 : 30;
    korinui::win::PumpFor(10);
  }
  EXPECT_GT(busy->ticks.load(), 5);
  // The ticks' requests reached the window thread and were painted.
  int before = busy->paints.load();
  for (int i = 0; i < 100 && busy->paints.load() == before; ++i) korinui::win::PumpFor(20);
  EXPECT_GT(busy->paints.load(), before);
}

TEST_F(RepaintThreads, AQueuedRequestIsDroppedWithItsControl) {
  PaintManager& pm = dlg.GetPaintManager();
  std::thread other([&] { busy->UpdateControl(1); });  // queued for the window thread
  other.join();
  panel->RemoveControl(busy);  // deleted before the window thread replays the request
  busy = nullptr;
  korinui::win::PumpFor(50);  // replaying it now would touch freed memory
  EXPECT_EQ(pm.GetControl(51), nullptr);
}

}  // namespace
