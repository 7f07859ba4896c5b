// One run of a kill check: a writer in a child process, killed at a chosen
// moment, with the reports it sent before it died.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace crashcheck {

// Runs `write(reportFd)` in a child; it sends a report of `reportBytes` after
// each completed write and never returns. The child is killed `lifeMicros`
// after its start, or after its first report when `afterFirstReport` (so a
// slow machine still kills it in the middle of later writes). `onReport`
// gets every report that arrived. Returns the child's wait status, or -1
// when it could not be started or reaped.
inline int RunKilledWriter(const std::function<void(int)>& write, std::size_t reportBytes, bool afterFirstReport,
                           int lifeMicros, const std::function<void(const void*)>& onReport) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (pid == 0) {
    close(fds[0]);
    write(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  std::vector<char> report(reportBytes);
  const auto readOne = [&] { return read(fds[0], report.data(), reportBytes) == static_cast<ssize_t>(reportBytes); };
  if (afterFirstReport) {
    pollfd wait{fds[0], POLLIN, 0};
    if (poll(&wait, 1, 10000) == 1 && readOne()) onReport(report.data());
  }
  std::this_thread::sleep_for(std::chrono::microseconds(lifeMicros));
  kill(pid, SIGKILL);
  int status = 0;
  const bool reaped = waitpid(pid, &status, 0) == pid;
  while (readOne()) onReport(report.data());
  close(fds[0]);
  return reaped ? status : -1;
}

}  // namespace crashcheck
