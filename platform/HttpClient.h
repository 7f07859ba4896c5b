// Fetching a text or a file over HTTP(S) for the update checks and downloads.
// Certificates and host names are always verified; only http and https are
// followed, for the request and for redirects; a dead or stalled server ends
// the fetch after the timeouts; sizes are capped; the system's proxy settings
// (the proxy environment) apply. One fetch at a time per client; Cancel may be
// called from any thread and ends the fetch at its next block.
#pragma once

#include <atomic>
#include <cstdint>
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
  };

  HttpClient() = default;
  explicit HttpClient(Options options) : options_(std::move(options)) {}

  // The body as text (UTF-8 bytes as received).
  int FetchText(const std::string& address, std::string& text);
  // The body into `path`: an existing file there is removed first; a fetch that
  // fails or is cancelled leaves no file.
  int FetchFile(const std::string& address, const std::string& path);
  void Cancel() { running_ = false; }

  static constexpr const char* kAgent = "IIC2.0/PC 5.5.0000";

 private:
  struct Sink;
  int Fetch(const std::string& address, Sink& sink);

  Options options_;
  std::atomic<bool> running_{false};
};

}  // namespace platform
