/*
 * Implements both ends of the activation socket. The client side connects, writes one escaped
 * request line and reads one answer line. The server owns a listening Unix socket and a wake pipe,
 * and its own thread serves connections one at a time. Serve polls the listener and the pipe, and
 * ServeOne checks the peer's user, reads one line under a timeout, runs the installed handler
 * under handlerMutex_ and writes the answer. The destructor writes to the pipe so that Serve
 * returns, then joins the thread and removes the socket file.
 */
#include "platform/ActivationChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>

namespace platform {
namespace {

// Caps what ReadLine will buffer, so a client that never sends a line feed costs at most 16 KB
// before it is dropped.
constexpr std::size_t kMaxLine = 16 * 1024;
constexpr std::size_t kMaxShortLine = 64;  // "activate" and "exit <n>"
constexpr int kPeerTimeoutMs = 500;  // a silent client must not hold the server

// The memset leaves every byte after the path zero. Both an empty path and a path whose
// terminating NUL would not fit in sun_path are refused.
bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Waits until fd is ready for the events or the deadline passes.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  // The remaining time is recomputed each round, so retries after EINTR never stretch the overall
  // deadline. Any revents, including an error or a hang-up, returns true, and the caller's recv
  // then reports the failure.
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    const int rc = ::poll(&p, 1, static_cast<int>(left));
    if (rc > 0) return true;
    if (rc < 0 && errno != EINTR) return false;
  }
}

// Reads up to and including the first '\n' (at most kMaxLine bytes).
std::optional<std::string> ReadLine(int fd, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string line;
  while (line.size() < kMaxLine) {
    if (!WaitFor(fd, POLLIN, deadline)) return std::nullopt;
    char buf[4096];
    // Reads no more than the room left under kMaxLine. Bytes that follow the first line feed in
    // the same read are discarded.
    const ssize_t n = ::recv(fd, buf, std::min(sizeof buf, kMaxLine - line.size()), 0);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the peer closed before sending a line feed, which counts as no line at all.
    if (n <= 0) return std::nullopt;
    line.append(buf, static_cast<size_t>(n));
    if (const auto nl = line.find('\n'); nl != std::string::npos) return line.substr(0, nl + 1);
  }
  // Reached only when kMaxLine bytes arrived without a line feed.
  return std::nullopt;
}

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising SIGPIPE in
    // the process.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

constexpr char kHex[] = "0123456789ABCDEF";

// Any bytes as one word of the line: the protocol's framing never sees a
// space, a line feed or a byte of another encoding.
std::string EscapeText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // Example: "a b%" becomes "a%20b%25". The space (0x20) and the '%' itself are escaped, and the
    // digits are always uppercase.
    if (b > ' ' && b < 0x7F && b != '%') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

// Accepts only uppercase hex, as EscapeText writes it, so "%2a" is refused.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> UnescapeText(std::string_view word) {
  std::string out;
  for (size_t i = 0; i < word.size(); ++i) {
    const auto b = static_cast<unsigned char>(word[i]);
    // A raw space, control or non-ASCII byte is refused, since EscapeText never leaves one in a
    // word.
    if (b <= ' ' || b >= 0x7F) return std::nullopt;
    if (word[i] != '%') {
      out += word[i];
      continue;
    }
    // Two characters must follow the '%': "%41" yields 'A', while a trailing "%4" gives hi = -1
    // and the word is refused.
    const int hi = i + 2 < word.size() ? HexValue(word[i + 1]) : -1;
    const int lo = hi >= 0 ? HexValue(word[i + 2]) : -1;
    if (lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

}  // namespace

std::string FormatActivationRequest(const ActivationRequest& request) {
  switch (request.kind) {
    case ActivationRequest::Kind::Activate: return "activate\n";
    case ActivationRequest::Kind::Command: return "command " + EscapeText(request.command) + "\n";
    case ActivationRequest::Kind::ExternalExit: break;
  }
  // ExternalExit leaves the switch and lands here. A parameter of -3 gives "exit -3\n".
  return "exit " + std::to_string(request.parameter) + "\n";
}

std::optional<ActivationRequest> ParseActivationRequest(std::string_view line) {
  // Only one trailing line feed is removed, so "activate\r" keeps its '\r' and matches no form.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  constexpr std::string_view kCommand = "command ";
  // The command form is tested before the short-line limit, so only command lines may grow up to
  // kMaxLine.
  if (line.substr(0, kCommand.size()) == kCommand) {
    auto text = UnescapeText(line.substr(kCommand.size()));
    if (!text) return std::nullopt;
    return ActivationRequest{ActivationRequest::Kind::Command, 0, std::move(*text)};
  }
  if (line.size() >= kMaxShortLine) return std::nullopt;
  if (line == "activate") return ActivationRequest{ActivationRequest::Kind::Activate, 0};
  constexpr std::string_view kExit = "exit ";
  if (line.substr(0, kExit.size()) != kExit) return std::nullopt;
  const std::string_view number = line.substr(kExit.size());
  // from_chars accepts a leading '-'. Trailing characters or a value beyond int64 also fail: "exit
  // 610" parses, but "exit 610x" does not.
  if (number.empty() || number.front() == '+') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return ActivationRequest{ActivationRequest::Kind::ExternalExit, value};
}

ActivationServer::ActivationServer(std::string path, UniqueFd listener, UniqueFd wakeRead,
                                   UniqueFd wakeWrite)
    : path_(std::move(path)),
      listener_(std::move(listener)),
      wakeRead_(std::move(wakeRead)),
      wakeWrite_(std::move(wakeWrite)) {}

std::unique_ptr<ActivationServer> ActivationServer::Start(const std::string& socketPath) {
  sockaddr_un addr{};
  if (!FillAddress(socketPath, addr)) return nullptr;
  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener.valid()) return nullptr;
  ::unlink(socketPath.c_str());
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
    return nullptr;
  if (::listen(listener.get(), 8) != 0) {
    ::unlink(socketPath.c_str());
    return nullptr;
  }
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    ::unlink(socketPath.c_str());
    return nullptr;
  }
  std::unique_ptr<ActivationServer> server(new ActivationServer(
      socketPath, std::move(listener), UniqueFd(pipeFds[0]), UniqueFd(pipeFds[1])));
  // The thread holds a raw pointer to the server. This stays valid because the destructor joins
  // the thread before any member is destroyed.
  server->thread_ = std::thread([s = server.get()] { s->Serve(); });
  return server;
}

ActivationServer::~ActivationServer() {
  const char stop = 'x';
  // One byte makes the pipe readable, and Serve returns on it. The join must come before the
  // unlink and before the file descriptors and handlers go away.
  while (::write(wakeWrite_.get(), &stop, 1) < 0 && errno == EINTR) {
  }
  if (thread_.joinable()) thread_.join();
  ::unlink(path_.c_str());
}

void ActivationServer::SetHandler(Handler handler) {
  // ServeOne holds this lock while a handler runs, so installing a handler waits for a running
  // call to finish. Calling from inside the handler would deadlock on this non-recursive mutex.
  std::lock_guard<std::mutex> lock(handlerMutex_);
  handler_ = std::move(handler);
}

void ActivationServer::SetCommandHandler(CommandHandler handler) {
  std::lock_guard<std::mutex> lock(handlerMutex_);
  commandHandler_ = std::move(handler);
}

void ActivationServer::Serve() {
  for (;;) {
    pollfd fds[2] = {{listener_.get(), POLLIN, 0}, {wakeRead_.get(), POLLIN, 0}};
    // Waits with no timeout. The pipe is checked first, so a stop request wins even while a
    // connection is pending.
    const int rc = ::poll(fds, 2, -1);
    if (rc < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) {
      if (fds[0].revents != 0) return;  // the listener broke; nothing more to serve
      continue;
    }
    // UniqueFd closes the connection once ServeOne returns. A failed accept is simply skipped.
    UniqueFd connection(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (connection.valid()) ServeOne(connection.get());
  }
}

void ActivationServer::ServeOne(int connection) {
  // Only this user's programs may bring our window up or end us.
  ucred peer{};
  socklen_t len = sizeof peer;
  // A failed credential query or a different uid closes the connection without any answer.
  if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::getuid())
    return;
  const auto line = ReadLine(connection, kPeerTimeoutMs);
  // A timeout, an oversized line or an unparsable line all leave the answer as "bad".
  const auto request = line ? ParseActivationRequest(*line) : std::nullopt;
  std::string answer = "bad\n";
  if (request && request->kind == ActivationRequest::Kind::Command) {
    std::lock_guard<std::mutex> lock(handlerMutex_);
    // The reply is escaped so it stays on one line. The lock is held for the whole command, so
    // SetHandler calls wait until it finishes.
    answer = commandHandler_ ? "ok " + EscapeText(commandHandler_(request->command)) + "\n" : "ignored\n";
  } else if (request) {
    std::lock_guard<std::mutex> lock(handlerMutex_);
    if (handler_) {
      handler_(*request);
      answer = "ok\n";
    } else {
      answer = "ignored\n";
    }
  }
  // The send result is ignored, since the connection closes right afterwards either way.
  SendAll(connection, answer);
}

namespace {

// Connects, sends the request's line and reads the answer's line.
// nullopt with *notReady set when the connection could not be made.
std::optional<std::string> Exchange(const std::string& socketPath, const ActivationRequest& request, int timeoutMs,
                                    bool* notReady) {
  sockaddr_un addr{};
  if (!FillAddress(socketPath, addr)) return std::nullopt;
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return std::nullopt;
  int rc;
  do {
    rc = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  } while (rc != 0 && errno == EINTR);
  // Only a failed connect sets *notReady. Later failures, such as a send error or a read timeout,
  // leave it untouched.
  if (rc != 0) {
    if (notReady) *notReady = true;
    return std::nullopt;
  }
  if (!SendAll(fd.get(), FormatActivationRequest(request))) return std::nullopt;
  return ReadLine(fd.get(), timeoutMs);
}

}  // namespace

bool SendActivationRequest(const std::string& socketPath, const ActivationRequest& request, int timeoutMs) {
  const auto answer = Exchange(socketPath, request, timeoutMs, nullptr);
  // "ignored\n" and "bad\n" both count as false.
  return answer && *answer == "ok\n";
}

CommandAnswer SendCommandRequest(const std::string& socketPath, const std::string& command, std::string& reply,
                                 int timeoutMs) {
  bool notReady = false;
  const auto answer =
      Exchange(socketPath, {ActivationRequest::Kind::Command, 0, command}, timeoutMs, &notReady);
  if (!answer) return notReady ? CommandAnswer::NotReady : CommandAnswer::Failed;
  // No command handler means the command did not run, so the caller may send it again.
  if (*answer == "ignored\n") return CommandAnswer::NotReady;
  constexpr std::string_view kOk = "ok ";
  if (answer->compare(0, kOk.size(), kOk) != 0) return CommandAnswer::Failed;
  // Drops the "ok " prefix and the final line feed, which ReadLine always keeps. "ok a%20b\n"
  // gives the reply "a b", and a bare "ok\n" has already failed the prefix test.
  auto text = UnescapeText(std::string_view(*answer).substr(kOk.size(), answer->size() - kOk.size() - 1));
  if (!text) return CommandAnswer::Failed;
  reply = std::move(*text);
  return CommandAnswer::Done;
}

}  // namespace platform
