// The main window's cost at rest: time from start to the first painted frame,
// resident memory after start, and CPU time and thread wake-ups over an idle
// stretch with the window hidden and a simulated keyboard connected.
//
// One iteration; the figures are the counters:
//   first_frame_ms  construction of the window system .. first back buffer shown
//   rss_mb          resident set after start
//   cpu_percent     CPU of all threads during the idle stretch, % of one core
//   wakeups_per_s   context switches of all threads per second while idle
// KEYSTREL_IDLE_SECONDS sets the idle stretch (default 30); KEYSTREL_BENCH_THREADS
// lists the wake-ups of each thread.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchProcess.h"
#include "app/data/ConfigReader.h"
#include "app/device/DeviceSimulation.h"
#include "app/data/AppFolders.h"
#include "app/data/AppIdentity.h"
#include "app/shell/EntryPoint.h"
#include "app/shell/KeyboardDlg.h"
#include "app/shell/PresenceModels.h"
#include "korinui/Manager.h"
#include "korinui/WindowSystem.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs the window's queue until `stop` or the time is up; no polling of its own.
void RunLoopFor(int ms) {
  korinui::win::PumpFor(ms);
}

void BM_ControllerAtRest(benchmark::State& state) {
  const int idleSeconds = std::getenv("KEYSTREL_IDLE_SECONDS") ? std::atoi(std::getenv("KEYSTREL_IDLE_SECONDS")) : 30;
  const fs::path dump = fs::temp_directory_path() / ("keystrel-bench-" + std::to_string(::getpid()));
  fs::create_directories(dump);
  setenv("KORINUI_DUMP_DIR", dump.c_str(), 1);
  const fs::path firstFrame = dump / "ORVA 100.png";

  for (auto _ : state) {
    const auto start = Clock::now();
    StartWindowSystem();
    auto bus = StartDeviceSimulation(ToPresenceModels(ReadConfigFile(GetProgramFolder() + L"config.xml").models));
    KeyboardDevices devices;
    devices.access = bus;
    devices.presence = bus;
    KeyboardDlg dlg(devices);
    dlg.Create(nullptr, kAppName, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, CRect(0, 0, 1200, 720));
    dlg.CenterWindow();
    dlg.ShowWindow(SW_SHOW);
    while (!fs::exists(firstFrame) && Clock::now() - start < std::chrono::seconds(10)) korinui::win::PumpFor(1);
    const double firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    unsetenv("KORINUI_DUMP_DIR");

    // Start-up tasks and the 2 s update timer settle first.
    RunLoopFor(4000);
    const double rss = ResidentMb();
    dlg.ShowWindow(SW_HIDE);
    RunLoopFor(500);

    const auto switches0 = ContextSwitches();
    const double cpu0 = CpuSeconds();
    const auto idle0 = Clock::now();
    RunLoopFor(idleSeconds * 1000);
    const double seconds = std::chrono::duration<double>(Clock::now() - idle0).count();
    const double cpu = CpuSeconds() - cpu0;
    const long long switches = SwitchesBetween(switches0, ContextSwitches(), seconds);

    state.counters["first_frame_ms"] = firstFrameMs;
    state.counters["rss_mb"] = rss;
    state.counters["cpu_percent"] = 100.0 * cpu / seconds;
    state.counters["wakeups_per_s"] = static_cast<double>(switches) / seconds;
    dlg.Close();
  }
  fs::remove_all(dump);
}
BENCHMARK(BM_ControllerAtRest)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
