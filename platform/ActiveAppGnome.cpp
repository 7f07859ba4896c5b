// The application in front under GNOME Shell (X11 or Wayland): the Shell offers
// no interface for it, so a small extension shipped with the program reports
// each focus change as a signal on the session bus. The watch says when the
// extension is missing or not enabled, and how to enable it.
#include "platform/ActiveAppBus.h"

namespace platform {

namespace {

constexpr const char* kShell = "org.gnome.Shell";
constexpr const char* kPath = "/io/keystrel/FocusWatch";
constexpr const char* kInterface = "io.keystrel.FocusWatch1";

class GnomeWatch final : public ActiveAppWatch {
 public:
  ~GnomeWatch() override {
    if (subscription_) g_dbus_connection_signal_unsubscribe(bus_.Connection(), subscription_);
  }
  std::string Name() const override { return "GNOME Shell extension"; }
  std::string Problem() const override { return problem_; }

  bool Start(Changed changed) override {
    report_.SetTarget(std::move(changed));
    if (!bus_.Connect()) return Fail("no session bus");
    if (!ExtensionEnabled()) {
      return Fail(std::string("the GNOME Shell extension ") + kGnomeExtensionUuid +
                  " is not enabled; enable it with: gnome-extensions enable " + kGnomeExtensionUuid);
    }
    g_main_context_push_thread_default(bus_.Context());
    subscription_ = g_dbus_connection_signal_subscribe(bus_.Connection(), kShell, kInterface, "FocusChanged", kPath,
                                                       nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnSignal, this, nullptr);
    g_main_context_pop_thread_default(bus_.Context());
    std::string error;
    GVariant* now = bus_.Call(kShell, kPath, kInterface, "Current", nullptr, "(sss)", &error);
    if (!now) return Fail("the GNOME Shell extension did not answer: " + error);
    ReportVariant(now);
    g_variant_unref(now);
    bus_.Run();
    return true;
  }

 private:
  bool Fail(std::string why) {
    problem_ = std::move(why);
    return false;
  }
  // GNOME Shell's extension states: 1 is enabled (and running).
  bool ExtensionEnabled() {
    GVariant* info = bus_.Call(kShell, "/org/gnome/Shell", "org.gnome.Shell.Extensions", "GetExtensionInfo",
                               g_variant_new("(s)", kGnomeExtensionUuid), "(a{sv})");
    if (!info) return false;
    GVariant* dict = g_variant_get_child_value(info, 0);
    double state = 0;
    const bool known = g_variant_lookup(dict, "state", "d", &state);
    g_variant_unref(dict);
    g_variant_unref(info);
    return known && state == 1.0;
  }
  static void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                       gpointer data) {
    static_cast<GnomeWatch*>(data)->ReportVariant(parameters);
  }
  void ReportVariant(GVariant* parameters) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) return;
    const gchar *cls = nullptr, *instance = nullptr, *app = nullptr;
    g_variant_get(parameters, "(&s&s&s)", &cls, &instance, &app);
    report_(ActiveAppBus::AppOf({instance, cls, app}));
  }

  ActiveAppBus bus_;
  guint subscription_ = 0;
  std::string problem_;
  ChangedOnly report_;
};

}  // namespace

std::unique_ptr<ActiveAppWatch> MakeGnomeActiveAppWatch() { return std::make_unique<GnomeWatch>(); }

}  // namespace platform
