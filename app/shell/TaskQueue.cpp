/*
 * Each member holds the mutex only for its own body, so Peek hands back a copy, and a Push between
 * a worker's Peek and PopFront lands behind the peeked front.
 */
#include "app/shell/TaskQueue.h"

void TaskQueue::Push(QueuedTask task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(task);
}

std::optional<QueuedTask> TaskQueue::Peek() const {
  std::lock_guard lock(mutex_);
  if (tasks_.empty()) return std::nullopt;
  return tasks_.front();
}

void TaskQueue::PopFront() {
  std::lock_guard lock(mutex_);
  if (!tasks_.empty()) tasks_.pop_front();
}

bool TaskQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return tasks_.empty();
}

size_t TaskQueue::Size() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}
