/*
 * Shows the desktop portal's file dialog and waits for its answer on a private session-bus
 * connection and a GLib context that Run makes its thread's default. Run subscribes to the
 * Response signal at the request path it predicts and calls OpenFile or SaveFile. If the portal
 * names a different path, the subscription moves there. Run then turns its context until
 * OnResponse or OnPortalGone marks the shared Answer done, or until Abandon cancels the object's
 * cancellable. A dialog still open when abandoned is closed through the request's Close method,
 * and the Answer becomes the returned FileChoice.
 */
#include "platform/PortalFileChooser.h"

#include <gio/gio.h>

#include <atomic>
#include <memory>

namespace platform {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";

// Deleter for GObject-based pointers; unique_ptr never calls it with null.
struct ObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
using ConnectionPtr = std::unique_ptr<GDBusConnection, ObjectUnref>;

// A GLib context made this thread's default for as long as the object lives,
// so the connection's signals are dispatched here and nowhere else.
class ThreadContext {
 public:
  ThreadContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
  // Dispatches whatever is still pending on the context before it is popped and released, so
  // queued work runs on this thread rather than being dropped with the context.
  ~ThreadContext() {
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  ThreadContext(const ThreadContext&) = delete;
  ThreadContext& operator=(const ThreadContext&) = delete;
  GMainContext* Get() const { return context_; }

 private:
  GMainContext* context_;
};

// Written by OnResponse and OnPortalGone, read by Run's loop, all on Run's thread. response starts
// nonzero, so an Answer marked done without any Response (the portal vanished) still ends as
// Cancelled.
struct Answer {
  bool done = false;
  guint32 response = 2;
  std::string path;
};

// A path is kept only for code 0 with at least one URI that converts to a local file name, so a
// non-file URI leaves path empty and Run reports Cancelled. Malformed parameters are ignored and
// the loop keeps waiting.
void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                gpointer data) {
  auto* answer = static_cast<Answer*>(data);
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
  GVariant* results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &answer->response, &results);
  const gchar** uris = nullptr;
  if (answer->response == 0 && g_variant_lookup(results, "uris", "^a&s", &uris) && uris && uris[0]) {
    if (gchar* file = g_filename_from_uri(uris[0], nullptr, nullptr)) {
      answer->path = file;
      g_free(file);
    }
  }
  // "^a&s" yields borrowed strings in a newly allocated array, so only the array is freed. results
  // came with its own reference.
  g_free(uris);
  g_variant_unref(results);
  answer->done = true;
}

// With no watcher flags, GLib also reports a name that has no owner when the watch starts, so a
// portal that is already gone ends the wait at once.
void OnPortalGone(GDBusConnection*, const gchar*, gpointer data) {
  // The portal went away with the dialog open: nothing will answer.
  auto* answer = static_cast<Answer*>(data);
  answer->done = true;
}

// The request object the portal will create for our token (its documented
// form), so the Response subscription is in place before the call returns.
std::string RequestPath(GDBusConnection* connection, const std::string& token) {
  // Example: unique name ":1.42" and token "t3" give
  // /org/freedesktop/portal/desktop/request/1_42/t3.
  std::string sender = g_dbus_connection_get_unique_name(connection);
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// Builds the call's a{sv} options with one filter, which is both the only entry of "filters" and
// the "current_filter".
GVariant* Options(const FileRequest& request, const std::string& token) {
  GVariantBuilder patterns;
  g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
  g_variant_builder_add(&patterns, "(us)", 0u, request.filterPattern.c_str());
  // Sunk to a full reference because the filter goes into two containers; each add takes its own
  // reference, and the unref below drops this one.
  GVariant* filter = g_variant_ref_sink(g_variant_new("(s@a(us))", request.filterName.c_str(),
                                                      g_variant_builder_end(&patterns)));
  GVariantBuilder filters;
  g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
  g_variant_builder_add_value(&filters, filter);

  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
  g_variant_builder_add(&options, "{sv}", "filters", g_variant_builder_end(&filters));
  g_variant_builder_add(&options, "{sv}", "current_filter", filter);
  // A suggested name is sent only when saving.
  if (request.save && !request.suggestedName.empty())
    g_variant_builder_add(&options, "{sv}", "current_name", g_variant_new_string(request.suggestedName.c_str()));
  g_variant_unref(filter);
  // The result is floating and is consumed by the call's "@a{sv}" argument.
  return g_variant_builder_end(&options);
}

// A private session-bus connection released when Run returns; null when there is no session bus
// address or the connection fails.
ConnectionPtr SessionConnection() {
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (error) g_error_free(error);
  if (!address) return nullptr;
  ConnectionPtr connection(g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr));
  g_free(address);
  return connection;
}

}  // namespace

// Holds the GCancellable that Abandon cancels from any thread and that Run both passes to the
// portal call and watches in its loop. Nothing here resets it, so it stays cancelled after
// Abandon.
struct PortalFileChooser::Cancellable {
  Cancellable() : cancellable(g_cancellable_new()) {}
  ~Cancellable() { g_object_unref(cancellable); }
  GCancellable* cancellable;
};

PortalFileChooser::PortalFileChooser() : cancel_(std::make_unique<Cancellable>()) {}
PortalFileChooser::~PortalFileChooser() = default;

void PortalFileChooser::Abandon() { g_cancellable_cancel(cancel_->cancellable); }

namespace {

// Only wakes the blocked iteration; the loop condition then reads the cancelled flag.
gboolean OnAbandoned(GCancellable*, gpointer) { return G_SOURCE_REMOVE; }

}  // namespace

FileChoice PortalFileChooser::Run(const FileRequest& request) {
  FileChoice choice;
  ThreadContext context;
  ConnectionPtr connection = SessionConnection();
  if (!connection) return choice;
  // A bus that closes must not end the process.
  g_dbus_connection_set_exit_on_close(connection.get(), FALSE);

  // Process-wide counter, so successive or concurrent Runs use distinct tokens and therefore
  // distinct request paths.
  static std::atomic<unsigned> serial{0};
  const std::string token = "keystrel" + std::to_string(++serial);
  Answer answer;
  std::string path = RequestPath(connection.get(), token);
  // Subscribed before the call, so an answer that comes at once is not missed.
  guint subscription = g_dbus_connection_signal_subscribe(connection.get(), nullptr, kRequest, "Response",
                                                          path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                          OnResponse, &answer, nullptr);

  GError* error = nullptr;
  // Blocks until the portal returns the request handle, and the cancellable lets Abandon interrupt
  // this wait too. The user's choice comes later, through the Response signal.
  GVariant* reply = g_dbus_connection_call_sync(
      connection.get(), kPortal, kPortalPath, kChooser, request.save ? "SaveFile" : "OpenFile",
      g_variant_new("(ss@a{sv})", request.parentWindow.c_str(), request.title.c_str(), Options(request, token)),
      G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, cancel_->cancellable, &error);
  if (!reply) {
    // No portal, or one without a file chooser: the caller shows its own dialog.
    if (error) g_error_free(error);
    g_dbus_connection_signal_unsubscribe(connection.get(), subscription);
    // A failure caused by Abandon is reported as Cancelled; any other failure leaves NoPortal.
    if (g_cancellable_is_cancelled(cancel_->cancellable)) choice.outcome = FileChoice::Outcome::Cancelled;
    return choice;
  }
  const gchar* handle = nullptr;
  g_variant_get(reply, "(&o)", &handle);
  if (handle && path != handle) {
    // An older portal names the request itself.
    g_dbus_connection_signal_unsubscribe(connection.get(), subscription);
    path = handle;
    subscription = g_dbus_connection_signal_subscribe(connection.get(), nullptr, kRequest, "Response", path.c_str(),
                                                      nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnResponse, &answer,
                                                      nullptr);
  }
  g_variant_unref(reply);

  const guint watch = g_bus_watch_name_on_connection(connection.get(), kPortal, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                     nullptr, OnPortalGone, &answer, nullptr);
  // A cancellable source only wakes the loop; the flag is read after each turn.
  GSource* wake = g_cancellable_source_new(cancel_->cancellable);
  g_source_set_callback(wake, G_SOURCE_FUNC(OnAbandoned), nullptr, nullptr);
  g_source_attach(wake, context.Get());
  while (!answer.done && !g_cancellable_is_cancelled(cancel_->cancellable)) g_main_context_iteration(context.Get(), TRUE);
  g_source_destroy(wake);
  g_source_unref(wake);
  if (!answer.done) {
    // Abandoned with the dialog open: close it rather than leave it orphaned.
    GVariant* closed = g_dbus_connection_call_sync(connection.get(), kPortal, path.c_str(), kRequest, "Close", nullptr,
                                                   nullptr, G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
    if (closed) g_variant_unref(closed);
    // Code 1 with no path makes the outcome Cancelled.
    answer.response = 1;
    answer.path.clear();
  }
  g_bus_unwatch_name(watch);
  g_dbus_connection_signal_unsubscribe(connection.get(), subscription);

  // Chosen needs both code 0 and a local path. For example, code 0 with only a non-file URI gives
  // Cancelled.
  choice.outcome = answer.response == 0 && !answer.path.empty() ? FileChoice::Outcome::Chosen
                                                                : FileChoice::Outcome::Cancelled;
  choice.path = answer.path;
  return choice;
}

}  // namespace platform
