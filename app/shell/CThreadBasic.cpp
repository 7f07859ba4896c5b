/*
 * Runs RunNextTask on a thread of its own, once or in a loop paced by periodMs_. The flags
 * running_, woken_ and done_, all under mutex_, coordinate start, wake-up and stop.
 */
#include "app/shell/CThreadBasic.h"

#include "korinui/WindowSystem.h"

CThreadBasic::~CThreadBasic() { JoinThread(); }

void CThreadBasic::StartThread(int loopMode, int periodMs) {
  std::lock_guard lock(mutex_);
  // A thread that ended but was not joined also blocks a restart.
  if (running_ || thread_.joinable()) return;
  loopMode_ = loopMode;
  periodMs_ = periodMs;
  startTick_ = korinui::win::GetTickCount();
  done_ = false;
  running_ = true;
  woken_ = false;
  thread_ = std::thread(&CThreadBasic::ThreadMain, this);
}

void CThreadBasic::ThreadMain() {
  if (loopMode_ == 0) {
    RunNextTask();
  } else {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (!running_) break;
      }
      RunNextTask();
      std::unique_lock lock(mutex_);
      // The period between tasks keeps the keyboard's pacing; the stop ends it early.
      wake_.wait_for(lock, std::chrono::milliseconds(periodMs_), [this] { return !running_; });
      if (!running_) break;
      lock.unlock();
      // HasPendingWork is called without the lock, so an override may call WakeThread without
      // deadlocking.
      const bool pending = HasPendingWork();
      lock.lock();
      // woken_ is reset only after this wait, so a WakeThread that arrives during a pass is not
      // lost.
      if (!pending) wake_.wait(lock, [this] { return !running_ || woken_; });
      woken_ = false;
    }
  }
  std::lock_guard lock(mutex_);
  running_ = false;
  done_ = true;
  doneEvent_.notify_all();
}

bool CThreadBasic::StopThread(int timeoutMs) {
  std::unique_lock lock(mutex_);
  running_ = false;
  wake_.notify_all();
  // On a timeout the thread is left unjoined; JoinThread, called from the destructor, joins it
  // later.
  const bool ended = doneEvent_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return done_; });
  lock.unlock();
  if (ended && thread_.joinable()) thread_.join();
  return ended;
}

void CThreadBasic::WakeThread() {
  std::lock_guard lock(mutex_);
  woken_ = true;
  wake_.notify_all();
}

bool CThreadBasic::IsThreadRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void CThreadBasic::JoinThread() {
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    wake_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
}
