#include "app/features/update/BackgroundChecks.h"

#include <chrono>

void BackgroundChecks::Post(std::function<void()> check) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  queue_.push_back(std::move(check));
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  changed_.notify_all();
}

void BackgroundChecks::WaitIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stopping_ || (queue_.empty() && !running_); });
}

void BackgroundChecks::Stop() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  queue_.clear();
  changed_.notify_all();
  // A cancel that lands just before the fetch starts is lost: cancel again
  // until the check has returned.
  while (running_) {
    lock.unlock();
    if (cancel_) cancel_();
    lock.lock();
    changed_.wait_for(lock, std::chrono::milliseconds(10), [this] { return !running_; });
  }
  lock.unlock();
  if (thread_.joinable()) thread_.join();
}

void BackgroundChecks::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    std::function<void()> check = std::move(queue_.front());
    queue_.pop_front();
    running_ = true;
    lock.unlock();
    check();
    lock.lock();
    running_ = false;
    changed_.notify_all();
  }
}
