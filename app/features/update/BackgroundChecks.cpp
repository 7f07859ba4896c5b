#include "app/features/update/BackgroundChecks.h"

#include <chrono>

void BackgroundChecks::Post(std::function<void()> check) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  queue_.push_back(std::move(check));
  if (!active_) {
    // The last thread ended when its queue ran dry; it no longer needs the lock.
    if (thread_.joinable()) thread_.join();
    active_ = true;
    thread_ = std::thread([this] { Run(); });
  }
  changed_.notify_all();
}

void BackgroundChecks::WaitIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stopping_ || (queue_.empty() && !running_); });
}

bool BackgroundChecks::Idle() {
  std::lock_guard lock(mutex_);
  return queue_.empty() && !running_ && !active_;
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
  // No thread waits between checks: it ends once the queue is empty.
  while (!stopping_ && !queue_.empty()) {
    std::function<void()> check = std::move(queue_.front());
    queue_.pop_front();
    running_ = true;
    lock.unlock();
    check();
    lock.lock();
    running_ = false;
    changed_.notify_all();
  }
  active_ = false;
  changed_.notify_all();
}
