// A worker thread that calls RunNextTask over and over with a pause between
// calls (loop mode 1) or once (loop mode 0), and signals its done event when
// it leaves.
//
// States: stopped -> StartThread (running, thread started) -> StopThread
// clears running and waits for done (bounded) -> stopped. Between two calls
// the thread sleeps for the period; when HasPendingWork says there is nothing
// to do it sleeps until WakeThread or StopThread, so an idle worker does not
// wake the machine 30 times a second.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CThreadBasic {
 public:
  static constexpr int kDefaultPeriodMs = 33;

  CThreadBasic() = default;
  virtual ~CThreadBasic();  // joins a thread that is still running
  CThreadBasic(const CThreadBasic&) = delete;
  CThreadBasic& operator=(const CThreadBasic&) = delete;

  // The work of one pass; runs on the worker thread.
  virtual void RunNextTask() = 0;
  // Asked between passes (worker thread, no lock of this class held); false
  // lets the thread sleep until WakeThread. The default keeps it polling.
  virtual bool HasPendingWork() { return true; }

  // Starts the thread unless it runs. loopMode 1 repeats, 0 runs once.
  void StartThread(int loopMode = 1, int periodMs = kDefaultPeriodMs);
  // Clears running, wakes the thread and waits up to timeoutMs for its done
  // event. True when it ended in time (the thread is then joined); false
  // leaves it to finish on its own (the destructor joins it).
  bool StopThread(int timeoutMs);
  // Ends a sleep without work early; any thread may call.
  void WakeThread();

  bool IsThreadRunning() const;
  int LoopMode() const { return loopMode_; }
  int PeriodMs() const { return periodMs_; }
  std::uint32_t StartTick() const { return startTick_; }

 protected:
  // Joins the thread (waiting as long as it takes). A derived class calls this
  // in its destructor so the thread never runs on a half-destroyed object.
  void JoinThread();

 private:
  void ThreadMain();

  mutable std::mutex mutex_;  // guards everything below but thread_
  std::condition_variable wake_;
  std::condition_variable doneEvent_;
  bool done_ = true;  // manual-reset done event
  bool running_ = false;
  bool woken_ = false;
  int loopMode_ = 1;
  int periodMs_ = kDefaultPeriodMs;
  std::uint32_t startTick_ = 0;
  std::thread thread_;  // touched by the controlling thread only
};
