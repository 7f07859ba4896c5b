// The tray icon on a private session bus: the item, its two-item menu, the
// watcher registration, and what reaches the main window.
#include "platform/TrayIcon.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "ControllerFixture.h"
#include "support/PrivateBus.h"
#include "app/shell/AppRegistry.h"
#include "app/shell/CloseWindowTipDlg.h"
#include "app/shell/KeyboardDef.h"

using namespace controllertest;
using bustest::Call;
using bustest::Connect;
using bustest::FakeWatcher;
using bustest::PrivateBus;

namespace {

// The D-Bus interfaces a tray host uses, one for the menu and one for the icon item.
constexpr const char* kMenuIface = "com.canonical.dbusmenu";
constexpr const char* kItemIface = "org.kde.StatusNotifierItem";

// These count what the icon hands to its owner. They are atomic because the test polls them while
// the callbacks update them.
struct Chosen {
  std::atomic<int> activations{0};
  std::atomic<int> lastItem{0};
  std::atomic<int> items{0};
  platform::TrayIconCallbacks Callbacks() {
    // The first callback counts activations of the icon. The second records which menu item id was
    // chosen.
    return {[this] { ++activations; },
            [this](int id) {
              lastItem = id;
              ++items;
            }};
  }
};

platform::TrayIconSpec Spec() {
  platform::TrayIconSpec spec;
  spec.id = "keystrel";
  spec.title = "ORVA 100";
  // A 2×1 icon, so the pixel data is two ARGB words, or 8 bytes.
  spec.width = 2;
  spec.height = 1;
  spec.argb = {0xFF102030, 0x80FFFFFF};
  // The test expects the menu in this order, 200 then 100.
  spec.menu = {{200, "Close Button Settings"}, {100, "Exit"}};
  return spec;
}

// (id, label) of the root's children in order.
std::vector<std::pair<int, std::string>> MenuItems(GDBusConnection* c, const std::string& name) {
  std::vector<std::pair<int, std::string>> out;
  // GetLayout asks for parent 0, depth -1 (the whole tree) and an empty property list. The reply
  // holds a revision number and the root layout (id, properties, children).
  GVariant* reply = Call(c, name, platform::TrayIcon::kMenuPath, kMenuIface, "GetLayout",
                         g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)), "(u(ia{sv}av))");
  if (!reply) return out;
  // Child 1 is the layout, because child 0 is the revision.
  GVariant* layout = g_variant_get_child_value(reply, 1);
  // Index 2 of the layout is its array of children, each boxed in a variant.
  GVariant* children = g_variant_get_child_value(layout, 2);
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* item = g_variant_get_variant(boxed);
    gint32 id = 0;
    GVariant* props = nullptr;
    // The children of each item are skipped by passing nullptr.
    g_variant_get(item, "(i@a{sv}av)", &id, &props, nullptr);
    const gchar* label = "";
    // The "&s" form borrows the label from props, and it stays "" when the item has none. That is
    // why emplace_back comes before props is released.
    g_variant_lookup(props, "label", "&s", &label);
    out.emplace_back(id, label);
    g_variant_unref(props);
    g_variant_unref(item);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(layout);
  g_variant_unref(reply);
  return out;
}

// Polls every 10 ms for ms/10 rounds, then checks once more. With the default 3000 that is 300
// rounds, about three seconds.
bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
  for (int i = 0; i < ms / 10 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

class TrayBus : public ::testing::Test {
 protected:
  // The address is set in the constructor, so it is already in place when the icon connects. bus_
  // is declared before env_, so it exists when Address() is read.
  TrayBus() { env_.Set("DBUS_SESSION_BUS_ADDRESS", bus_.Address()); }
  void SetUp() override {
    if (!bus_.Ok()) GTEST_SKIP() << "dbus-daemon is not available";
  }
  PrivateBus bus_;
  testsupport::ScopedEnv env_;
};

TEST(TrayIcon, WithoutASessionBusThereIsNoIcon) {
  testsupport::ScopedEnv env;
  env.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/keystrel-bus");
  Chosen chosen;
  EXPECT_EQ(platform::TrayIcon::Create(Spec(), chosen.Callbacks()), nullptr);
}

TEST_F(TrayBus, MenuHasExactlyTwoItemsCloseSettingsFirstAndClicksReachTheOwner) {
  Chosen chosen;
  auto icon = platform::TrayIcon::Create(Spec(), chosen.Callbacks());
  ASSERT_NE(icon, nullptr);
  // No watcher is on this bus, so nobody hosts the icon.
  EXPECT_FALSE(icon->HasHost());
  auto client = Connect(bus_.Address());
  ASSERT_TRUE(client);

  const auto items = MenuItems(client.get(), icon->BusName());
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], (std::pair<int, std::string>{200, "Close Button Settings"}));
  EXPECT_EQ(items[1], (std::pair<int, std::string>{100, "Exit"}));

  GVariant* r = Call(client.get(), icon->BusName(), platform::TrayIcon::kMenuPath, kMenuIface, "Event",
                     g_variant_new("(isvu)", 100, "clicked", g_variant_new_int32(0), 0u));
  ASSERT_NE(r, nullptr);
  g_variant_unref(r);
  EXPECT_TRUE(WaitFor([&] { return chosen.items == 1; }));
  EXPECT_EQ(chosen.lastItem.load(), 100);

  // Hovering is not choosing; an unknown id is refused.
  r = Call(client.get(), icon->BusName(), platform::TrayIcon::kMenuPath, kMenuIface, "Event",
           g_variant_new("(isvu)", 200, "hovered", g_variant_new_int32(0), 0u));
  // A hover may get no reply, so the reply is released only when there is one.
  if (r) g_variant_unref(r);
  // Id 7 is not in the menu. EventGroup reports it in its one-element error list, and the item
  // count stays at 1.
  r = Call(client.get(), icon->BusName(), platform::TrayIcon::kMenuPath, kMenuIface, "EventGroup",
           g_variant_new_parsed("([(7, 'clicked', <0>, uint32 0)],)"), "(ai)");
  ASSERT_NE(r, nullptr);
  GVariant* errors = g_variant_get_child_value(r, 0);
  EXPECT_EQ(g_variant_n_children(errors), 1u);
  g_variant_unref(errors);
  g_variant_unref(r);
  EXPECT_EQ(chosen.items.load(), 1);

  // Activate on the item path, with its click position, reaches the activation callback rather
  // than the menu one.
  r = Call(client.get(), icon->BusName(), platform::TrayIcon::kItemPath, kItemIface, "Activate",
           g_variant_new("(ii)", 5, 5));
  ASSERT_NE(r, nullptr);
  g_variant_unref(r);
  EXPECT_TRUE(WaitFor([&] { return chosen.activations == 1; }));
}

TEST_F(TrayBus, ItemShowsTitleTooltipAndIconPixels) {
  Chosen chosen;
  auto icon = platform::TrayIcon::Create(Spec(), chosen.Callbacks());
  ASSERT_NE(icon, nullptr);
  auto client = Connect(bus_.Address());
  // Properties.Get answers with (v), and the lambda unwraps it to the inner value, or nullptr when
  // the call fails.
  auto property = [&](const char* name) {
    GVariant* r = Call(client.get(), icon->BusName(), platform::TrayIcon::kItemPath,
                       "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", kItemIface, name), "(v)");
    GVariant* v = nullptr;
    if (r) {
      g_variant_get(r, "(v)", &v);
      g_variant_unref(r);
    }
    return v;
  };
  GVariant* tip = property("ToolTip");
  ASSERT_NE(tip, nullptr);
  const gchar* title = nullptr;
  // The tooltip is (icon name, pixmaps, title, text); only the third field is taken.
  g_variant_get(tip, "(&s@a(iiay)&s&s)", nullptr, nullptr, &title, nullptr);
  EXPECT_STREQ(title, "ORVA 100");
  g_variant_unref(tip);

  GVariant* pixmaps = property("IconPixmap");
  ASSERT_NE(pixmaps, nullptr);
  ASSERT_EQ(g_variant_n_children(pixmaps), 1u);
  gint32 w = 0, h = 0;
  GVariant* bytes = nullptr;
  g_variant_get_child(pixmaps, 0, "(ii@ay)", &w, &h, &bytes);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  gsize n = 0;
  const auto* data = static_cast<const guint8*>(g_variant_get_fixed_array(bytes, &n, 1));
  // Width 2 × height 1 × 4 bytes per pixel gives 8.
  ASSERT_EQ(n, 8u);
  // Network byte order: A, R, G, B.
  EXPECT_EQ(std::vector<guint8>(data, data + 8), (std::vector<guint8>{0xFF, 0x10, 0x20, 0x30, 0x80, 0xFF, 0xFF, 0xFF}));
  g_variant_unref(bytes);
  g_variant_unref(pixmaps);

  GVariant* menu = property("Menu");
  ASSERT_NE(menu, nullptr);
  // The Menu property must point at the same object path that the menu calls above use.
  EXPECT_STREQ(g_variant_get_string(menu, nullptr), platform::TrayIcon::kMenuPath);
  g_variant_unref(menu);
}

// The first watcher and icon are destroyed at the end of the block. The second icon then starts
// with no watcher, and the 100 ms pause shows it stays hostless until the late watcher appears and
// gets exactly one registration.
TEST_F(TrayBus, RegistersWithAWatcherPresentAtStartOrArrivingLater) {
  Chosen chosen;
  {
    FakeWatcher watcher(bus_.Address());
    ASSERT_TRUE(watcher.Owned());
    auto icon = platform::TrayIcon::Create(Spec(), chosen.Callbacks());
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(WaitFor([&] { return icon->HasHost(); }));
    EXPECT_EQ(watcher.Registrations(), 1);
  }
  auto icon = platform::TrayIcon::Create(Spec(), chosen.Callbacks());
  ASSERT_NE(icon, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(icon->HasHost());
  FakeWatcher late(bus_.Address());
  EXPECT_TRUE(WaitFor([&] { return icon->HasHost(); }));
  EXPECT_EQ(late.Registrations(), 1);
}

// The main window with the tray on the private bus.
class ControllerTray : public ControllerTest {
 protected:
  // The test skips before touching the environment when no daemon runs. Otherwise the window's
  // tray connects to the private bus once OpenWindow is called.
  void SetUp() override {
    if (!bus_.Ok()) GTEST_SKIP() << "dbus-daemon is not available";
    env_.Set("DBUS_SESSION_BUS_ADDRESS", bus_.Address());
  }
  // The item's bus name as the test expects it: this process's id followed by 1.
  std::string ItemName() const { return "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-1"; }
  PrivateBus bus_;
};

TEST_F(ControllerTray, MenuItemsArriveAsCommandsOnTheWindowThread) {
  FakeWatcher watcher(bus_.Address());
  OpenWindow();
  ASSERT_TRUE(dlg_->TrayAdded());
  ASSERT_TRUE(PumpUntil([&] { return dlg_->CanHideToTray(); }));
  auto client = Connect(bus_.Address());
  // The pump keeps polling until the window's tray serves both items, since its menu may not be
  // ready right after registering.
  ASSERT_TRUE(PumpUntil([&] { return MenuItems(client.get(), ItemName()).size() == 2; }));
  const auto items = MenuItems(client.get(), ItemName());
  EXPECT_EQ(items[0].first, 200);
  EXPECT_EQ(items[0].second, "Close Button Settings");
  EXPECT_EQ(items[1].first, 100);
  EXPECT_EQ(items[1].second, "Exit");

  // Hidden in the tray, then shown again by a click on the icon.
  dlg_->ShowWindow(SW_HIDE);
  // Activating the icon while the window is hidden must show it again.
  GVariant* r = Call(client.get(), ItemName(), platform::TrayIcon::kItemPath, kItemIface, "Activate",
                     g_variant_new("(ii)", 0, 0));
  if (r) g_variant_unref(r);
  EXPECT_TRUE(PumpUntil([&] { return dlg_->IsWindowVisible() != 0; }));

  // The second item ends the program.
  r = Call(client.get(), ItemName(), platform::TrayIcon::kMenuPath, kMenuIface, "Event",
           g_variant_new("(isvu)", 100, "clicked", g_variant_new_int32(0), 0u));
  if (r) g_variant_unref(r);
  // Choosing Exit ends with one exit code, 0, and removes the tray icon.
  EXPECT_TRUE(PumpUntil([&] { return !dlg_->exits.empty(); }));
  EXPECT_EQ(dlg_->exits, std::vector<int>{0});
  EXPECT_FALSE(dlg_->TrayAdded());
}

TEST_F(ControllerTray, TwoCloseButtonPressesWithNothingChosenAskOnceThenHide) {
  FakeWatcher watcher(bus_.Address());
  OpenWindow();
  ASSERT_TRUE(PumpUntil([&] { return dlg_->CanHideToTray(); }));
  ASSERT_EQ(ReadRegistryInt(L"exit_mode"), 0);
  // The user keeps "minimise to tray" (radio 31, preselected) and applies.
  dlg_->duringPrompt = [d = dlg_.get()] {
    ASSERT_NE(d->ClosePrompt(), nullptr);
    d->ClosePrompt()->OnMessage(CloseWindowTipDlg::kIdApply, 2, 0, 0);
  };
  dlg_->OnMessage(KeyboardDef::kIdCloseButton, 2, 0, 0);
  EXPECT_EQ(dlg_->prompts, 1);
  // Applying stores the choice as exit_mode 1 and hides the window without exiting.
  EXPECT_EQ(ReadRegistryInt(L"exit_mode"), 1);
  EXPECT_FALSE(dlg_->IsWindowVisible());
  EXPECT_TRUE(dlg_->exits.empty());

  dlg_->ShowWindow(SW_SHOW);
  // With a choice stored, a second press hides the window again without asking.
  dlg_->OnMessage(KeyboardDef::kIdCloseButton, 2, 0, 0);
  EXPECT_EQ(dlg_->prompts, 1);
  EXPECT_FALSE(dlg_->IsWindowVisible());
  EXPECT_TRUE(dlg_->exits.empty());
}

}  // namespace
