/*
 * Post and RunPending share the wakeUpPosted_ flag under one mutex, so at most one wake-up message
 * waits; when PostMessage returns false the flag stays false and the next Post tries again.
 */
#include "app/shell/UiCallQueue.h"

#include "korinui/WindowSystem.h"

void UiCallQueue::SetWindow(HWND hwnd) {
  std::lock_guard lock(mutex_);
  hwnd_ = hwnd;
  // A null window also discards every call already stored.
  if (!hwnd) calls_.clear();
}

bool UiCallQueue::Post(std::function<void()> call) {
  std::lock_guard lock(mutex_);
  if (!hwnd_) return false;
  calls_.push_back(std::move(call));
  if (!wakeUpPosted_) wakeUpPosted_ = korinui::win::PostMessage(hwnd_, message_, 0, 0);
  return true;
}

void UiCallQueue::RunPending() {
  std::function<void()> call;
  {
    std::lock_guard lock(mutex_);
    wakeUpPosted_ = false;
    if (calls_.empty()) return;
    call = std::move(calls_.front());
    calls_.pop_front();
    // Posted before the call runs, so a modal loop inside it gets the rest.
    if (!calls_.empty() && hwnd_) wakeUpPosted_ = korinui::win::PostMessage(hwnd_, message_, 0, 0);
  }
  call();
}
