// Calls that other threads hand to the user-interface thread. Post stores the
// call and makes sure one wake-up message is on its way to the window; the
// window's handler of that message calls RunPending, which runs the oldest
// stored call and, when more are stored, posts the next wake-up first. One
// call per message: a call that opens a modal dialog does not hold back the
// calls behind it (the dialog's own loop runs them). Calls still stored when
// the queue is destroyed are dropped unrun.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "korinui/WinDefs.h"

class UiCallQueue {
 public:
  // message: the window message that makes the window call RunPending.
  explicit UiCallQueue(UINT message) : message_(message) {}

  // Which window receives the wake-up; null drops later posts.
  void SetWindow(HWND hwnd);
  // Any thread. False when there is no window (the call is dropped).
  bool Post(std::function<void()> call);
  // User-interface thread: runs the oldest stored call, outside the lock.
  void RunPending();

 private:
  const UINT message_;
  std::mutex mutex_;  // guards the three below
  HWND hwnd_ = nullptr;
  std::deque<std::function<void()>> calls_;
  bool wakeUpPosted_ = false;  // a wake-up message is on its way
};
