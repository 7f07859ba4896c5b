// Lines written into a named pipe, handed to a callback as they arrive: the
// way a test script drives a running program. The pipe is created when it
// does not exist; writers may come and go.
//
// Threads: Open and the destructor from one thread; `onLine` runs on the
// reader's own thread, which sleeps until a line or the stop arrives. The
// destructor returns at once after the reader has ended.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/UniqueFd.h"

namespace platform {

class FifoLines {
 public:
  // Null when the path cannot be made or opened as a named pipe.
  static std::unique_ptr<FifoLines> Open(const std::string& path, std::function<void(const std::string&)> onLine);
  ~FifoLines();
  FifoLines(const FifoLines&) = delete;
  FifoLines& operator=(const FifoLines&) = delete;

 private:
  FifoLines() = default;
  void Run();

  UniqueFd pipe_;
  UniqueFd stop_;  // an eventfd the destructor signals
  std::function<void(const std::string&)> onLine_;
  std::thread thread_;
};

}  // namespace platform
