// The channel through which a later start (or another program) asks the
// running instance to come to the front, or to end: a Unix stream socket
// beside the instance lock.
//
// Wire format: one request per connection, one line of ASCII text ending in
// "\n":
//   "activate\n"   bring the main window to the front
//   "exit <n>\n"   the external exit request with parameter n (decimal,
//                  optional '-'); the receiver ends only for n = 610
//   "command <t>\n" a command line action for the running instance; <t> is
//                  any text, its bytes outside '!'..'~' and '%' written %XX
// The first two are at most 64 bytes with the line feed, a command line at
// most 16 KB. The server answers "ok\n" when a handler took the request
// ("ok <t>\n" for a command, with the command handler's reply written as the
// request's text), "ignored\n" when no handler is installed yet (the window
// is still starting) and "bad\n" for anything else, then closes the
// connection.
#pragma once

#include "platform/UniqueFd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

struct ActivationRequest {
  enum class Kind { Activate, ExternalExit, Command };
  Kind kind = Kind::Activate;
  std::int64_t parameter = 0;  // the exit request's parameter; 0 otherwise
  std::string command;         // a command's text; empty otherwise

  ActivationRequest() = default;
  ActivationRequest(Kind k, std::int64_t p, std::string c = {}) : kind(k), parameter(p), command(std::move(c)) {}

  bool operator==(const ActivationRequest&) const = default;
};

// The request's line, "\n" included.
std::string FormatActivationRequest(const ActivationRequest& request);

// Parses one line (with or without its "\n"); nullopt for anything that is
// not exactly one of the three forms.
std::optional<ActivationRequest> ParseActivationRequest(std::string_view line);

class ActivationServer {
 public:
  // Runs on the server's own thread, once per accepted request. It must not
  // block for long and must hand window work to the user-interface thread.
  using Handler = std::function<void(const ActivationRequest&)>;
  // Runs on the server's thread for a command request and returns the reply.
  // It may wait for the command to be done (other requests wait meanwhile).
  using CommandHandler = std::function<std::string(const std::string& command)>;

  // Binds and listens at socketPath, replacing a stale socket left there (the
  // caller holds the instance lock, so no live server can own it), and starts
  // the serving thread. Only connections from this user are served. nullptr
  // when the socket cannot be set up (path too long, folder unusable).
  static std::unique_ptr<ActivationServer> Start(const std::string& socketPath);

  // Stops the thread, closes the socket and removes its file.
  ~ActivationServer();

  ActivationServer(const ActivationServer&) = delete;
  ActivationServer& operator=(const ActivationServer&) = delete;

  // Installs (or with an empty function removes) the handler. Any thread may
  // call, but not the handler itself. After it returns, the previous handler
  // is not running and will not be called again.
  void SetHandler(Handler handler);
  // The same for command requests.
  void SetCommandHandler(CommandHandler handler);

 private:
  ActivationServer(std::string path, UniqueFd listener, UniqueFd wakeRead, UniqueFd wakeWrite);
  void Serve();
  void ServeOne(int connection);

  std::string path_;
  UniqueFd listener_;
  UniqueFd wakeRead_;
  UniqueFd wakeWrite_;
  std::mutex handlerMutex_;
  Handler handler_;
  CommandHandler commandHandler_;
  std::thread thread_;
};

// Connects to the server at socketPath, sends the request and waits up to
// timeoutMs for the answer. True only when the server answered "ok".
bool SendActivationRequest(const std::string& socketPath, const ActivationRequest& request,
                           int timeoutMs = 2000);

// Sends a command request and waits up to timeoutMs for the reply.
//   Done      the server ran it; its reply is in `reply`
//   NotReady  nobody listens yet, or no command handler is installed yet:
//             the command was not run and may be sent again
//   Failed    anything else (no answer in time, refused): it may have run
enum class CommandAnswer { Done, NotReady, Failed };
CommandAnswer SendCommandRequest(const std::string& socketPath, const std::string& command, std::string& reply,
                                 int timeoutMs);

}  // namespace platform
