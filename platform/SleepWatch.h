// Tells when the computer wakes from sleep: logind's PrepareForSleep(false) on
// the system bus. Keyboards forget their state over a suspend, so the program
// sends it again then.
//
// Threads: Create and the destructor from one thread; `woke` runs on the
// watch's own thread (a GLib main loop that sleeps until the bus says
// something). No system bus: Create returns null and nothing runs.
#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace platform {

class SleepWatch {
 public:
  static std::unique_ptr<SleepWatch> Create(std::function<void()> woke);
  ~SleepWatch();
  SleepWatch(const SleepWatch&) = delete;
  SleepWatch& operator=(const SleepWatch&) = delete;

 private:
  struct State;
  SleepWatch() = default;
  std::unique_ptr<State> state_;
  std::thread thread_;
};

}  // namespace platform
