// A stand-in xdg-desktop-portal FileChooser on a test's private session bus:
// it records each SaveFile / OpenFile call and answers through the request's
// Response signal with a chosen file, a cancel, or not at all.
#pragma once

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/PrivateBus.h"

namespace bustest {

class FakePortal final : public BusService {
 public:
  // File answers response 0 with the file's URI, Cancel answers response 1 with no results, and
  // Never sends no Response at all, so the caller has to give up on its own.
  enum class Answer { File, Cancel, Never };
  // What one call carried: the handle token, the suggested name, and only the filter's name and
  // first pattern.
  struct Request {
    std::string method, title, currentName, filterName, pattern, token;
    bool modal = false;
  };

  FakePortal(const std::string& address, Answer answer, std::string file = "")
      : answer_(answer), file_(std::move(file)) {
    // Owns the portal's bus name and serves FileChooser at the portal's desktop path.
    Start(address, kXml, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Desktop");
  }
  ~FakePortal() override { Stop(); }
  // Returns a copy made under the lock, since calls are recorded on the bus thread.
  std::vector<Request> Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  // Changes the answer for later calls only; a call already answered keeps its answer.
  void SetAnswer(Answer answer, std::string file = "") {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = answer;
    file_ = std::move(file);
  }

 private:
  static constexpr const char* kXml =
      "<node><interface name='org.freedesktop.portal.FileChooser'>"
      "<method name='OpenFile'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
      "<arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>"
      "<method name='SaveFile'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
      "<arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>"
      "</interface></node>";

  void OnCall(GDBusConnection* c, const gchar* sender, const gchar* method, GVariant* params,
              GDBusMethodInvocation* invocation) override {
    Request call;
    call.method = method;
    const gchar* parent = nullptr;
    const gchar* title = nullptr;
    GVariant* options = nullptr;
    // The @ form gives a new reference to the options, released at the end of the parse.
    g_variant_get(params, "(&s&s@a{sv})", &parent, &title, &options);
    call.title = title;
    const gchar* text = nullptr;
    if (g_variant_lookup(options, "handle_token", "&s", &text)) call.token = text;
    if (g_variant_lookup(options, "current_name", "&s", &text)) call.currentName = text;
    gboolean modal = FALSE;
    if (g_variant_lookup(options, "modal", "b", &modal)) call.modal = modal;
    // The filter is read only when it has exactly the (sa(us)) type; any further patterns are
    // ignored.
    if (GVariant* filter = g_variant_lookup_value(options, "current_filter", G_VARIANT_TYPE("(sa(us))"))) {
      GVariantIter* patterns = nullptr;
      g_variant_get(filter, "(&sa(us))", &text, &patterns);
      call.filterName = text;
      guint32 kind = 0;
      const gchar* pattern = nullptr;
      if (g_variant_iter_next(patterns, "(u&s)", &kind, &pattern)) call.pattern = pattern;
      g_variant_iter_free(patterns);
      g_variant_unref(filter);
    }
    g_variant_unref(options);

    // The request path follows the portal's rule: the caller's unique name without its ':' and
    // with dots as underscores, then the token. For example, ":1.42" with token "t1" gives
    // ".../request/1_42/t1". Without a token the path ends in "/".
    std::string unique = sender;
    if (!unique.empty() && unique[0] == ':') unique.erase(0, 1);
    for (char& ch : unique)
      if (ch == '.') ch = '_';
    const std::string path = "/org/freedesktop/portal/desktop/request/" + unique + "/" + call.token;
    Answer answer;
    std::string file;
    {
      // Answer and file are copied under the lock, so a SetAnswer from the test thread cannot
      // change them halfway through.
      std::lock_guard<std::mutex> lock(mutex_);
      calls_.push_back(call);
      answer = answer_;
      file = file_;
    }
    // The handle is returned before the Response is emitted, in that order on one connection, so
    // the caller sees the request path before its answer.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
    if (answer == Answer::Never) return;
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE("a{sv}"));
    if (answer == Answer::File) {
      // The chosen path is sent as a file URI. g_variant_new_strv copies the strings, so the URI
      // can be freed at once.
      gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
      const gchar* uris[] = {uri, nullptr};
      g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris, 1));
      g_free(uri);
    }
    // The Response goes only to the caller, on the request path, with code 0 for File and 1 for
    // Cancel.
    g_dbus_connection_emit_signal(c, sender, path.c_str(), "org.freedesktop.portal.Request", "Response",
                                  g_variant_new("(u@a{sv})", answer == Answer::File ? 0u : 1u,
                                                g_variant_builder_end(&results)),
                                  nullptr);
  }

  Answer answer_;
  std::string file_;
  mutable std::mutex mutex_;
  std::vector<Request> calls_;
};

// Points the session bus at `address` for the object's life.
class SessionBusOverride {
 public:
  // Keeps any earlier address so the destructor can put it back, or unset the variable if there
  // was none.
  explicit SessionBusOverride(const std::string& address) {
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) old_ = old, had_ = true;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  ~SessionBusOverride() {
    if (had_) ::setenv("DBUS_SESSION_BUS_ADDRESS", old_.c_str(), 1);
    else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  // Copying is deleted so the old value is restored only once.
  SessionBusOverride(const SessionBusOverride&) = delete;
  SessionBusOverride& operator=(const SessionBusOverride&) = delete;

 private:
  std::string old_;
  bool had_ = false;
};

}  // namespace bustest
