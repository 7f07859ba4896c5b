// What a benchmark reads off its own process: CPU time, resident memory and
// the wake-ups (context switches) of each thread.
#pragma once

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace benchprocess {

// Context switches per thread ("tid name" -> count): voluntary and forced, or
// the voluntary ones alone (a thread that slept and was woken).
inline std::map<std::string, long long> ContextSwitches(bool voluntaryOnly = false) {
  std::map<std::string, long long> out;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    std::ifstream in(task.path() / "status");
    long long total = 0;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          (!voluntaryOnly && line.rfind("nonvoluntary_ctxt_switches:", 0) == 0))
        total += std::atoll(line.substr(line.find(':') + 1).c_str());
    out[task.path().filename().string() + " " + name] = total;
  }
  return out;
}

// Total switches between two samples; with KEYSTREL_BENCH_THREADS set, each
// busy thread's share goes to stderr.
inline long long SwitchesBetween(const std::map<std::string, long long>& before,
                          const std::map<std::string, long long>& after, double seconds) {
  long long total = 0;
  for (const auto& [thread, count] : after) {
    const auto it = before.find(thread);
    const long long delta = count - (it == before.end() ? 0 : it->second);
    total += delta;
    if (std::getenv("KEYSTREL_BENCH_THREADS") && delta > 0)
      std::fprintf(stderr, "  %-28s %8.1f wake-ups/s\n", thread.c_str(), static_cast<double>(delta) / seconds);
  }
  return total;
}

inline double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline double ResidentMb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.substr(6).c_str()) / 1024.0;
  return 0;
}

// One figure beside its budget.
inline void Report(const char* what, double value, const char* unit, double budget) {
  std::printf("  %-44s %9.3f %-12s budget < %g %s  %s\n", what, value, unit, budget, unit,
              value < budget ? "ok" : "OVER");
}

}  // namespace benchprocess
using namespace benchprocess;
