#include "platform/HidrawInput.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>

#include <cerrno>

namespace platform {

std::unique_ptr<HidrawInput> HidrawInput::Open(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return nullptr;
  return std::make_unique<HidrawInput>(std::move(fd));
}

HidrawInput::HidrawInput(UniqueFd fd) : fd_(std::move(fd)), cancel_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  // Non-blocking, so a report taken by someone else between poll and read
  // sends the thread back to poll instead of leaving it stuck in read.
  if (fd_.valid()) ::fcntl(fd_.get(), F_SETFL, ::fcntl(fd_.get(), F_GETFL) | O_NONBLOCK);
}

int HidrawInput::Read(uint8_t* buffer, size_t length) {
  if (!fd_.valid() || !cancel_.valid()) return -1;
  for (;;) {
    pollfd fds[2] = {{fd_.get(), POLLIN, 0}, {cancel_.get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (fds[1].revents) return 0;
    if (fds[0].revents & POLLIN) {
      const ssize_t n = ::read(fd_.get(), buffer, length);
      if (n > 0) return static_cast<int>(n);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      return -1;  // end of file or an error: the node is gone
    }
    // POLLERR, POLLHUP or POLLNVAL without data: a removed node.
    if (fds[0].revents) return -1;
  }
}

void HidrawInput::Cancel() {
  const uint64_t one = 1;
  if (cancel_.valid() && ::write(cancel_.get(), &one, sizeof one) < 0) {
    // Only an overflow of the counter fails, and it is already readable then.
  }
}

}  // namespace platform
