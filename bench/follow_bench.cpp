// The key profile following the application in front, on the X display: idle
// cost with following on and nothing changing (CPU and wake-ups per second),
// and the time from a focus change (the root's _NET_ACTIVE_WINDOW set, as a
// window manager does) to the first report of the upload reaching the
// simulated keyboard. Each figure is printed beside its budget.
//
// KEYSTREL_IDLE_SECONDS sets the idle stretch (default 30).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "WindowRig.h"
#include "app/features/profiles/AppFollowFeature.h"
#include "korinui/WindowSystem.h"

// Last: the X headers' macros (None, Status...) must not meet the program's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;

// An application's window and the window manager's notice of it in front.
struct XApps {
  Display* d = XOpenDisplay(nullptr);
  std::vector<Window> windows;
  ~XApps() {
    if (!d) return;
    for (Window w : windows) XDestroyWindow(d, w);
    XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False));
    XCloseDisplay(d);
  }
  Window Open(const char* instance, const char* cls) {
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 20, 20, 0, 0, 0);
    XClassHint hint{const_cast<char*>(instance), const_cast<char*>(cls)};
    XSetClassHint(d, w, &hint);
    XMapWindow(d, w);
    XSync(d, False);
    windows.push_back(w);
    return w;
  }
  void Front(Window w) {
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&w), 1);
    XSync(d, False);
  }
};

void BM_FollowTheApplicationInFront(benchmark::State& state) {
  const int idleSeconds = std::getenv("KEYSTREL_IDLE_SECONDS") ? std::atoi(std::getenv("KEYSTREL_IDLE_SECONDS")) : 30;
  for (auto _ : state) {
    XApps x;
    if (!x.d) {
      state.SkipWithError("no X display");
      return;
    }
    benchwindow::WindowRig rig("follow");
    korinui::win::PumpFor(4000);  // loaded, start-up checks over
    // Sent reports (the keyboard's reads are not the upload).
    auto sent = [&rig] {
      size_t n = 0;
      for (const auto& r : rig.keyboard->Reports()) n += r.kind != SimulatedKeyboard::ReportKind::Get;
      return n;
    };
    auto* follow = rig.dlg->FindFeature<AppFollowFeature>();
    const Window linked = x.Open("keystrel-bench-paint", "KeystrelBenchPaint");
    const Window other = x.Open("keystrel-bench-term", "KeystrelBenchTerm");
    if (!follow || !follow->Link(2, L"KeystrelBenchPaint") || follow->WatchName() != "X11") {
      state.SkipWithError("following did not start");
      return;
    }
    korinui::win::PumpFor(1000);

    // At rest with following on: the watch sleeps until the display says something.
    const auto switches0 = ContextSwitches();
    const double cpu0 = CpuSeconds();
    const auto idle0 = Clock::now();
    korinui::win::PumpFor(idleSeconds * 1000);
    const double elapsed = std::chrono::duration<double>(Clock::now() - idle0).count();
    const double idleCpu = 100.0 * (CpuSeconds() - cpu0) / elapsed;
    const double idleWakeups = static_cast<double>(SwitchesBetween(switches0, ContextSwitches(), elapsed)) / elapsed;

    // Focus changes, each after the last upload is done.
    std::vector<double> latencies;
    for (int i = 0; i < 10; ++i) {
      const size_t before = sent();
      const auto t0 = Clock::now();
      x.Front(i % 2 == 0 ? linked : other);
      while (sent() == before && Clock::now() - t0 < std::chrono::seconds(3)) korinui::win::PumpFor(1);
      latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      korinui::win::PumpFor(1200);  // the upload (about 722 ms) is over
    }
    std::sort(latencies.begin(), latencies.end());
    const double median = latencies[latencies.size() / 2], worst = latencies.back();

    std::printf("\nFollowing the application in front (X11), %d s at rest:\n", idleSeconds);
    Report("at rest, following on: CPU", idleCpu, "% of a core", 0.1);
    Report("at rest, following on: wake-ups", idleWakeups, "per s", 1);
    Report("focus change to first upload report, median", median, "ms", 100);
    Report("focus change to first upload report, worst", worst, "ms", 100);
    std::fflush(stdout);
    state.counters["idle_cpu_percent"] = idleCpu;
    state.counters["idle_wakeups_per_s"] = idleWakeups;
    state.counters["latency_median_ms"] = median;
    state.counters["latency_worst_ms"] = worst;
  }
}
BENCHMARK(BM_FollowTheApplicationInFront)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
