/*
 * Probes desktop services for diagnostics: names on the D-Bus session bus, whether the login
 * session is local through logind on the system bus, and the PulseAudio server's default sink. The
 * bus probes share Connect and Call, which make blocking calls bounded by kBusTimeoutMs. The sound
 * probe runs its own main loop, where OnServer and OnSink update a shared SoundQuery. Its pending
 * count tells ReadSoundFacts when every reply has arrived.
 */
#include "platform/DesktopServices.h"

#include <gio/gio.h>
#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace platform {
namespace {

constexpr int kBusTimeoutMs = 1000;

struct UnrefObject {
  void operator()(gpointer p) const { g_object_unref(p); }
};
struct UnrefVariant {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using VariantPtr = std::unique_ptr<GVariant, UnrefVariant>;

VariantPtr Call(GDBusConnection* bus, const char* service, const char* path, const char* interface,
                const char* method, GVariant* args, const char* replyType) {
  // Errors are dropped: a failed call, a timeout or a reply of another type yields null.
  return VariantPtr(g_dbus_connection_call_sync(bus, service, path, interface, method, args,
                                                G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs,
                                                nullptr, nullptr));
}

std::unique_ptr<GDBusConnection, UnrefObject> Connect(GBusType type) {
  gchar* address = g_dbus_address_get_for_bus_sync(type, nullptr, nullptr);
  if (!address) return nullptr;
  // A new connection to the bus address rather than GLib's shared one, so it is owned by the
  // returned unique_ptr alone; MESSAGE_BUS_CONNECTION registers it with the bus.
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address, static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  // The address is freed whether or not the connection succeeded.
  g_free(address);
  return std::unique_ptr<GDBusConnection, UnrefObject>(bus);
}

}  // namespace

BusName SessionBusName(const std::string& name) {
  const auto bus = Connect(G_BUS_TYPE_SESSION);
  if (!bus) return BusName::NoBus;
  constexpr const char* kBus = "org.freedesktop.DBus";
  if (const auto owned = Call(bus.get(), kBus, "/org/freedesktop/DBus", kBus, "NameHasOwner",
                              g_variant_new("(s)", name.c_str()), "(b)")) {
    gboolean has = FALSE;
    g_variant_get(owned.get(), "(b)", &has);
    // A name that is both owned and activatable reports Owned.
    if (has) return BusName::Owned;
  }
  if (const auto names = Call(bus.get(), kBus, "/org/freedesktop/DBus", kBus, "ListActivatableNames", nullptr,
                              "(as)")) {
    GVariantIter* iter = nullptr;
    g_variant_get(names.get(), "(as)", &iter);
    const gchar* item = nullptr;
    bool found = false;
    while (g_variant_iter_loop(iter, "&s", &item)) found = found || name == item;
    g_variant_iter_free(iter);
    if (found) return BusName::Activatable;
  }
  return BusName::Absent;
}

int LocalSession() {
  const auto bus = Connect(G_BUS_TYPE_SYSTEM);
  constexpr const char* kLogin = "org.freedesktop.login1";
  if (bus) {
    const auto session = Call(bus.get(), kLogin, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                              "GetSessionByPID", g_variant_new("(u)", static_cast<guint32>(::getpid())), "(o)");
    if (session) {
      const gchar* path = nullptr;
      // The borrowed path stays valid while session lives, which covers the next call.
      g_variant_get(session.get(), "(&o)", &path);
      const auto remote = Call(bus.get(), kLogin, path, "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", "org.freedesktop.login1.Session", "Remote"), "(v)");
      if (remote) {
        GVariant* value = nullptr;
        g_variant_get(remote.get(), "(v)", &value);
        // A value that is not a boolean counts as local.
        const bool isRemote = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
        g_variant_unref(value);
        return isRemote ? 0 : 1;
      }
    }
  }
  // Without logind's word, a shell over SSH is still known to be remote.
  return std::getenv("SSH_CONNECTION") ? 0 : -1;
}

namespace {

struct SoundQuery {
  SoundFacts facts;
  int pending = 0;
};

void OnSink(pa_context*, const pa_sink_info* info, int eol, void* data) {
  auto* q = static_cast<SoundQuery*>(data);
  // A nonzero eol (end of the list or a failure) releases this lookup's share of pending.
  if (eol) {
    --q->pending;
    return;
  }
  if (info && info->monitor_source_name) q->facts.monitor = info->monitor_source_name;
}

void OnServer(pa_context* context, const pa_server_info* info, void* data) {
  auto* q = static_cast<SoundQuery*>(data);
  if (info) {
    q->facts.serverName = std::string(info->server_name ? info->server_name : "") + " " +
                          (info->server_version ? info->server_version : "");
    if (info->default_sink_name && *info->default_sink_name) {
      q->facts.defaultSink = info->default_sink_name;
      // Counting the sink lookup before the decrement below keeps pending above zero until
      // OnSink's end arrives. If the request cannot be made, that share is taken back.
      ++q->pending;
      pa_operation* op = pa_context_get_sink_info_by_name(context, info->default_sink_name, OnSink, q);
      if (op) pa_operation_unref(op);
      else --q->pending;
    }
  }
  // This reply's own share, set to 1 by ReadSoundFacts. With a sink lookup the count goes 1 to 2,
  // back to 1 here, then to 0 at OnSink's end.
  --q->pending;
}

}  // namespace

SoundFacts ReadSoundFacts() {
  SoundQuery query;
  std::unique_ptr<pa_mainloop, void (*)(pa_mainloop*)> loop(pa_mainloop_new(), pa_mainloop_free);
  if (!loop) return query.facts;
  std::unique_ptr<pa_context, void (*)(pa_context*)> context(
      pa_context_new(pa_mainloop_get_api(loop.get()), "keystrel doctor"), pa_context_unref);
  // With NOAUTOSPAWN, a missing server is reported rather than started.
  if (!context || pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
    return query.facts;
  // The whole exchange, connecting included, is bounded by two seconds. Each poll waits at most
  // 100 ms (the 100*1000 µs below), so the deadline is checked regularly.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  bool asked = false;
  while (std::chrono::steady_clock::now() < deadline) {
    const pa_context_state_t state = pa_context_get_state(context.get());
    // A failed or terminated context ends the wait with whatever facts have been gathered.
    if (!PA_CONTEXT_IS_GOOD(state)) break;
    if (state == PA_CONTEXT_READY && !asked) {
      asked = true;
      // server is set as soon as the context is ready, even if no server info arrives before the
      // deadline.
      query.facts.server = true;
      query.pending = 1;
      pa_operation* op = pa_context_get_server_info(context.get(), OnServer, &query);
      if (op) pa_operation_unref(op);
      else query.pending = 0;
    }
    if (asked && query.pending <= 0) break;
    pa_mainloop_prepare(loop.get(), 100 * 1000);
    pa_mainloop_poll(loop.get());
    pa_mainloop_dispatch(loop.get());
  }
  // Disconnects before the unique_ptrs unref the context and free the loop.
  pa_context_disconnect(context.get());
  return query.facts;
}

}  // namespace platform
