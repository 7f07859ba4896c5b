// A private D-Bus session bus for one test (its own dbus-daemon, ended with
// the object), a stand-in StatusNotifierWatcher, and a plain client.
#pragma once

#include <gio/gio.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace bustest {

class PrivateBus {
 public:
  PrivateBus() {
    std::FILE* out = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (!out) return;
    char line[512] = {};
    if (std::fgets(line, sizeof line, out)) address_ = Trim(line);
    if (std::fgets(line, sizeof line, out)) pid_ = std::atoi(line);
    ::pclose(out);
  }
  ~PrivateBus() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  bool Ok() const { return !address_.empty() && pid_ > 0; }
  const std::string& Address() const { return address_; }

 private:
  static std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }
  std::string address_;
  int pid_ = 0;
};

struct ConnectionUnref {
  void operator()(GDBusConnection* c) const {
    g_dbus_connection_close_sync(c, nullptr, nullptr);
    g_object_unref(c);
  }
};
using Connection = std::unique_ptr<GDBusConnection, ConnectionUnref>;

inline Connection Connect(const std::string& address) {
  return Connection(g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr));
}

// Calls a method and returns the reply (null on error); the caller unrefs it.
inline GVariant* Call(GDBusConnection* c, const std::string& name, const char* path, const char* iface,
                      const char* method, GVariant* params, const char* replyType = nullptr) {
  return g_dbus_connection_call_sync(c, name.c_str(), path, iface, method, params,
                                     replyType ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NONE, 2000,
                                     nullptr, nullptr);
}

// Objects served on a bus from a thread of its own, with its own main
// context: their interfaces (introspection XML) and paths, and the well-known
// name the service asks for. A derived class calls Start at the end of its constructor and
// Stop first in its destructor, so calls never meet a half-made object.
class BusService {
 public:
  virtual ~BusService() = default;
  bool Owned() const { return owned_; }

 protected:
  struct Object {
    const char* xml;
    const char* path;
  };
  void Start(const std::string& address, const char* xml, const char* path, const char* name) {
    Start(address, {{xml, path}}, name);
  }
  void Start(const std::string& address, std::vector<Object> objects, const char* name) {
    thread_ = std::thread([=, this] { Run(address, objects, name); });
    while (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  void Stop() {
    if (!thread_.joinable()) return;
    GSource* quit = g_idle_source_new();
    g_source_set_callback(
        quit, [](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_, nullptr);
    g_source_attach(quit, context_);
    g_source_unref(quit);
    thread_.join();
  }
  // A method call on an object (the service's thread).
  virtual void OnCall(GDBusConnection* c, const gchar* sender, const gchar* method, GVariant* params,
                      GDBusMethodInvocation* invocation) = 0;
  // The connection the service owns its name on (null before Start or after Stop).
  GDBusConnection* ServiceConnection() const { return connection_; }

 private:
  void Run(const std::string& address, const std::vector<Object>& objects, const char* name) {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    g_main_context_push_thread_default(context_);
    Connection c = Connect(address);
    connection_ = c.get();
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*, const gchar* method,
           GVariant* params, GDBusMethodInvocation* invocation, gpointer self) {
          static_cast<BusService*>(self)->OnCall(connection, sender, method, params, invocation);
        },
        nullptr, nullptr, {}};
    std::vector<std::pair<guint, GDBusNodeInfo*>> registered;
    if (c) {
      for (const Object& o : objects) {
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(o.xml, nullptr);
        registered.push_back(
            {g_dbus_connection_register_object(c.get(), o.path, info->interfaces[0], &vtable, this, nullptr, nullptr),
             info});
      }
      GVariant* r = Call(c.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "RequestName", g_variant_new("(su)", name, 4u), "(u)");
      if (r) {
        guint32 code = 0;
        g_variant_get(r, "(u)", &code);
        owned_ = code == 1;
        g_variant_unref(r);
      }
    }
    ready_ = true;
    g_main_loop_run(loop_);
    for (auto [object, info] : registered) {
      g_dbus_connection_unregister_object(c.get(), object);
      g_dbus_node_info_unref(info);
    }
    connection_ = nullptr;
    c.reset();
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_pop_thread_default(context_);
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }

  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::atomic<GDBusConnection*> connection_{nullptr};
  std::atomic<bool> ready_{false};
  std::atomic<bool> owned_{false};
  std::thread thread_;
};

// Owns org.kde.StatusNotifierWatcher on the bus and records registrations.
class FakeWatcher final : public BusService {
 public:
  explicit FakeWatcher(const std::string& address) {
    Start(address,
          "<node><interface name='org.kde.StatusNotifierWatcher'>"
          "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
          "</interface></node>",
          "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher");
  }
  ~FakeWatcher() override { Stop(); }
  int Registrations() const { return registrations_; }

 private:
  void OnCall(GDBusConnection*, const gchar*, const gchar*, GVariant*, GDBusMethodInvocation* invocation) override {
    ++registrations_;
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  std::atomic<int> registrations_{0};
};

}  // namespace bustest
