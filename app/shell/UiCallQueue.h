// Calls that other threads hand to the user-interface thread. Post stores the
// call and posts one wake-up message to the window; the window's handler of
// that message calls RunPending, which runs every stored call in order. Calls
// still stored when the queue is destroyed are dropped unrun.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "korinui/WinDefs.h"

class UiCallQueue {
 public:
  // message: the window message that makes the window call RunPending.
  explicit UiCallQueue(UINT message) : message_(message) {}

  // Which window receives the wake-up; null drops later posts.
  void SetWindow(HWND hwnd);
  // Any thread. False when there is no window (the call is dropped).
  bool Post(std::function<void()> call);
  // User-interface thread: runs the calls stored so far, outside the lock.
  void RunPending();

 private:
  const UINT message_;
  std::mutex mutex_;  // guards both below
  HWND hwnd_ = nullptr;
  std::vector<std::function<void()>> calls_;
};
