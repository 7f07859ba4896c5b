/*
 * Each fetch runs as a child process, and its outcome is turned into the client's result codes.
 * FetchText and FetchFile mark the client running. Run then spawns the fetch program with the
 * address, cap, timeouts and CA file as arguments, sending its standard output to a pipe that
 * Drain reads or to the target file. Reap then waits for the child. child_ is guarded by
 * childMutex_ and is what Cancel or an oversize drain kills, while a cleared running_ turns any
 * later outcome into kCancelled.
 */
#include "platform/HttpClient.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/ExecutablePath.h"
#include "platform/UniqueFd.h"

extern char** environ;

namespace platform {

namespace {

// The fetch program's exit codes.
constexpr int kChildDone = 0;
// Any other exit code, or a death by signal, is reported as kFailed.
constexpr int kChildNoClient = 3;

bool IsExecutable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }

// Reads the pipe to its end into text; false when more than cap bytes come.
bool Drain(int fd, std::string& text, std::uint64_t cap) {
  char block[4096];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    // With a cap of 4096, 4000 bytes held and a 200-byte block arriving, 4200 exceeds the cap, so
    // the drain stops before appending and the text stays at 4000 bytes.
    if (text.size() + static_cast<std::uint64_t>(n) > cap) return false;
    text.append(block, static_cast<size_t>(n));
  }
}

}  // namespace

std::string HttpClient::DefaultFetcher() {
  const std::string folder = ExecutableFolder();
  if (folder.empty()) return {};
  const std::string beside = folder + "keystrel-fetch";
  if (IsExecutable(beside)) return beside;
  // This path is not checked here; Run turns a fetcher that is not executable into kNoClient.
  return folder + "../libexec/keystrel/keystrel-fetch";
}

void HttpClient::Cancel() {
  running_ = false;
  KillChild();
}

void HttpClient::KillChild() {
  std::lock_guard lock(childMutex_);
  if (child_ > 0) ::kill(child_, SIGKILL);
}

int HttpClient::Reap(pid_t pid) {
  siginfo_t info{};
  // WNOWAIT leaves the child a zombie, so its pid cannot be reused while child_ still names it and
  // a concurrent KillChild may signal it.
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  {
    std::lock_guard lock(childMutex_);
    child_ = -1;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int HttpClient::Run(const std::string& address, std::uint64_t cap, int fileFd, std::string* text) {
  const std::string fetcher = options_.fetcher.empty() ? DefaultFetcher() : options_.fetcher;
  if (!IsExecutable(fetcher)) return kNoClient;
  UniqueFd readEnd, writeEnd;
  if (text) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return kFailed;
    readEnd = UniqueFd(fds[0]);
    writeEnd = UniqueFd(fds[1]);
  }
  const int out = text ? writeEnd.get() : fileFd;
  const std::vector<std::string> args = {fetcher,
                                         address,
                                         std::to_string(cap),
                                         std::to_string(options_.connectTimeoutMs),
                                         std::to_string(options_.stallSeconds),
                                         options_.caFile};
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child gets no standard input, and its standard output becomes the pipe's write end or the
  // caller's file.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  // The calling thread may block signals; the fetcher starts with none blocked.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  int spawned = 0;
  {
    // Under the lock, so a cancel from now on finds the child.
    std::lock_guard lock(childMutex_);
    // A Cancel that ran before this point has already cleared running_, so no child starts; one
    // that runs later waits for this lock and then finds child_ set.
    if (running_) spawned = ::posix_spawn(&pid, fetcher.c_str(), &actions, &attributes, argv.data(), environ);
    else spawned = ECANCELED;
    if (spawned == 0) child_ = pid;
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned == ECANCELED) return kCancelled;
  if (spawned != 0) return kNoClient;

  bool tooMuch = false;
  if (text) {
    writeEnd.Close();  // the child holds the only write end: its exit ends the drain
    if (!Drain(readEnd.get(), *text, cap)) {
      tooMuch = true;
      // Nothing reads the pipe after this, so the child is killed rather than left blocked on a
      // full pipe, which Reap would wait on forever.
      KillChild();
    }
  }
  const int code = Reap(pid);
  // A cancel wins over any exit code, since the killed child would otherwise show up as a failure.
  if (!running_) return kCancelled;
  if (tooMuch) return kFailed;
  if (code == kChildNoClient) return kNoClient;
  return code == kChildDone ? kDone : kFailed;
}

int HttpClient::FetchText(const std::string& address, std::string& text) {
  running_ = true;
  std::string body;
  const int result = Run(address, options_.maxTextBytes, -1, &body);
  if (result == kDone) text = std::move(body);
  running_ = false;
  return result;
}

int HttpClient::FetchFile(const std::string& address, const std::string& path) {
  running_ = true;
  ::unlink(path.c_str());
  // After the unlink, O_EXCL and O_NOFOLLOW make the open fail if anything has reappeared at the
  // path, a symbolic link included, instead of writing through it.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) {
    running_ = false;
    return kFailed;
  }
  int result = Run(address, options_.maxFileBytes, fd.get(), nullptr);
  // A failing close may mean the data did not reach the file, so a finished fetch then counts as
  // failed.
  if (!fd.Close() && result == kDone) result = kFailed;
  if (result != kDone) ::unlink(path.c_str());  // never a partial archive
  running_ = false;
  return result;
}

}  // namespace platform
