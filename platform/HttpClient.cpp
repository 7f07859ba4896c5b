#include "platform/HttpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include "platform/UniqueFd.h"

namespace platform {

namespace {

constexpr long kBlock = 10240;
constexpr long kMaxRedirects = 5;

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// Where the body goes: a text in memory or a file, each with its cap.
struct HttpClient::Sink {
  std::string* text = nullptr;
  int fd = -1;
  std::uint64_t cap = 0;
  std::uint64_t received = 0;
  bool failed = false;
  std::atomic<bool>* running = nullptr;
};

int HttpClient::Fetch(const std::string& address, Sink& sink) {
  GlobalInit();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return kNoClient;
  CURL* c = curl.get();
  std::unique_ptr<curl_slist, ListDeleter> headers(curl_slist_append(nullptr, "Accept: */*"));
  headers.reset(curl_slist_append(headers.release(), "Cache-Control: no-cache"));
  headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));

  auto write = +[](char* data, size_t size, size_t count, void* user) -> size_t {
    auto& s = *static_cast<Sink*>(user);
    const size_t n = size * count;
    if (!*s.running) return 0;  // cancelled: the transfer ends with a write error
    s.received += n;
    if (s.received > s.cap) {
      s.failed = true;
      return 0;
    }
    if (s.text) {
      s.text->append(data, n);
      return n;
    }
    for (size_t done = 0; done < n;) {
      const ssize_t w = ::write(s.fd, data + done, n - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        s.failed = true;
        return 0;
      }
      done += static_cast<size_t>(w);
    }
    return n;
  };
  auto progress = +[](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
    return *static_cast<Sink*>(user)->running ? 0 : 1;
  };

  curl_easy_setopt(c, CURLOPT_URL, address.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(c, CURLOPT_USERAGENT, kAgent);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options_.caFile.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options_.stallSeconds);
  curl_easy_setopt(c, CURLOPT_BUFFERSIZE, kBlock);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &sink);
  // A server's error page is not the document asked for.
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);

  const CURLcode result = curl_easy_perform(c);
  if (!running_) return kCancelled;
  return result == CURLE_OK && !sink.failed ? kDone : kFailed;
}

int HttpClient::FetchText(const std::string& address, std::string& text) {
  running_ = true;
  std::string body;
  Sink sink;
  sink.text = &body;
  sink.cap = options_.maxTextBytes;
  sink.running = &running_;
  const int result = Fetch(address, sink);
  if (result == kDone) text = std::move(body);
  running_ = false;
  return result;
}

int HttpClient::FetchFile(const std::string& address, const std::string& path) {
  running_ = true;
  ::unlink(path.c_str());
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) {
    running_ = false;
    return kFailed;
  }
  Sink sink;
  sink.fd = fd.get();
  sink.cap = options_.maxFileBytes;
  sink.running = &running_;
  int result = Fetch(address, sink);
  if (!fd.Close() && result == kDone) result = kFailed;
  if (result != kDone) ::unlink(path.c_str());  // never a partial archive
  running_ = false;
  return result;
}

}  // namespace platform
