/*
 * Owns a named pipe and a reader thread that splits the pipe's bytes into lines for a callback.
 * Open creates or reuses the pipe, opens it along with an eventfd for stopping, and starts Run.
 * The destructor signals that eventfd and joins the thread, so onLine_ is not called after it
 * returns.
 */
#include "platform/FifoLines.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::unique_ptr<FifoLines> FifoLines::Open(const std::string& path, std::function<void(const std::string&)> onLine) {
  // An existing path is accepted here and must then prove to be a pipe.
  if (::mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) return nullptr;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode)) return nullptr;
  std::unique_ptr<FifoLines> fifo(new FifoLines());
  // Read and write: the pipe never reports end of file when a writer leaves.
  fifo->pipe_ = UniqueFd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  fifo->stop_ = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  // Failing here returns before the thread starts, so the destructor has nothing to join.
  if (!fifo->pipe_.valid() || !fifo->stop_.valid()) return nullptr;
  fifo->onLine_ = std::move(onLine);
  fifo->thread_ = std::thread([raw = fifo.get()] { raw->Run(); });
  return fifo;
}

FifoLines::~FifoLines() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    (void)!::write(stop_.get(), &one, sizeof one);
    thread_.join();
  }
}

void FifoLines::Run() {
  std::string pending;
  char buffer[512];
  for (;;) {
    pollfd fds[2] = {{pipe_.get(), POLLIN, 0}, {stop_.get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Stopping takes priority over any data still in the pipe.
    if (fds[1].revents) return;
    const ssize_t n = ::read(pipe_.get(), buffer, sizeof buffer);
    // The read does not block: an empty pipe or an interrupted read just goes back to poll.
    if (n <= 0) continue;
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (onLine_) onLine_(line);
    }
    // An unfinished line longer than 4096 bytes is discarded.
    if (pending.size() > 4096) pending.clear();  // no line that long is a command
  }
}

}  // namespace platform
