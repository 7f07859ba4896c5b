// Fetching a text or a file over HTTP(S) for the update checks and downloads.
// Certificates and host names are always verified; only http and https are
// followed, for the request and for redirects; a dead or stalled server ends
// the fetch after the timeouts; sizes are capped; the system's proxy settings
// (the proxy environment) apply. One fetch at a time per client; Cancel may be
// called from any thread and ends the fetch at once.
//
// The transfer itself runs in the keystrel-fetch program, a child of ours for
// the one fetch: libcurl and TLS are never loaded into the configurator.
#pragma once

#include <sys/types.h>

#include <atomic>

#include <cstdint>
#include <mutex>
#include <string>

namespace platform {

class HttpClient {
 public:
  // Results of a fetch.
  static constexpr int kDone = 1, kNoClient = 0, kFailed = -1, kCancelled = -2;

  struct Options {
    long connectTimeoutMs = 10000;
    long stallSeconds = 20;              // less than a byte a second for this long ends it
    std::size_t maxTextBytes = 4096;     // a version document is a few characters
    std::uint64_t maxFileBytes = 512ull << 20;
    std::string caFile;                  // extra trust (tests); empty: the system's
    std::string fetcher;                 // the fetch program; empty: DefaultFetcher()
  };

  HttpClient() = default;
  explicit HttpClient(Options options) : options_(std::move(options)) {}

  // The body as text (UTF-8 bytes as received).
  int FetchText(const std::string& address, std::string& text);
  // The body into `path`: an existing file there is removed first; a fetch that
  // fails or is cancelled leaves no file.
  int FetchFile(const std::string& address, const std::string& path);
  void Cancel();

  // keystrel-fetch beside the running executable (a build tree), else in
  // ../libexec/keystrel from it (an installed tree).
  static std::string DefaultFetcher();

 private:
  // Runs the fetch program with its output on `fileFd`, or into `text` (at
  // most `cap` bytes) through a pipe when text is given.
  int Run(const std::string& address, std::uint64_t cap, int fileFd, std::string* text);
  // Waits for the child's end without reaping it, forgets it under the lock,
  // then reaps it; its exit code, or -1 when it did not exit by itself.
  int Reap(pid_t pid);
  void KillChild();

  Options options_;
  std::atomic<bool> running_{false};
  std::mutex childMutex_;  // guards child_: a cancel never signals a reaped pid
  pid_t child_ = -1;
};

}  // namespace platform
