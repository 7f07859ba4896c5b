// The application in front under KDE Plasma (5 and 6, X11 or Wayland): a small
// KWin script, loaded through KWin's scripting interface on the session bus,
// calls our object at each activation with the window's class, name and
// desktop file. The script names our connection, so no bus name is owned.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/ActiveAppBus.h"

namespace platform {

namespace {

constexpr const char* kPath = "/io/keystrel/ActiveApp";
constexpr const char* kInterface = "io.keystrel.ActiveApp1";
constexpr const char* kIntrospection =
    "<node><interface name='io.keystrel.ActiveApp1'><method name='Activated'>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "</method></interface></node>";

// Plasma 6 names them window*, Plasma 5 client*; both report the same fields.
std::string ScriptText(const std::string& busName) {
  return "function report(w) {\n"
         "  callDBus('" + busName + "', '" + kPath + "', '" + kInterface + "', 'Activated',\n"
         "           w ? String(w.resourceClass || '') : '', w ? String(w.resourceName || '') : '',\n"
         "           w ? String(w.desktopFileName || '') : '');\n"
         "}\n"
         "if (workspace.windowActivated) workspace.windowActivated.connect(report);\n"
         "else workspace.clientActivated.connect(report);\n"
         "report(workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient);\n";
}

// Registers an object on its own bus connection, writes a script file and has KWin load and start
// it; the destructor undoes these steps in the reverse order, each only if it happened.
class KWinWatch final : public ActiveAppWatch {
 public:
  explicit KWinWatch(std::string folder) : folder_(std::move(folder)) {}
  ~KWinWatch() override {
    // Unloads only after loadScript succeeded; a failed unload call is dropped, and the object and
    // the file are still removed.
    if (loaded_)
      if (GVariant* r = bus_.Call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                                  g_variant_new("(s)", plugin_.c_str()), nullptr))
        g_variant_unref(r);
    if (object_) g_dbus_connection_unregister_object(bus_.Connection(), object_);
    if (!scriptPath_.empty()) std::remove(scriptPath_.c_str());
  }
  std::string Name() const override { return "KWin script"; }
  std::string Problem() const override { return problem_; }

  bool Start(Changed changed) override {
    report_.SetTarget(std::move(changed));
    if (!bus_.Connect()) return Fail("no session bus");
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    // Only method calls are handled; property reads and writes are left null, so the object offers
    // no properties.
    static const GDBusInterfaceVTable vtable = {OnCall, nullptr, nullptr, {}};
    // With the bus's context pushed as thread default, calls to the object are dispatched on that
    // context, the one bus_.Run serves, rather than on the caller's.
    g_main_context_push_thread_default(bus_.Context());
    object_ = g_dbus_connection_register_object(bus_.Connection(), kPath, node->interfaces[0], &vtable, this,
                                                nullptr, nullptr);
    g_main_context_pop_thread_default(bus_.Context());
    g_dbus_node_info_unref(node);
    if (!object_) return Fail("cannot offer our object on the session bus");
    // The process id in the plugin name lets two running copies of the program each load their own
    // script under their own name and file.
    plugin_ = "keystrel-active-app-" + std::to_string(::getpid());
    scriptPath_ = folder_ + "/" + plugin_ + ".js";
    // The script calls back by this connection's unique bus name, which is why no well-known name
    // has to be owned.
    std::ofstream(scriptPath_) << ScriptText(g_dbus_connection_get_unique_name(bus_.Connection()));
    std::string error;
    GVariant* id = bus_.Call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "loadScript",
                             g_variant_new("(ss)", scriptPath_.c_str(), plugin_.c_str()), "(i)", &error);
    if (!id) return Fail("KWin's scripting interface did not take the script: " + error);
    g_variant_unref(id);
    loaded_ = true;
    bus_.Run();  // the script's first report may come as soon as it starts
    // A failed start leaves loaded_ set, so the destructor still unloads the script that was
    // loaded.
    if (GVariant* r = bus_.Call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "start", nullptr, nullptr, &error))
      g_variant_unref(r);
    else
      return Fail("KWin did not start the script: " + error);
    return true;
  }

 private:
  bool Fail(std::string why) {
    problem_ = std::move(why);
    return false;
  }
  static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<KWinWatch*>(data);
    // Any other method or argument shape is ignored, but every call still gets an empty reply, so
    // no invocation is left unanswered.
    if (g_strcmp0(method, "Activated") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) {
      const gchar *cls = nullptr, *name = nullptr, *desktop = nullptr;
      g_variant_get(parameters, "(&s&s&s)", &cls, &name, &desktop);
      // The script sends class, name, desktop file; they are handed on as name, class, desktop,
      // the same order the GNOME watch gives instance, class, app.
      self->report_(ActiveAppBus::AppOf({name, cls, desktop}));
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  std::string folder_;
  ActiveAppBus bus_;
  guint object_ = 0;
  std::string plugin_, scriptPath_, problem_;
  bool loaded_ = false;
  ChangedOnly report_;  // reports come on the bus thread
};

}  // namespace

// KWin opens the script by the path written here, so scriptFolder must be a folder KWin can read
// from.
std::unique_ptr<ActiveAppWatch> MakeKWinActiveAppWatch(const std::string& scriptFolder) {
  return std::make_unique<KWinWatch>(scriptFolder);
}

}  // namespace platform
