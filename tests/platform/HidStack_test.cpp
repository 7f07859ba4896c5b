#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "app/device/DeviceManager.h"
#include "platform/HidHotplugMonitor.h"
#include "platform/HidapiAccess.h"

// On the real stack: nothing configured means nothing opened, whatever HID
// devices this machine has.
TEST(DeviceHidapiStack, NoFiltersOpensNothing) {
  DeviceManager m(std::make_shared<platform::HidapiAccess>());
  m.OpenAll();
  m.SetOpened(true);
  EXPECT_EQ(m.Count(), 0);
  const uint8_t report[64] = {0x07};
  EXPECT_FALSE(m.SendFeatureNoWait(report, 0));
  m.CloseAll();
}

TEST(DeviceHidapiStack, EnumeratedNodesCarryInterfaceNames) {
  platform::HidapiAccess access;
  for (const auto& info : access.Enumerate()) {
    EXPECT_EQ(info.interfaceName.rfind(L"HID#VID_", 0), 0u) << info.path;
  }
}

TEST(DeviceHotplugMonitor, StopsPromptly) {
  platform::HidHotplugMonitor monitor({0xFF01, 0x0001});
  if (!monitor.Start([](platform::HidPresenceEvent, const std::wstring&) {})) {
    GTEST_SKIP() << "no uevent socket here";
  }
  EXPECT_FALSE(monitor.Start([](platform::HidPresenceEvent, const std::wstring&) {}));
  const auto before = std::chrono::steady_clock::now();
  monitor.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
  monitor.Stop();  // twice is harmless
}

// Keyboard arrivals (a reader's enumerate and open on the user-interface
// thread) and the worker's re-open of every keyboard run at the same time, on
// accesses that come and go, while hidapi's state is the process's: all of it
// must go through one lock, and hidapi is released only with its last user.
TEST(DeviceHidapiStack, ArrivalsAndReopensRunSideBySide) {
  const int before = platform::HidapiAccess::Users();
  {
    auto shared = std::make_shared<platform::HidapiAccess>();
    DeviceManager manager(shared);
    manager.AddFilter(0x1234, 0x5678, L"", L"VID_1234&PID_5678");
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    threads.emplace_back([&] {  // the worker's task 2
      while (!stop) {
        manager.CloseAll();
        manager.OpenAll();
        manager.SetOpened(true);
      }
    });
    for (int i = 0; i < 2; ++i) {
      threads.emplace_back([&, i] {  // arrivals, one on an access of its own
        while (!stop) {
          std::shared_ptr<platform::HidAccess> access =
              i == 0 ? shared : std::make_shared<platform::HidapiAccess>();
          for (const auto& info : access->Enumerate()) (void)info;
          EXPECT_FALSE(access->Open("/dev/hidraw-none"));
          EXPECT_FALSE(access->OpenInput("/dev/hidraw-none"));
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    stop = true;
    for (auto& t : threads) t.join();
    manager.CloseAll();
    EXPECT_EQ(platform::HidapiAccess::Users(), before + 1);
  }
  EXPECT_EQ(platform::HidapiAccess::Users(), before);
}
