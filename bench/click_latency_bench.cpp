// Input-to-paint latency of a click on a button while another control animates
// (as the lighting preview does): from the injected press and release to the
// first picture presented after the button reported its click. 100 clicks;
// prints the median and the maximum. Needs a display (Xvfb will do).
#include <korinui/MButton.h>
#include <korinui/MDialog.h>
#include <korinui/Manager.h>
#include <korinui/Painter.h>
#include <korinui/TextCodec.h>
#include <korinui/WindowSystem.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

namespace win = korinui::win;
using Clock = std::chrono::steady_clock;

// Repaints itself on every animation tick, like an effect preview.
class Spinner : public MControl {
 public:
  Spinner(MObject* parent, UINT id, CRect rect) : MControl(parent, id, rect) {}
  void InitControl(PaintManager* manager) override {
    MControl::InitControl(manager);
    AddMTimer();
  }
  LRESULT OnControlTimer() override {
    ++frame_;
    UpdateControl();
    return 1;
  }
  void DrawControl(HDC& hdc, CRect) override {
    hdc->FillRect(rect_, 0xFF000000u | static_cast<ARGB>((frame_ * 2654435761u) & 0xFFFFFF));
  }

 private:
  unsigned frame_ = 0;
};

class LatencyDialog : public MDialog {
 public:
  void InitUI(CRect) override {
    auto* spinner = new Spinner(this, 10, CRect(20, 20, 820, 320));
    spinner->SetManager(&manager_);
    manager_.AddControl(1, spinner);
    button = static_cast<MButton*>(CreateControl(L"MButton", 20, CRect(900, 40, 1000, 80), L"Click"));
  }
  LRESULT OnMessage(UINT id, UINT code, WPARAM, LPARAM) override {
    if (id == 20 && code == 2) clickedAt = manager_.PaintCount();
    return 0;
  }
  std::uint64_t Paints() const { return manager_.PaintCount(); }

  MButton* button = nullptr;
  std::uint64_t clickedAt = 0;
};

}  // namespace

int main() {
  auto dir = std::filesystem::temp_directory_path() / "korinui-latency-bench";
  std::filesystem::create_directories(dir / "skins" / "theme1");
  Manager::SetProgramFolder(korinui::Utf8ToWide(dir.string() + "/"));
  Manager::InitGdiplus();
  LatencyDialog dlg;
  if (!dlg.Create(nullptr, L"Latency", WS_POPUP, 0, CRect(0, 0, 1100, 400))) {
    std::fprintf(stderr, "no window (is there a display?)\n");
    return 1;
  }
  dlg.ShowWindow(SW_SHOW);
  dlg.SetMTimer(10);
  win::PumpFor(300);
  HWND h = dlg.GetSafeHwnd();
  const CPoint at(950, 60);
  std::vector<double> ms;
  for (int i = 0; i < 100; ++i) {
    dlg.clickedAt = 0;
    win::InjectMouseMove(h, at);
    win::PumpFor(20);
    const auto start = Clock::now();
    win::InjectMouseButton(h, at, false, true);
    win::InjectMouseButton(h, at, false, false);
    while (!(dlg.clickedAt && dlg.Paints() > dlg.clickedAt)) {
      win::PumpFor(1);
      if (Clock::now() - start > std::chrono::seconds(2)) break;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    win::PumpFor(37 + i % 13);  // clicks land at different points of the animation
  }
  std::sort(ms.begin(), ms.end());
  std::printf("click to paint over %zu clicks: median %.1f ms, max %.1f ms\n", ms.size(), ms[ms.size() / 2],
              ms.back());
  dlg.DestroyWindow();
  return 0;
}
