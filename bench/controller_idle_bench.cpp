// What owners feel of the program at rest, in one run with the three
// configured keyboards simulated: start to the first painted frame (beside a
// bare SDL window's, started as a process of its own in the same run),
// resident memory after start, then CPU (% of one core, all threads) and
// wake-ups per second (context switches summed over all threads, and the
// voluntary ones alone: sleeps that end by a wake-up) over three stretches:
// the device page shown, the lighting page with its animated preview at the
// default speed, and hidden in the tray. Each figure is printed beside its
// budget and is also a counter.
//
// KEYSTREL_IDLE_SECONDS sets each idle stretch (default 60); with
// KEYSTREL_BENCH_THREADS the wake-ups of each thread go to stderr.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchProcess.h"
#include "app/data/ConfigReader.h"
#include "app/device/DeviceSimulation.h"
#include "app/data/AppFolders.h"
#include "app/data/AppIdentity.h"
#include "app/shell/EntryPoint.h"
#include "app/shell/KeyboardDlg.h"
#include "app/shell/KeyboardFrame.h"
#include "app/shell/PresenceModels.h"
#include "korinui/MTabCtrl.h"
#include "korinui/Manager.h"
#include "korinui/WindowSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs the window's queue until `stop` or the time is up; no polling of its own.
void RunLoopFor(int ms) {
  korinui::win::PumpFor(ms);
}

struct IdleFigures {
  double cpuPercent = 0;
  double wakeupsPerSecond = 0;
  double voluntaryPerSecond = 0;
};

IdleFigures MeasureIdle(const char* phase, int seconds) {
  if (std::getenv("KEYSTREL_BENCH_THREADS")) std::fprintf(stderr, "%s:\n", phase);
  const auto switches0 = ContextSwitches();
  const auto voluntary0 = ContextSwitches(true);
  const double cpu0 = CpuSeconds();
  const auto idle0 = Clock::now();
  RunLoopFor(seconds * 1000);
  const double elapsed = std::chrono::duration<double>(Clock::now() - idle0).count();
  const double cpu = CpuSeconds() - cpu0;
  const long long switches = SwitchesBetween(switches0, ContextSwitches(), elapsed);
  long long voluntary = 0;
  for (const auto& [thread, count] : ContextSwitches(true)) {
    const auto it = voluntary0.find(thread);
    voluntary += count - (it == voluntary0.end() ? 0 : it->second);
  }
  return {100.0 * cpu / elapsed, static_cast<double>(switches) / elapsed, static_cast<double>(voluntary) / elapsed};
}

// A bare SDL window's start to first picture, in its own process; -1 when it
// could not run.
double BareSdlFirstFrameMs() {
  std::error_code error;
  const std::string exe =
      (std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "bare_sdl_window").string();
  FILE* out = ::popen(exe.c_str(), "r");
  if (!out) return -1;
  double ms = -1;
  if (std::fscanf(out, "%lf", &ms) != 1) ms = -1;
  ::pclose(out);
  return ms;
}

void BM_ControllerAtRest(benchmark::State& state) {
  const int idleSeconds = std::getenv("KEYSTREL_IDLE_SECONDS") ? std::atoi(std::getenv("KEYSTREL_IDLE_SECONDS")) : 60;
  for (auto _ : state) {
    const double bareMs = BareSdlFirstFrameMs();
    const auto start = Clock::now();
    StartWindowSystem();
    (void)CreateDirectoryTree(GetAppDataFolder() + L"db");  // as the entry point does
    const auto models = ToPresenceModels(ReadConfigFile(GetProgramFolder() + L"config.xml").models);
    auto bus = StartDeviceSimulation(models);
    KeyboardDevices devices;
    devices.access = bus;
    devices.presence = bus;
    KeyboardDlg dlg(devices);
    dlg.Create(nullptr, kAppName, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, CRect(0, 0, 1200, 720));
    dlg.CenterWindow();
    dlg.ShowWindow(SW_SHOW);
    // The first frame is shown when the window's first paint has been presented.
    while (dlg.GetPaintManager().PaintCount() == 0 && Clock::now() - start < std::chrono::seconds(10))
      korinui::win::PumpFor(1);
    const double firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

    // Start-up tasks and the 2 s update timer settle first.
    RunLoopFor(4000);
    const double rss = ResidentMb();
    // The device page: nothing on it moves.
    dlg.frame_.Tabs()->SetSelectItem(frame_tab::kHome);
    RunLoopFor(500);
    const IdleFigures device = MeasureIdle("device page", idleSeconds);
    // The lighting page of the last keyboard connected (the ORVA 200): its
    // default mode's preview animates at the default speed.
    dlg.frame_.Tabs()->SetSelectItem(frame_tab::kLighting);
    RunLoopFor(1000);
    const IdleFigures preview = MeasureIdle("lighting preview", idleSeconds);
    const double previewRss = ResidentMb();
    dlg.ShowWindow(SW_HIDE);
    RunLoopFor(500);
    const IdleFigures hidden = MeasureIdle("hidden", idleSeconds);
    const double hiddenRss = ResidentMb();

    std::printf("\nAt rest with %zu simulated keyboards, %d s per idle stretch:\n", models.size(), idleSeconds);
    Report("start to first painted frame", firstFrameMs, "ms", 60);
    Report("  (a bare SDL window, same run)", bareMs, "ms", 60);
    Report("resident memory after start", rss, "MB", 30);
    Report("resident memory, preview shown", previewRss, "MB", 30);
    Report("resident memory hidden", hiddenRss, "MB", 30);
    Report("device page: CPU", device.cpuPercent, "% of a core", 0.1);
    Report("device page: wake-ups", device.wakeupsPerSecond, "per s", 1);
    Report("lighting preview: CPU", preview.cpuPercent, "% of a core", 1);
    Report("lighting preview: wake-ups", preview.wakeupsPerSecond, "per s", 20);
    Report("  of them voluntary (sleeps)", preview.voluntaryPerSecond, "per s", 20);
    Report("hidden in the tray: CPU", hidden.cpuPercent, "% of a core", 0.1);
    Report("hidden in the tray: wake-ups", hidden.wakeupsPerSecond, "per s", 1);
    std::fflush(stdout);

    state.counters["first_frame_ms"] = firstFrameMs;
    state.counters["bare_sdl_first_frame_ms"] = bareMs;
    state.counters["rss_mb"] = rss;
    state.counters["preview_rss_mb"] = previewRss;
    state.counters["hidden_rss_mb"] = hiddenRss;
    state.counters["device_cpu_percent"] = device.cpuPercent;
    state.counters["device_wakeups_per_s"] = device.wakeupsPerSecond;
    state.counters["preview_cpu_percent"] = preview.cpuPercent;
    state.counters["preview_wakeups_per_s"] = preview.wakeupsPerSecond;
    state.counters["preview_voluntary_per_s"] = preview.voluntaryPerSecond;
    state.counters["hidden_cpu_percent"] = hidden.cpuPercent;
    state.counters["hidden_wakeups_per_s"] = hidden.wakeupsPerSecond;
    dlg.Close();
  }
}
BENCHMARK(BM_ControllerAtRest)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
