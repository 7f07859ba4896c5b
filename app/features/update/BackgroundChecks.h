// Runs the update checks nobody asked for on a thread of their own, one after
// the other: a server that accepts and never answers (a captive portal, a
// stalled proxy) then holds up neither the window nor the keyboard's tasks.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class BackgroundChecks {
 public:
  // `cancel` ends a fetch in progress (any thread); Stop uses it.
  explicit BackgroundChecks(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  ~BackgroundChecks() { Stop(); }
  BackgroundChecks(const BackgroundChecks&) = delete;
  BackgroundChecks& operator=(const BackgroundChecks&) = delete;

  // Queues `check`; a thread runs the queue and ends when it is empty. Dropped
  // after Stop. Any thread.
  void Post(std::function<void()> check);
  // Returns once nothing is queued or running (tests).
  void WaitIdle();
  // Whether nothing is queued or running and no thread is left (tests).
  bool Idle();
  // Drops what waits, cancels the running check's fetch until it returns and
  // ends the thread. Any thread but the checks' own.
  void Stop();

 private:
  void Run();

  std::function<void()> cancel_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  bool running_ = false;  // a check is being run
  bool active_ = false;   // a thread runs the queue
  bool stopping_ = false;
  std::thread thread_;
};
