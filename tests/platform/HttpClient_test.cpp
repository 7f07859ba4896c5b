// Fetching over HTTP against a loopback server: texts and files with their
// results, the request's agent and headers, error pages, size caps, refused and
// stalled servers that never hang, schemes other than http(s) refused also
// through a redirect, a cancel from another thread, and no partial file left
// (also when the disk fills up).
#include "platform/HttpClient.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/AtomicFile.h"
#include "support/FileSizeLimit.h"
#include "support/LoopbackHttp.h"
#include "support/TempFolder.h"

namespace {

using platform::HttpClient;
using Reply = testsupport::LoopbackHttp::Reply;

// Options for most tests here: a 2000 ms connect timeout and a one-second stall limit, so the
// refused and stalled cases fail well inside the five seconds each case is allowed below.
platform::HttpClient::Options Quick() {
  HttpClient::Options o;
  o.connectTimeoutMs = 2000;
  o.stallSeconds = 1;
  return o;
}

// Each route sends its status, body and extra header lines for one path; only the stall routes set
// the last flag, and every fetch below must end with the listed result and text within five
// seconds.
TEST(HttpClient, TextsWithTheirResults) {
  testsupport::LoopbackHttp server;
  ASSERT_TRUE(server.Ok());
  server.Route("/version", {200, "1.0.2", "", false});
  // A relative Location on a 302, so a followed redirect must end with the body of /version.
  server.Route("/moved", {302, "", "Location: /version\r\n", false});
  // A redirect to a file: URL must fail and leave the text empty, so a redirect cannot turn a
  // fetch into a read of a local file.
  server.Route("/elsewhere", {302, "", "Location: file:///etc/passwd\r\n", false});
  // Under these options FetchText must refuse this 5000-byte body as a failure, not cut it short
  // and hand back part of it.
  server.Route("/large", {200, std::string(5000, 'x'), "", false});
  // The body looks like a version, but the 500 status has to decide the result.
  server.Route("/error", {500, "1.9", "", false});
  server.Route("/stall", {200, "", "", true});
  struct Case {
    std::string path;
    int result;
    std::string text;
  };
  // Every failing case expects an empty text, so a failure must never leave part of a body in the
  // output string; "missing" has no route at all.
  const Case cases[] = {{"version", HttpClient::kDone, "1.0.2"},
                        {"moved", HttpClient::kDone, "1.0.2"},
                        {"elsewhere", HttpClient::kFailed, ""},
                        {"large", HttpClient::kFailed, ""},
                        {"error", HttpClient::kFailed, ""},  // an error page is no version
                        {"missing", HttpClient::kFailed, ""},
                        {"stall", HttpClient::kFailed, ""}};
  HttpClient client(Quick());
  for (const Case& c : cases) {
    std::string text;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.FetchText(server.Base() + c.path, text), c.result) << c.path;
    EXPECT_EQ(text, c.text) << c.path;
    // With the one-second stall from Quick(), this bound shows the stall case ends by its timeout
    // rather than hanging.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.path;
  }
  // The first recorded request is the one for version; it must carry the exact agent string shown
  // plus Accept and Cache-Control headers.
  const std::string first = server.Requests().front();
  EXPECT_NE(first.find("User-Agent: IIC2.0/PC 5.5.0000\r\n"), std::string::npos);
  EXPECT_NE(first.find("Accept: */*\r\n"), std::string::npos);
  EXPECT_NE(first.find("Cache-Control: no-cache\r\n"), std::string::npos);

  // Other schemes and nobody listening.
  std::string text;
  // file: and ftp: URLs are refused outright, and port 1 on loopback has nobody listening, so all
  // three fail.
  EXPECT_EQ(client.FetchText("file:///etc/hostname", text), HttpClient::kFailed);
  EXPECT_EQ(client.FetchText("ftp://127.0.0.1/x", text), HttpClient::kFailed);
  EXPECT_EQ(client.FetchText("http://127.0.0.1:1/version", text), HttpClient::kFailed);
}

TEST(HttpClient, FilesArriveWholeOrNotAtAll) {
  testsupport::LoopbackHttp server;
  ASSERT_TRUE(server.Ok());
  testsupport::TempFolder folder;
  const std::string path = folder.path() + "/update.zip";
  // 100000 bytes, under the 150000-byte cap set below; the 200000-byte archive later on is over
  // it.
  const std::string archive(100000, 'z');
  server.Route("/update.zip", {200, archive, "", false});
  server.Route("/stall.zip", {200, "", "", true});
  HttpClient::Options options = Quick();
  options.maxFileBytes = 150000;
  HttpClient client(options);

  // The file already holds other bytes, so reading back the whole archive proves the download
  // replaced it.
  ASSERT_TRUE(platform::ReplaceFileAtomically(path, "an earlier archive"));
  EXPECT_EQ(client.FetchFile(server.Base() + "update.zip", path), HttpClient::kDone);
  EXPECT_EQ(platform::ReadWholeFile(path, 1 << 20), archive);

  // After each failure the path does not exist at all, not even with the archive fetched just
  // before, so a failed fetch never leaves a file at the destination.
  for (const char* failing : {"missing.zip", "stall.zip"}) {
    EXPECT_EQ(client.FetchFile(server.Base() + failing, path), HttpClient::kFailed) << failing;
    EXPECT_FALSE(std::filesystem::exists(path)) << failing;
  }
  server.Route("/huge.zip", {200, std::string(200000, 'h'), "", false});
  EXPECT_EQ(client.FetchFile(server.Base() + "huge.zip", path), HttpClient::kFailed);
  EXPECT_FALSE(std::filesystem::exists(path));

  // A disk that fills up during the download: a failure, and no cut-off file.
  {
    // While this object is in scope, writes past 4096 bytes fail, so the 100000-byte archive
    // cannot be completed and the fetch must fail without leaving a cut-off file.
    const testsupport::FileSizeLimit full(4096);
    EXPECT_EQ(client.FetchFile(server.Base() + "update.zip", path), HttpClient::kFailed);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(HttpClient, ACancelFromAnotherThreadEndsTheFetch) {
  testsupport::LoopbackHttp server;
  ASSERT_TRUE(server.Ok());
  server.Route("/stall.zip", {200, "", "", true});
  testsupport::TempFolder folder;
  const std::string path = folder.path() + "/update.zip";
  HttpClient::Options options;
  // A 30-second stall limit, so within the five seconds allowed only the Cancel can end this
  // fetch.
  options.stallSeconds = 30;
  HttpClient client(options);
  // Cancel comes from a second thread on the same client after 300 ms, while FetchFile is waiting
  // on the stalled server.
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    client.Cancel();
  });
  const auto start = std::chrono::steady_clock::now();
  // A cancel has its own result, kCancelled, apart from kFailed, and like a failure it leaves no
  // file behind.
  EXPECT_EQ(client.FetchFile(server.Base() + "stall.zip", path), HttpClient::kCancelled);
  canceller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

namespace {

// An https server on loopback with a certificate from a throw-away CA made
// here (openssl and python3's server); skipped where those tools are missing.
class LoopbackHttps {
 public:
  explicit LoopbackHttps(const std::string& folder) : folder_(folder) {
    if (std::system("command -v openssl >/dev/null && command -v python3 >/dev/null") != 0) return;
    const std::string make =
        "cd '" + folder + "' && printf 'subjectAltName=IP:127.0.0.1\\n' > san.ext && "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=KeystrelTestCA "
        ">/dev/null 2>&1 && "
        "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj /CN=127.0.0.1 >/dev/null 2>&1 && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
        "-extfile san.ext >/dev/null 2>&1 && printf 1.0.2 > version";
    if (std::system(make.c_str()) != 0) return;
    int out[2];
    if (::pipe(out) != 0) return;
    // The child points its stdout at the pipe and changes to the folder, so the python server
    // serves the version file written there; binding port 0 lets the kernel choose the port, which
    // the script prints as one line.
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      if (::chdir(folder.c_str()) != 0) ::_exit(1);
      const char* script =
          "import http.server, ssl\n"
          "class H(http.server.SimpleHTTPRequestHandler):\n"
          "    def log_message(self, *a): pass\n"
          "s = http.server.HTTPServer(('127.0.0.1', 0), H)\n"
          "c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
          "c.load_cert_chain('server.pem', 'server.key')\n"
          "s.socket = c.wrap_socket(s.socket, server_side=True)\n"
          "print(s.server_address[1], flush=True)\n"
          "s.serve_forever()\n";
      ::execlp("python3", "python3", "-c", script, static_cast<char*>(nullptr));
      ::_exit(1);
    }
    ::close(out[1]);
    // The whole line, however the pipe splits it; the read end stays open for
    // the server's life so a late write of the line can never break its pipe.
    portPipe_ = out[0];
    // Reads one byte at a time, up to 16, retrying on EINTR; an end of file or an error stops the
    // loop early.
    std::string line;
    char c = 0;
    while (line.size() < 16) {
      const ssize_t n = ::read(portPipe_, &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || c == '\n') break;
      line += c;
    }
    // Only a line ended by a newline sets the port: for example "45231\n" gives 45231, while a
    // child that died before printing leaves 0.
    if (c == '\n') port_ = std::atoi(line.c_str());
  }
  // Closes the pipe, then stops the python server and reaps it so no child outlives the test.
  ~LoopbackHttps() {
    if (portPipe_ >= 0) ::close(portPipe_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool Ok() const { return port_ > 0; }
  std::string Base() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::string CaFile() const { return folder_ + "/ca.pem"; }

 private:
  std::string folder_;
  // -1 means no child was started; the destructor only signals a positive pid.
  pid_t pid_ = -1;
  int portPipe_ = -1;
  int port_ = 0;
};

// The same server is fetched three ways: with its CA given (done), with the system store only
// (failed), and by a host name the certificate does not list (failed).
TEST(HttpClient, HttpsTrustsOnlyCertificatesItWasGivenAndChecksTheHost) {
  testsupport::TempFolder folder;
  LoopbackHttps server(folder.path());
  if (!server.Ok()) GTEST_SKIP() << "no openssl or python3 for an https server";
  HttpClient::Options trusting = Quick();
  trusting.caFile = server.CaFile();
  std::string text;
  EXPECT_EQ(HttpClient(trusting).FetchText(server.Base() + "version", text), HttpClient::kDone);
  EXPECT_EQ(text, "1.0.2");
  // The system's store does not know the test's CA.
  EXPECT_EQ(HttpClient(Quick()).FetchText(server.Base() + "version", text), HttpClient::kFailed);
  // The certificate names 127.0.0.1, not localhost.
  const std::string byName = "https://localhost:" + server.Base().substr(server.Base().rfind(':') + 1) + "version";
  EXPECT_EQ(HttpClient(trusting).FetchText(byName, text), HttpClient::kFailed);
}

}  // namespace

namespace {

TEST(HttpClient, TheTransferRunsInTheFetcherNeverInTheProgram) {
  testsupport::LoopbackHttp server;
  ASSERT_TRUE(server.Ok());
  server.Route("/version", {200, "1.0.2", "", false});
  std::string text;
  ASSERT_EQ(HttpClient(Quick()).FetchText(server.Base() + "version", text), HttpClient::kDone);
  // /proc/self/maps lists the files mapped into this process; after a successful fetch neither
  // libcurl nor libcrypto may be among them, so the transfer ran in another process.
  std::ifstream in("/proc/self/maps");
  const std::string maps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(maps.empty());
  EXPECT_EQ(maps.find("libcurl"), std::string::npos);
  EXPECT_EQ(maps.find("libcrypto"), std::string::npos);

  // A fetcher path that does not exist gives kNoClient, a result apart from kFailed.
  HttpClient::Options missing = Quick();
  missing.fetcher = "/nonexistent/keystrel-fetch";
  EXPECT_EQ(HttpClient(missing).FetchText(server.Base() + "version", text), HttpClient::kNoClient);
}

}  // namespace
