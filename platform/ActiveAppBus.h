// The session-bus side shared by the KDE and GNOME watches: a connection of
// their own whose messages are handled on the watch's thread (a GLib main loop
// that sleeps until the bus says something).
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>
#include <thread>

#include "platform/ActiveAppWatch.h"

namespace platform {

class ActiveAppBus {
 public:
  ActiveAppBus();
  ~ActiveAppBus();  // stops the thread first
  ActiveAppBus(const ActiveAppBus&) = delete;
  ActiveAppBus& operator=(const ActiveAppBus&) = delete;

  // Connects to the session bus; false when there is none.
  bool Connect();
  GDBusConnection* Connection() const { return connection_; }
  GMainContext* Context() const { return context_; }
  // A method call on the bus, waited for (before Run, or from the bus thread).
  // Null (and `error` set) when it failed.
  GVariant* Call(const char* service, const char* path, const char* interface, const char* method,
                 GVariant* parameters, const char* replyType, std::string* error = nullptr);
  // Handles the bus's messages on a thread of its own until destroyed.
  void Run();

  // The names a report carries, as the watch hands them on.
  static ActiveApp AppOf(const std::vector<std::string>& names);

 private:
  GMainContext* context_;
  GMainLoop* loop_;
  GDBusConnection* connection_ = nullptr;
  std::thread thread_;
};

}  // namespace platform
