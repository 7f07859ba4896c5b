// keystrel-fetch ADDRESS CAP_BYTES CONNECT_TIMEOUT_MS STALL_SECONDS [CA_FILE]
//
// Writes the body found at ADDRESS to standard output and exits 0; exits 1
// when the fetch fails (no answer, a stall, an error status, more than
// CAP_BYTES, a refused certificate, a write error), 2 on bad arguments and 3
// when no transfer can be set up. Certificates and host names are always
// verified; only http and https are followed; the proxy environment applies.
#include <curl/curl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr long kBlock = 10240;
constexpr long kMaxRedirects = 5;
constexpr const char* kAgent = "IIC2.0/PC 5.5.0000";

enum Exit { kDone = 0, kFailed = 1, kUsage = 2, kNoClient = 3 };

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct Sink {
  std::uint64_t cap = 0;
  std::uint64_t received = 0;
  bool failed = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto& s = *static_cast<Sink*>(user);
  const size_t n = size * count;
  s.received += n;
  if (s.received > s.cap) {
    s.failed = true;
    return 0;  // the transfer ends with a write error
  }
  for (size_t done = 0; done < n;) {
    const ssize_t w = ::write(STDOUT_FILENO, data + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      s.failed = true;
      return 0;
    }
    done += static_cast<size_t>(w);
  }
  return n;
}

bool Number(const char* text, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  long long cap = 0, connectMs = 0, stallSeconds = 0;
  if (argc < 5 || argc > 6 || !Number(argv[2], cap) || !Number(argv[3], connectMs) || !Number(argv[4], stallSeconds))
    return kUsage;
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return kNoClient;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return kNoClient;
  CURL* c = curl.get();
  std::unique_ptr<curl_slist, ListDeleter> headers(curl_slist_append(nullptr, "Accept: */*"));
  headers.reset(curl_slist_append(headers.release(), "Cache-Control: no-cache"));
  headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));

  Sink sink;
  sink.cap = static_cast<std::uint64_t>(cap);
  curl_easy_setopt(c, CURLOPT_URL, argv[1]);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(c, CURLOPT_USERAGENT, kAgent);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (argc == 6 && *argv[5]) curl_easy_setopt(c, CURLOPT_CAINFO, argv[5]);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs));
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallSeconds));
  curl_easy_setopt(c, CURLOPT_BUFFERSIZE, kBlock);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  // A server's error page is not the document asked for.
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  const CURLcode result = curl_easy_perform(c);
  return result == CURLE_OK && !sink.failed ? kDone : kFailed;
}
