// The key tab on a simulated first-family keyboard in the real window:
//   BM_PickerClickToUpload  a picker item clicked (real pointer events) for the
//                           selected key -> the last report of the key-table
//                           upload received by the keyboard, over 20 clicks
//                           (median_ms, max_ms). The protocol's pacing alone
//                           is 722 ms (21 reports 32 ms apart, 50 ms pause).
// Needs a display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "WindowRig.h"
#include "app/features/keys/KeyPage.h"
#include "korinui/KeyFuncControl.h"
#include "korinui/KeyboardCtrl.h"

namespace {

using benchwindow::Clock;
namespace win = korinui::win;

void ClickAt(HWND window, CRect r) {
  const CPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  win::InjectMouseMove(window, at);
  win::InjectMouseButton(window, at, false, true);
  win::InjectMouseButton(window, at, false, false);
}

void BM_PickerClickToUpload(benchmark::State& state) {
  for (auto _ : state) {
    benchwindow::WindowRig rig("key-tab");
    auto* keyboard = dynamic_cast<KeyboardCtrl*>(rig.dlg->GetControl(KeyPage::kKeyboard));
    auto* picker = dynamic_cast<KeyFuncControl*>(rig.dlg->GetControl(KeyPage::kPicker));
    const HWND window = rig.dlg->GetSafeHwnd();
    ClickAt(window, keyboard->GetKeyScreenRect(30));
    rig.Settle();
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
      rig.keyboard->ClearReports();
      const auto clicked = Clock::now();
      ClickAt(window, picker->GetItemRect(40 + i % 4));
      const auto end = clicked + std::chrono::seconds(5);
      while (rig.keyboard->Reports().size() < 21 && Clock::now() < end) win::PumpFor(2);
      const auto reports = rig.keyboard->Reports();
      if (reports.size() >= 21) ms.push_back(std::chrono::duration<double, std::milli>(reports[20].at - clicked).count());
      rig.Settle();
    }
    std::sort(ms.begin(), ms.end());
    state.counters["uploads"] = static_cast<double>(ms.size());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["max_ms"] = ms.empty() ? 0 : ms.back();
  }
}
BENCHMARK(BM_PickerClickToUpload)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
