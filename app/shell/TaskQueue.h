// The worker's FIFO of task ids. The user-interface thread pushes, the worker
// peeks at the front, runs the task without the lock and then removes it; the
// lock is held only inside each call. A task queued together with a busy
// dialog carries that dialog's ticket so its end closes exactly that dialog.
#pragma once

#include <deque>
#include <mutex>
#include <optional>

struct QueuedTask {
  int id = 0;
  unsigned busyTicket = 0;  // 0: no busy dialog waits for this task

  bool operator==(const QueuedTask&) const = default;
};

class TaskQueue {
 public:
  void Push(QueuedTask task);
  // The front entry, left in the queue; nullopt when empty.
  std::optional<QueuedTask> Peek() const;
  // Removes the front entry (nothing when empty).
  void PopFront();
  bool Empty() const;
  size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::deque<QueuedTask> tasks_;
};
