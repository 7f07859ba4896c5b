// The KDE and GNOME watches against stand-ins on a private session bus that
// speak KWin's scripting interface and the Shell extension's calls and signal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>

#include "platform/ActiveAppWatch.h"
#include "support/PrivateBus.h"
#include "support/TempFolder.h"

namespace {

using platform::ActiveApp;

// What a watch reported, for the test thread to wait on.
class Reports {
 public:
  // The callback runs on the watch's thread, so each report is appended under the mutex.
  platform::ActiveAppWatch::Changed Sink() {
    return [this](const ActiveApp& app) {
      std::lock_guard lock(mutex_);
      apps_.push_back(app);
    };
  }
  // Waits until `count` reports came; the last one.
  std::optional<ActiveApp> Nth(size_t count) {
    // Polls up to 300 times at 10 ms, about 3 seconds, and gives nullopt if fewer than `count`
    // reports came. `count` counts from 1, so Nth(1) is the first report.
    for (int i = 0; i < 300; ++i) {
      {
        std::lock_guard lock(mutex_);
        if (apps_.size() >= count) return apps_[count - 1];
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }

 private:
  // Guards apps_ between the watch's thread and the test thread.
  std::mutex mutex_;
  std::vector<ActiveApp> apps_;
};

// KWin's scripting interface: takes the script, "runs" it on start by doing
// what it says (calling the program's object), and unloads it.
class StandInKWin final : public bustest::BusService {
 public:
  // Owns org.kde.KWin on the private bus and serves the scripting methods at /Scripting.
  explicit StandInKWin(const std::string& address) {
    Start(address,
          "<node><interface name='org.kde.kwin.Scripting'>"
          "<method name='loadScript'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
          "<arg type='i' direction='out'/></method>"
          "<method name='start'/>"
          "<method name='unloadScript'><arg type='s' direction='in'/><arg type='b' direction='out'/></method>"
          "</interface></node>",
          "/Scripting", "org.kde.KWin");
  }
  ~StandInKWin() override { Stop(); }

  // The script's callDBus, as KWin makes it when a window is activated.
  void Activate(const std::string& cls, const std::string& name, const std::string& desktop) {
    // The destination is copied under the lock so the bus call is made without holding it. It
    // stays empty until a script naming a callDBus target was loaded.
    std::string destination;
    {
      std::lock_guard lock(mutex_);
      destination = destination_;
    }
    // The reply, if any, is dropped; a failed call only shows as a missing report.
    GVariant* r = bustest::Call(ServiceConnection(), destination, "/io/keystrel/ActiveApp", "io.keystrel.ActiveApp1",
                                "Activated", g_variant_new("(sss)", cls.c_str(), name.c_str(), desktop.c_str()));
    if (r) g_variant_unref(r);
  }
  std::string Script() {
    std::lock_guard lock(mutex_);
    return script_;
  }
  std::string ScriptPath() {
    std::lock_guard lock(mutex_);
    return path_;
  }
  std::vector<std::string> Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  // Each method name is recorded in call order. loadScript reads the script from the path it was
  // given, so the watch must have written the file before the call. The first quoted callDBus bus
  // name becomes the target for Activate, and the script id 7 is returned. unloadScript answers
  // true, and start answers with nothing.
  void OnCall(GDBusConnection*, const gchar*, const gchar* method, GVariant* params,
              GDBusMethodInvocation* invocation) override {
    std::lock_guard lock(mutex_);
    calls_.push_back(method);
    if (g_strcmp0(method, "loadScript") == 0) {
      const gchar *path = nullptr, *plugin = nullptr;
      g_variant_get(params, "(&s&s)", &path, &plugin);
      path_ = path;
      std::ifstream in(path);
      std::stringstream text;
      text << in.rdbuf();
      script_ = text.str();
      std::smatch m;
      if (std::regex_search(script_, m, std::regex("callDBus\\('([^']+)'"))) destination_ = m[1];
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(i)", 7));
    } else if (g_strcmp0(method, "unloadScript") == 0) {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", TRUE));
    } else {
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  std::mutex mutex_;
  std::string script_, path_, destination_;
  std::vector<std::string> calls_;
};

// GNOME Shell with (or without) the extension: its state, its Current and its signal.
class StandInShell final : public bustest::BusService {
 public:
  // A state of 0 or below leaves "state" out of GetExtensionInfo's answer, which the tests treat
  // as not installed. The tests use 2.0 as disabled and 1.0 as enabled.
  StandInShell(const std::string& address, double state) : state_(state) {
    Start(address,
          {{"<node><interface name='org.gnome.Shell.Extensions'><method name='GetExtensionInfo'>"
            "<arg type='s' direction='in'/><arg type='a{sv}' direction='out'/></method></interface></node>",
            "/org/gnome/Shell"},
           {"<node><interface name='io.keystrel.FocusWatch1'><method name='Current'><arg type='s' direction='out'/>"
            "<arg type='s' direction='out'/><arg type='s' direction='out'/></method></interface></node>",
            "/io/keystrel/FocusWatch"}},
          "org.gnome.Shell");
  }
  ~StandInShell() override { Stop(); }
  void Focus(const char* cls, const char* instance, const char* app) {
    // A null destination broadcasts the signal. The flush makes it leave before Focus returns, so
    // the test can wait for the report right away.
    g_dbus_connection_emit_signal(ServiceConnection(), nullptr, "/io/keystrel/FocusWatch", "io.keystrel.FocusWatch1",
                                  "FocusChanged", g_variant_new("(sss)", cls, instance, app), nullptr);
    g_dbus_connection_flush_sync(ServiceConnection(), nullptr, nullptr);
  }
  std::string AskedUuid() {
    std::lock_guard lock(mutex_);
    return askedUuid_;
  }

 private:
  void OnCall(GDBusConnection*, const gchar*, const gchar* method, GVariant* params,
              GDBusMethodInvocation* invocation) override {
    if (g_strcmp0(method, "GetExtensionInfo") == 0) {
      const gchar* uuid = nullptr;
      g_variant_get(params, "(&s)", &uuid);
      std::lock_guard lock(mutex_);
      askedUuid_ = uuid;
      GVariantBuilder info;
      g_variant_builder_init(&info, G_VARIANT_TYPE("a{sv}"));
      if (state_ > 0) g_variant_builder_add(&info, "{sv}", "state", g_variant_new_double(state_));
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{sv})", &info));
    } else {
      // Current, the only other method, always answers this fixed class, instance and app.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(sss)", "Org.gnome.Nautilus",
                                                                      "org.gnome.Nautilus", "org.gnome.Nautilus"));
    }
  }
  double state_;
  std::mutex mutex_;
  std::string askedUuid_;
};

// Skips when no dbus-daemon can be run; otherwise the session bus address points at the private
// bus for the whole test. The folder holds the files a watch writes.
class DesktopWatches : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!bus_.Ok()) GTEST_SKIP() << "no dbus-daemon";
    env_.Set("DBUS_SESSION_BUS_ADDRESS", bus_.Address());
  }
  bustest::PrivateBus bus_;
  testsupport::ScopedEnv env_;
  testsupport::TempFolder folder_;
};

}  // namespace

TEST_F(DesktopWatches, KWinRunsTheScriptThatReportsEachActivationAndUnloadsItAtTheEnd) {
  StandInKWin kwin(bus_.Address());
  ASSERT_TRUE(kwin.Owned());
  Reports reports;
  std::string scriptPath;
  {
    auto watch = platform::MakeKWinActiveAppWatch(folder_.path());
    ASSERT_TRUE(watch->Start(reports.Sink())) << watch->Problem();
    EXPECT_EQ(watch->Name(), "KWin script");
    const std::string script = kwin.Script();
    EXPECT_NE(script.find("workspace.windowActivated"), std::string::npos);  // Plasma 6
    EXPECT_NE(script.find("workspace.clientActivated"), std::string::npos);  // Plasma 5
    scriptPath = kwin.ScriptPath();
    // rfind at position 0 tests whether the script path starts with the folder given to the watch.
    EXPECT_EQ(scriptPath.rfind(folder_.path(), 0), 0u);
    kwin.Activate("Gimp", "gimp-2.10", "org.gimp.GIMP");
    auto first = reports.Nth(1);
    ASSERT_TRUE(first);
    // The names come in the order instance, class, desktop name, not the order Activate takes
    // them.
    EXPECT_EQ(first->names, (std::vector<std::string>{"gimp-2.10", "Gimp", "org.gimp.GIMP"}));
    kwin.Activate("Gimp", "gimp-2.10", "org.gimp.GIMP");  // the same again is no change
    kwin.Activate("", "", "");                            // no window in front
    // The repeated activation made no report, so the second report is the empty one for no window
    // in front.
    auto second = reports.Nth(2);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->names.empty());
  }
  const auto calls = kwin.Calls();
  // Exactly these calls, in this order: load, start, then unload at shutdown.
  EXPECT_EQ(calls, (std::vector<std::string>{"loadScript", "start", "unloadScript"}));
  // The watch removed its script file after unloading.
  EXPECT_FALSE(std::filesystem::exists(scriptPath));
}

TEST_F(DesktopWatches, WithoutKWinTheWatchSaysWhy) {
  auto watch = platform::MakeKWinActiveAppWatch(folder_.path());
  EXPECT_FALSE(watch->Start([](const ActiveApp&) {}));
  EXPECT_NE(watch->Problem().find("KWin"), std::string::npos) << watch->Problem();
}

TEST_F(DesktopWatches, GnomeNeedsTheExtensionEnabledAndSaysHowToEnableIt) {
  for (double state : {0.0, 2.0}) {  // not installed, disabled
    // A fresh Shell per state, so each run sees only its own GetExtensionInfo answer.
    StandInShell shell(bus_.Address(), state);
    auto watch = platform::MakeGnomeActiveAppWatch();
    EXPECT_FALSE(watch->Start([](const ActiveApp&) {}));
    EXPECT_NE(watch->Problem().find("gnome-extensions enable keystrel-focus@keystrel.io"), std::string::npos)
        << watch->Problem();
    // The watch asked about the extension under exactly this UUID.
    EXPECT_EQ(shell.AskedUuid(), "keystrel-focus@keystrel.io");
  }
}

TEST_F(DesktopWatches, GnomeReportsTheFocusNowAndEachSignalOfTheExtension) {
  StandInShell shell(bus_.Address(), 1.0);
  Reports reports;
  auto watch = platform::MakeGnomeActiveAppWatch();
  ASSERT_TRUE(watch->Start(reports.Sink())) << watch->Problem();
  auto now = reports.Nth(1);
  ASSERT_TRUE(now);
  // Instance and app are both "org.gnome.Nautilus" and appear once; the class differs only in case
  // and is kept. So duplicates are dropped only when they match exactly.
  EXPECT_EQ(now->names, (std::vector<std::string>{"org.gnome.Nautilus", "Org.gnome.Nautilus"}));
  shell.Focus("firefox", "Navigator", "firefox-esr");
  auto next = reports.Nth(2);
  ASSERT_TRUE(next);
  // Order for a signal is instance, class, then app.
  EXPECT_EQ(next->names, (std::vector<std::string>{"Navigator", "firefox", "firefox-esr"}));
}
