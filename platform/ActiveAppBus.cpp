/*
 * Owns a private GLib main context and loop, plus a session-bus connection created while that
 * context is thread-default, so the connection's messages dispatch only on that loop. Connect and
 * Call do setup work before Run. Run then starts the loop on its own thread, and it keeps running
 * until the destructor posts a quit to the context and joins.
 */
#include "platform/ActiveAppBus.h"

namespace platform {

// The loop runs the private context, not the global default one, so it dispatches only sources
// attached there.
ActiveAppBus::ActiveAppBus() : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {}

namespace {
gboolean QuitLoop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}
}  // namespace

ActiveAppBus::~ActiveAppBus() {
  if (thread_.joinable()) {
    // The quit is posted as an idle source on the loop's own context, so g_main_loop_quit runs on
    // the loop thread. The join waits for that before the connection, loop and context are
    // released.
    GSource* quit = g_idle_source_new();
    g_source_set_callback(quit, QuitLoop, loop_, nullptr);
    g_source_attach(quit, context_);
    g_source_unref(quit);
    thread_.join();
  }
  if (connection_) g_object_unref(connection_);
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

bool ActiveAppBus::Connect() {
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (address) {
    // Our own connection, so that its messages arrive on our context.
    g_main_context_push_thread_default(context_);
    connection_ = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_main_context_pop_thread_default(context_);
    g_free(address);
  }
  // The error text is discarded, so a false return is the only sign of failure.
  if (error) g_error_free(error);
  return connection_ != nullptr;
}

GVariant* ActiveAppBus::Call(const char* service, const char* path, const char* interface, const char* method,
                             GVariant* parameters, const char* replyType, std::string* error) {
  GError* failure = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(connection_, service, path, interface, method, parameters,
                                                replyType ? G_VARIANT_TYPE(replyType) : nullptr,
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, 3000, nullptr, &failure);
  if (failure) {
    if (error) *error = failure->message;
    g_error_free(failure);
  }
  return reply;
}

void ActiveAppBus::Run() {
  thread_ = std::thread([this] {
    g_main_context_push_thread_default(context_);
    g_main_loop_run(loop_);
    g_main_context_pop_thread_default(context_);
  });
}

ActiveApp ActiveAppBus::AppOf(const std::vector<std::string>& names) {
  ActiveApp app;
  for (const std::string& name : names) {
    // Drops empty names and repeats while keeping first-seen order: {"a", "", "a", "b"} gives
    // {"a", "b"}.
    bool known = name.empty();
    for (const std::string& n : app.names) known |= n == name;
    if (!known) app.names.push_back(name);
  }
  return app;
}

}  // namespace platform
