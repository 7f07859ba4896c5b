// Keyboards forget their lighting over a suspend and a replug: the active mode
// goes out again once, through the worker, with nothing shown on screen.
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "support/PrivateBus.h"
#include "SimLog.h"

using namespace controllertest;
namespace win = korinui::win;

namespace {

const SimulatedKeyboardSpec kOrva100{0x24AE, 0x4076, DeviceFamily::First};

// SetLightMode reports in the log so far.
size_t LightSends(const std::string& log) {
  size_t n = 0;
  for (const std::string& line : LogLines(log, "feature"))
    if (line.rfind("07 FF FF", 0) == 0) ++n;
  return n;
}

class KeyboardRestore : public ControllerTest {
 protected:
  // Settles, then waits a little longer so that a second send would show.
  size_t SendsAfter(size_t before, size_t want) {
    PumpUntil([&] { return LightSends(LogPath()) >= before + want; }, 3000);
    Settle();
    win::PumpFor(300);
    return LightSends(LogPath()) - before;
  }
};

TEST_F(KeyboardRestore, WakingFromSleepSendsTheLightingOnce) {
  bustest::PrivateBus systemBus;
  if (!systemBus.Ok()) GTEST_SKIP() << "no dbus-daemon";
  env_.Set("DBUS_SYSTEM_BUS_ADDRESS", systemBus.Address());
  bus_->Attach(kOrva100);
  OpenWindow();
  ASSERT_NE(dlg_->currentDeviceType_.load(), 0);

  // logind's stand-in owns its name and announces the sleep, then the wake.
  bustest::Connection logind = bustest::Connect(systemBus.Address());
  ASSERT_TRUE(logind);
  GVariant* owned = g_dbus_connection_call_sync(logind.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName",
                                                g_variant_new("(su)", "org.freedesktop.login1", 0u), nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  ASSERT_NE(owned, nullptr);
  g_variant_unref(owned);
  auto announce = [&](bool sleeping) {
    g_dbus_connection_emit_signal(logind.get(), nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                  "PrepareForSleep", g_variant_new("(b)", sleeping ? TRUE : FALSE), nullptr);
    g_dbus_connection_flush_sync(logind.get(), nullptr, nullptr);
  };

  const size_t before = LightSends(LogPath());
  announce(true);
  EXPECT_EQ(SendsAfter(before, 1), 0u);  // going to sleep sends nothing
  announce(false);
  EXPECT_EQ(SendsAfter(before, 1), 1u);
  EXPECT_EQ(dlg_->BusyDialog(), nullptr);
}

TEST_F(KeyboardRestore, AKeyboardPluggedBackGetsItsLightingOnce) {
  auto keyboard = bus_->Attach(kOrva100);
  OpenWindow();
  const size_t before = LightSends(LogPath());
  bus_->Unplug(*keyboard);
  Settle();
  bus_->Plug(*keyboard);
  EXPECT_EQ(SendsAfter(before, 1), 1u);
}

}  // namespace
