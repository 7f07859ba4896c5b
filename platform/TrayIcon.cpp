/*
 * Publishes a tray icon as a StatusNotifierItem with an exported menu on a private session-bus
 * connection, served by its own thread. Create builds the State, starts Run and waits until Run
 * reports whether the item and menu objects were registered. Run owns a per-process well-known
 * name and watches the StatusNotifierWatcher. It registers the item's unique name each time the
 * watcher appears and keeps the hasHost flag in step. It serves property reads and Activate calls
 * until the destructor queues a quit on its loop.
 */
#include "platform/TrayIcon.h"

#include <gio/gio.h>
#include <unistd.h>

#include <cstring>

#include "platform/TrayMenu.h"

namespace platform {
namespace {

// Introspection data for the item object; it holds one interface, which Run takes as
// interfaces[0].
constexpr const char* kItemXml =
    "<node><interface name='org.kde.StatusNotifierItem'>"
    "<method name='ContextMenu'><arg type='i' direction='in'/><arg type='i' direction='in'/></method>"
    "<method name='Activate'><arg type='i' direction='in'/><arg type='i' direction='in'/></method>"
    "<method name='SecondaryActivate'><arg type='i' direction='in'/><arg type='i' direction='in'/></method>"
    "<method name='Scroll'><arg type='i' direction='in'/><arg type='s' direction='in'/></method>"
    "<signal name='NewTitle'/><signal name='NewIcon'/><signal name='NewToolTip'/>"
    "<signal name='NewStatus'><arg type='s'/></signal>"
    "<property name='Category' type='s' access='read'/>"
    "<property name='Id' type='s' access='read'/>"
    "<property name='Title' type='s' access='read'/>"
    "<property name='Status' type='s' access='read'/>"
    "<property name='WindowId' type='i' access='read'/>"
    "<property name='IconName' type='s' access='read'/>"
    "<property name='IconPixmap' type='a(iiay)' access='read'/>"
    "<property name='ToolTip' type='(sa(iiay)ss)' access='read'/>"
    "<property name='ItemIsMenu' type='b' access='read'/>"
    "<property name='Menu' type='o' access='read'/>"
    "</interface></node>";

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// Deleter that frees through the given GLib function and tolerates null.
template <typename T, void (*Free)(T*)>
struct GFree {
  void operator()(T* p) const {
    if (p) Free(p);
  }
};
using ContextPtr = std::unique_ptr<GMainContext, GFree<GMainContext, g_main_context_unref>>;
using LoopPtr = std::unique_ptr<GMainLoop, GFree<GMainLoop, g_main_loop_unref>>;
// Adapter giving g_object_unref the typed signature GFree needs.
void UnrefObject(GDBusConnection* c) { g_object_unref(c); }
using ConnectionPtr = std::unique_ptr<GDBusConnection, GFree<GDBusConnection, UnrefObject>>;
using NodeInfoPtr = std::unique_ptr<GDBusNodeInfo, GFree<GDBusNodeInfo, g_dbus_node_info_unref>>;

}  // namespace

// Kept on the heap behind the icon so its address, which the D-Bus callbacks receive as data,
// stays fixed while Run's thread uses it until the destructor's join.
struct TrayIcon::State {
  TrayIconSpec spec;
  TrayIconCallbacks callbacks;
  std::unique_ptr<TrayMenu> menu;
  ContextPtr context{g_main_context_new()};
  LoopPtr loop{g_main_loop_new(context.get(), FALSE)};
  ConnectionPtr connection;
  // Points at the owning icon's flag; written only from Run's thread.
  std::atomic<bool>* hasHost = nullptr;
  std::string busName;  // written before Create returns, read-only afterwards
  // Zero means not registered or not owned.
  guint itemId = 0, menuId = 0, ownerId = 0, watchId = 0;
};

namespace {

GVariant* IconPixmaps(const TrayIconSpec& spec) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(iiay)"));
  // The product is taken in size_t so large dimensions do not overflow int.
  const size_t count = static_cast<size_t>(spec.width) * static_cast<size_t>(spec.height);
  // Pixels are sent only when the vector matches width times height exactly; otherwise the
  // property is an empty list.
  if (count > 0 && spec.argb.size() == count) {
    // The item's pixels are ARGB32 in network byte order.
    std::vector<guint8> bytes;
    bytes.reserve(count * 4);
    for (std::uint32_t p : spec.argb) {
      // Example: 0x80FF2010 becomes the bytes 80 FF 20 10, alpha first.
      bytes.push_back(static_cast<guint8>(p >> 24));
      bytes.push_back(static_cast<guint8>(p >> 16));
      bytes.push_back(static_cast<guint8>(p >> 8));
      bytes.push_back(static_cast<guint8>(p));
    }
    GVariant* data = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1);
    g_variant_builder_add(&list, "(ii@ay)", spec.width, spec.height, data);
  }
  return g_variant_builder_end(&list);
}

// Every method gets an empty reply; only Activate, with a callback set, does anything.
void CallItemMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                    GDBusMethodInvocation* invocation, gpointer data) {
  auto* state = static_cast<TrayIcon::State*>(data);
  if (std::strcmp(method, "Activate") == 0 && state->callbacks.activate) state->callbacks.activate();
  // ContextMenu: the host shows the exported menu itself; Scroll and the
  // secondary activation mean nothing here.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

// Most properties are constants. Id, Title, IconPixmap and the tooltip's title come from the spec,
// and an unknown name gives null.
GVariant* GetItemProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**,
                          gpointer data) {
  const auto* state = static_cast<TrayIcon::State*>(data);
  const TrayIconSpec& spec = state->spec;
  if (std::strcmp(name, "Category") == 0) return g_variant_new_string("ApplicationStatus");
  if (std::strcmp(name, "Id") == 0) return g_variant_new_string(spec.id.c_str());
  if (std::strcmp(name, "Title") == 0) return g_variant_new_string(spec.title.c_str());
  if (std::strcmp(name, "Status") == 0) return g_variant_new_string("Active");
  if (std::strcmp(name, "WindowId") == 0) return g_variant_new_int32(0);
  if (std::strcmp(name, "IconName") == 0) return g_variant_new_string("");
  if (std::strcmp(name, "IconPixmap") == 0) return IconPixmaps(spec);
  // The tooltip has no icon name and no pixmaps, uses the spec's title as its heading and has an
  // empty body.
  if (std::strcmp(name, "ToolTip") == 0)
    return g_variant_new("(s@a(iiay)ss)", "", g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0),
                         spec.title.c_str(), "");
  if (std::strcmp(name, "ItemIsMenu") == 0) return g_variant_new_boolean(FALSE);
  if (std::strcmp(name, "Menu") == 0) return g_variant_new_object_path(TrayIcon::kMenuPath);
  return nullptr;
}

const GDBusInterfaceVTable kItemVTable = {CallItemMethod, GetItemProperty, nullptr, {}};

// hasHost becomes true only when the watcher accepted the registration; any error clears it.
void OnRegistered(GObject* source, GAsyncResult* result, gpointer data) {
  auto* state = static_cast<TrayIcon::State*>(data);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply) g_variant_unref(reply);
  if (error) g_error_free(error);
  state->hasHost->store(reply != nullptr);
}

// Runs each time the watcher appears, including when it is already present as the watch starts, so
// the item is registered again after the watcher restarts.
void OnWatcherAppeared(GDBusConnection* connection, const gchar*, const gchar*, gpointer data) {
  auto* state = static_cast<TrayIcon::State*>(data);
  // The call ends before the state does: the loop that serves it is the one
  // whose end precedes the state's destruction.
  g_dbus_connection_call(connection, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                         g_variant_new("(s)", state->busName.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                         OnRegistered, state);
}

void OnWatcherVanished(GDBusConnection*, const gchar*, gpointer data) {
  static_cast<TrayIcon::State*>(data)->hasHost->store(false);
}

gboolean QuitLoop(gpointer data) {
  g_main_loop_quit(static_cast<GMainLoop*>(data));
  return G_SOURCE_REMOVE;
}

}  // namespace

std::unique_ptr<TrayIcon> TrayIcon::Create(TrayIconSpec spec, TrayIconCallbacks callbacks) {
  std::unique_ptr<TrayIcon> icon(new TrayIcon());
  icon->state_ = std::make_unique<State>();
  State& state = *icon->state_;
  // The menu is built from spec.menu before spec is moved into the State.
  state.menu = std::make_unique<TrayMenu>(spec.menu, callbacks.menuItem);
  state.spec = std::move(spec);
  state.callbacks = std::move(callbacks);
  state.hasHost = &icon->hasHost_;

  // 1: serving, -1: no bus.
  auto ready = std::make_shared<std::atomic<int>>(0);
  icon->thread_ = std::thread([raw = icon.get(), ready] { raw->Run(ready); });
  // Run reports through `ready`; wait for it without spinning.
  while (ready->load() == 0) ready->wait(0);
  if (ready->load() < 0) {
    // Run has already popped its context and returned, so the join ends at once and the icon is
    // destroyed with no thread running.
    icon->thread_.join();
    return nullptr;
  }
  return icon;
}

void TrayIcon::Run(std::shared_ptr<std::atomic<int>> ready) {
  State& state = *state_;
  GMainContext* context = state.context.get();
  // Made thread-default before the connection is created and the objects are registered, so their
  // callbacks and replies are dispatched by this thread's loop.
  g_main_context_push_thread_default(context);
  auto report = [&](int value) {
    ready->store(value);
    ready->notify_all();
  };

  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (address) {
    state.connection.reset(g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error));
    g_free(address);
  }
  if (error) g_error_free(error);
  GDBusConnection* connection = state.connection.get();
  NodeInfoPtr info(g_dbus_node_info_new_for_xml(kItemXml, nullptr));
  if (connection && info) {
    state.itemId = g_dbus_connection_register_object(connection, kItemPath, info->interfaces[0], &kItemVTable,
                                                     &state, nullptr, nullptr);
    state.menuId = state.menu->Export(connection, kMenuPath);
  }
  // Any failed step undoes the registrations that succeeded and drops the connection before
  // reporting -1.
  if (!connection || state.itemId == 0 || state.menuId == 0) {
    if (connection) {
      if (state.itemId) g_dbus_connection_unregister_object(connection, state.itemId);
      if (state.menuId) g_dbus_connection_unregister_object(connection, state.menuId);
    }
    state.connection.reset();
    g_main_context_pop_thread_default(context);
    report(-1);
    return;
  }
  // Stored before report(1), so BusName can read it afterwards without locking.
  state.busName = g_dbus_connection_get_unique_name(connection);
  // Example: process 4242 asks for org.kde.StatusNotifierItem-4242-1.
  const std::string wellKnown = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
  state.ownerId = g_bus_own_name_on_connection(connection, wellKnown.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                               nullptr, nullptr, nullptr, nullptr);
  state.watchId = g_bus_watch_name_on_connection(connection, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                 OnWatcherAppeared, OnWatcherVanished, &state, nullptr);
  report(1);

  g_main_loop_run(state.loop.get());

  // Teardown once the loop has ended: stop watching and owning, remove both objects, flush queued
  // messages, then close the connection.
  g_bus_unwatch_name(state.watchId);
  g_bus_unown_name(state.ownerId);
  g_dbus_connection_unregister_object(connection, state.itemId);
  g_dbus_connection_unregister_object(connection, state.menuId);
  g_dbus_connection_flush_sync(connection, nullptr, nullptr);
  g_dbus_connection_close_sync(connection, nullptr, nullptr);
  // Pending replies (a registration still in flight) are finished here, on
  // this thread, before the state goes.
  while (g_main_context_iteration(context, FALSE)) {
  }
  state.connection.reset();
  g_main_context_pop_thread_default(context);
}

// Quit is queued on the loop's context, so it also takes effect if Run has not yet entered the
// loop.
TrayIcon::~TrayIcon() {
  if (thread_.joinable()) {
    GSource* quit = g_idle_source_new();
    g_source_set_callback(quit, QuitLoop, state_->loop.get(), nullptr);
    g_source_attach(quit, state_->context.get());
    g_source_unref(quit);
    thread_.join();
  }
}

// Empty without a State; otherwise this is the unique name that Run set before Create returned.
std::string TrayIcon::BusName() const { return state_ ? state_->busName : std::string(); }

}  // namespace platform
