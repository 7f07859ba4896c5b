// A small HTTP/1.0 server on 127.0.0.1 for the update tests: each path answers
// with a status, a body and optional headers, or stalls (accepts and never
// answers), on a thread of its own; it records the requests it read.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Serves one connection at a time on its own thread. The constructor binds and starts the thread,
// and the destructor stops and joins it. The routes and the request log are shared with test code
// under mutex_.
class LoopbackHttp {
 public:
  // With the defaults a route answers 200 with an empty body; stall makes the server keep the
  // connection open and send nothing.
  struct Reply {
    int status = 200;
    std::string body;
    std::string headers;  // extra header lines, each ending in \r\n
    bool stall = false;
  };

  // sin_port is left at zero, so the kernel picks a free port and getsockname reads it back. If
  // any step fails, port_ stays 0, no thread starts and Ok() is false.
  LoopbackHttp() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // Serve polls with a 50 ms timeout, so it sees stop_ within about that long. stalled_ is closed
  // only after the join because the serving thread fills it without the lock.
  ~LoopbackHttp() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int c : stalled_) ::close(c);
    if (fd_ >= 0) ::close(fd_);
  }
  LoopbackHttp(const LoopbackHttp&) = delete;
  LoopbackHttp& operator=(const LoopbackHttp&) = delete;

  bool Ok() const { return port_ != 0; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // Replaces any earlier reply for the same path. The key is the request-target as sent, so Base()
  // + "a" is routed as "/a".
  void Route(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(reply);
  }
  // Returns a copy of each request's raw text, up to the blank line and possibly with bytes that
  // arrived in the same read.
  std::vector<std::string> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::string request;
      char buf[4096];
      // Reads until the header terminator arrives; 2 s of silence, EOF or an error ends the read,
      // and whatever arrived is served.
      while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd q{c, POLLIN, 0};
        if (::poll(&q, 1, 2000) <= 0) break;
        const ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      // The path is the text between the first two spaces: "GET /a HTTP/1.0" gives "/a". A request
      // line without both spaces gives an empty path.
      const size_t sp = request.find(' '), sp2 = request.find(' ', sp + 1);
      const std::string path = sp == std::string::npos || sp2 == std::string::npos
                                   ? std::string()
                                   : request.substr(sp + 1, sp2 - sp - 1);
      Reply reply{404, "not found", "", false};
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        if (auto it = routes_.find(path); it != routes_.end()) reply = it->second;
      }
      if (reply.stall) {
        stalled_.push_back(c);  // held open, never answered
        continue;
      }
      // For status 200 and body "hi" this builds "HTTP/1.0 200 X\r\nContent-Length: 2\r\n\r\nhi",
      // with any extra headers placed before the blank line.
      const std::string out = "HTTP/1.0 " + std::to_string(reply.status) + " X\r\nContent-Length: " +
                              std::to_string(reply.body.size()) + "\r\n" + reply.headers + "\r\n" + reply.body;
      // Loops over partial writes and gives up on the first failed one.
      for (size_t done = 0; done < out.size();) {
        const ssize_t n = ::write(c, out.data() + done, out.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      ::close(c);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, Reply> routes_;
  std::vector<std::string> requests_;
  std::vector<int> stalled_;
};

}  // namespace testsupport
