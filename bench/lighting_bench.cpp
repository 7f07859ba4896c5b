// The lighting tab on a simulated first-family keyboard in the real window:
//   BM_SliderReleaseToSend  brightness slider released -> SetLightMode received by
//                           the keyboard, over 50 releases (median_ms, max_ms)
//   BM_PreviewAnimating     CPU of the whole program and pictures per second while
//                           the Wave preview animates, window visible
//   BM_StillModeShown       the same for a mode with nothing to animate (user light):
//                           what the window costs while it shows and waits
//   BM_HiddenMusicIdle      CPU, wake-ups and audio threads with a music mode
//                           chosen, the lighting tab left and the window hidden
// KEYSTREL_BENCH_SECONDS sets the measured stretches (default 10). Needs a display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "BenchProcess.h"
#include "WindowRig.h"
#include "app/features/lighting/LightingPage.h"
#include "app/shell/KeyboardDlg.h"
#include "korinui/DListBox.h"
#include "korinui/MSlider.h"
#include "korinui/MTabCtrl.h"
#include "korinui/WindowSystem.h"

namespace {

using benchwindow::Clock;
using benchwindow::WindowRig;
namespace win = korinui::win;

int Seconds() { return std::getenv("KEYSTREL_BENCH_SECONDS") ? std::atoi(std::getenv("KEYSTREL_BENCH_SECONDS")) : 10; }

// The main window on one simulated ORVA 100, its lighting tab shown.
struct LightingRig : WindowRig {
  LightingRig() : WindowRig("lighting") {
    dlg->frame_.Tabs()->SetSelectItem(3);
    Settle();
    list = dynamic_cast<DListBox*>(dlg->GetControl(LightingPage::kModeList));
  }
  void Choose(int mode) {
    list->SetCurSel(list->FindItemData(mode));
    dlg->OnMessage(LightingPage::kModeList, 2, 0, 0);
    Settle();
  }

  DListBox* list = nullptr;
};

void BM_SliderReleaseToSend(benchmark::State& state) {
  for (auto _ : state) {
    LightingRig rig;
    rig.Choose(3);
    auto* slider = dynamic_cast<MSlider*>(rig.dlg->GetControl(LightingPage::kBrightness));
    std::vector<double> ms;
    for (int i = 0; i < 50; ++i) {
      slider->SetProgress(i % 5);
      rig.keyboard->ClearReports();
      const auto released = Clock::now();
      rig.dlg->OnMessage(LightingPage::kBrightness, 2, 0, 0);  // returns when its busy dialog closes
      rig.Settle();
      for (const auto& report : rig.keyboard->Reports())
        if (report.bytes.size() > 2 && report.bytes[1] == 0xFF && report.bytes[2] == 0xFF)
          ms.push_back(std::chrono::duration<double, std::milli>(report.at - released).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["sends"] = static_cast<double>(ms.size());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["max_ms"] = ms.empty() ? 0 : ms.back();
  }
}
BENCHMARK(BM_SliderReleaseToSend)->Iterations(1)->Unit(benchmark::kMillisecond);

// Runs the window for the measured stretch and sets the CPU, wake-up and
// picture counters of it.
void MeasureStretch(benchmark::State& state, LightingRig& rig) {
  const auto paints0 = rig.dlg->GetPaintManager().PaintCount();
  const auto switches0 = ContextSwitches();
  const double cpu0 = CpuSeconds();
  const auto start = Clock::now();
  win::PumpFor(Seconds() * 1000);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpu0) / seconds;
  state.counters["pictures_per_s"] = static_cast<double>(rig.dlg->GetPaintManager().PaintCount() - paints0) / seconds;
  state.counters["wakeups_per_s"] =
      static_cast<double>(SwitchesBetween(switches0, ContextSwitches(), seconds)) / seconds;
}

// The shown lighting tab with `mode` chosen.
void MeasureShown(benchmark::State& state, int mode) {
  for (auto _ : state) {
    LightingRig rig;
    rig.Choose(mode);
    MeasureStretch(state, rig);
  }
}

void BM_PreviewAnimating(benchmark::State& state) { MeasureShown(state, 3); }  // Wave, with its recorded frames
BENCHMARK(BM_PreviewAnimating)->Iterations(1)->Unit(benchmark::kSecond);

void BM_StillModeShown(benchmark::State& state) { MeasureShown(state, 9); }
BENCHMARK(BM_StillModeShown)->Iterations(1)->Unit(benchmark::kSecond);

// Threads of the sound library's main loop (named "threaded-ml").
int AudioThreads() {
  int n = 0;
  for (const auto& [thread, count] : ContextSwitches())
    if (thread.find("threaded-ml") != std::string::npos) ++n;
  return n;
}

void BM_HiddenMusicIdle(benchmark::State& state) {
  for (auto _ : state) {
    LightingRig rig;
    rig.Choose(10);                           // music: recording while the tab shows
    const int whileShown = AudioThreads();
    rig.dlg->frame_.Tabs()->SetSelectItem(1);  // the key tab: no more levels, no stream
    rig.Settle();
    rig.dlg->ShowWindow(SW_HIDE);
    win::PumpFor(500);
    MeasureStretch(state, rig);
    state.counters["audio_threads_shown"] = whileShown;
    state.counters["audio_threads_hidden"] = AudioThreads();
  }
}
BENCHMARK(BM_HiddenMusicIdle)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
