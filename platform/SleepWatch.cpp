/*
 * Calls a callback after the computer wakes, from a thread that runs a GLib loop on a private
 * system-bus connection. Create connects and subscribes to logind's PrepareForSleep, passing the
 * State's callback as data, while the State's context is thread-default. It then starts the thread
 * that runs the loop. The destructor ends the loop and joins the thread before the State is
 * released.
 */
#include "platform/SleepWatch.h"

#include <gio/gio.h>

#include <atomic>

namespace platform {

namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManagerInterface = "org.freedesktop.login1.Manager";

}  // namespace

// Heap-allocated and owned by the watch; the signal handler and the thread use it by address, and
// the destructor joins before it is freed.
struct SleepWatch::State {
  // Unsubscribes before dropping the connection; the loop and context are released last.
  ~State() {
    if (connection) {
      if (subscription) g_dbus_connection_signal_unsubscribe(connection, subscription);
      g_object_unref(connection);
    }
    g_main_loop_unref(loop);
    g_main_context_unref(context);
  }
  std::function<void()> woke;
  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  GDBusConnection* connection = nullptr;
  guint subscription = 0;
};

namespace {

void OnPrepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                       gpointer data) {
  // The argument is true before sleeping and false after waking. Only false calls woke, and a
  // signal with other parameters is ignored.
  gboolean sleeping = TRUE;
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
  g_variant_get(parameters, "(b)", &sleeping);
  auto* woke = static_cast<std::function<void()>*>(data);
  if (!sleeping && *woke) (*woke)();
}

gboolean QuitLoop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

}  // namespace

std::unique_ptr<SleepWatch> SleepWatch::Create(std::function<void()> woke) {
  std::unique_ptr<SleepWatch> watch(new SleepWatch());
  watch->state_ = std::make_unique<State>();
  State& state = *watch->state_;
  state.woke = std::move(woke);

  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  if (address) {
    // A connection of our own, so that its signals arrive on our context.
    state.connection = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
  }
  if (error) g_error_free(error);
  // With no system bus or no connection, the half-made watch is destroyed and no thread is
  // started.
  if (!state.connection) return nullptr;

  // Subscribing while this context is thread-default makes the signal callbacks dispatch on it,
  // that is, on the watch's thread.
  g_main_context_push_thread_default(state.context);
  state.subscription = g_dbus_connection_signal_subscribe(state.connection, kLogind, kManagerInterface,
                                                          "PrepareForSleep", kManagerPath, nullptr,
                                                          G_DBUS_SIGNAL_FLAGS_NONE, OnPrepareForSleep,
                                                          &state.woke, nullptr);
  g_main_context_pop_thread_default(state.context);

  watch->thread_ = std::thread([&state] {
    g_main_context_push_thread_default(state.context);
    g_main_loop_run(state.loop);
    g_main_context_pop_thread_default(state.context);
  });
  return watch;
}

// Quit is queued as an idle source on the loop's context rather than called directly, so it still
// takes effect if the thread has not yet entered g_main_loop_run.
SleepWatch::~SleepWatch() {
  if (thread_.joinable()) {
    GSource* quit = g_idle_source_new();
    g_source_set_callback(quit, QuitLoop, state_->loop, nullptr);
    g_source_attach(quit, state_->context);
    g_source_unref(quit);
    thread_.join();
  }
}

}  // namespace platform
