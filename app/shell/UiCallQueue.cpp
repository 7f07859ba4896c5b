#include "app/shell/UiCallQueue.h"

#include "korinui/WindowSystem.h"

void UiCallQueue::SetWindow(HWND hwnd) {
  std::lock_guard lock(mutex_);
  hwnd_ = hwnd;
  if (!hwnd) calls_.clear();
}

bool UiCallQueue::Post(std::function<void()> call) {
  std::lock_guard lock(mutex_);
  if (!hwnd_) return false;
  const bool first = calls_.empty();
  calls_.push_back(std::move(call));
  // One wake-up serves every call stored before RunPending takes them.
  if (first) korinui::win::PostMessage(hwnd_, message_, 0, 0);
  return true;
}

void UiCallQueue::RunPending() {
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard lock(mutex_);
    calls.swap(calls_);
  }
  for (auto& call : calls) call();
}
