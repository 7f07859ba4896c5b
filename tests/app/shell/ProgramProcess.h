// The shipped program as a separate process for the tests that start it:
// started with the test's environment, waited for, and its window waited for.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/SingleInstance.h"
#include "platform/ActivationChannel.h"

extern char** environ;

namespace programtest {

// Starts the program with the given options; its standard output goes to
// `out`, its standard error to `err` (empty: the test's own). The process id, or -1.
inline pid_t StartProgram(std::vector<std::string> options = {}, const std::string& out = "/dev/null",
                          const std::string& err = "") {
  const std::string exe = std::string(KEYSTREL_BIN_DIR) + "/keystrel";
  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (auto& o : options) argv.push_back(o.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!err.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// The exit code, or -1 when the process did not end normally within the time
// (it is then killed).
inline int WaitProgram(pid_t pid, int timeoutMs = 10000) {
  if (pid <= 0) return -1;
  int status = 0;
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

// True once a running first instance answers on its channel (its window exists).
inline bool WaitForWindow(int timeoutMs = 10000) {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    if (platform::SendActivationRequest(ActivationSocketPath(), {platform::ActivationRequest::Kind::Activate, 0}, 500))
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace programtest
