// Keyboards that come and go faster than anyone would plug them: after a
// storm of plugs and unplugs the window shows the keyboard again, selected
// once, and no thread, file descriptor or device handle is left over.
#include <gtest/gtest.h>

#include <filesystem>

#include "ControllerFixture.h"
#include "SimLog.h"
#include "korinui/MTabCtrl.h"

using namespace controllertest;
namespace win = korinui::win;

namespace {

size_t Entries(const char* folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

class DeviceChaos : public ControllerTest {
 protected:
  void AfterHotplug() {
    ASSERT_TRUE(PumpUntil([this] { return dlg_->IsTaskQueueEmpty(); }));
    win::PumpFor(300);
    Settle();
  }
};

TEST_F(DeviceChaos, AReplugStormLeavesOneSelectedKeyboardAndNothingBehind) {
  auto keyboard = bus_->Attach({0x24AE, 0x4076, DeviceFamily::First});
  OpenWindow();
  ASSERT_EQ(dlg_->currentDeviceType_.load(), 101);
  AfterHotplug();
  const size_t threads = Entries("/proc/self/task");
  const size_t fds = Entries("/proc/self/fd");
  const int handles = keyboard->OpenHandleCount();

  for (int i = 0; i < 50; ++i) {
    bus_->Unplug(*keyboard);
    win::PumpFor(i % 7 == 0 ? 15 : 2);  // some cycles let the worker start, most do not
    bus_->Plug(*keyboard);
    win::PumpFor(2);
  }
  AfterHotplug();

  EXPECT_EQ(dlg_->currentDeviceType_.load(), 101);
  EXPECT_EQ(dlg_->deviceIndex_.load(), dlg_->Devices().IndexOf(0x24AE, 0x4076));
  EXPECT_NE(dlg_->deviceIndex_.load(), -1);
  EXPECT_TRUE(dlg_->frame_.Tabs()->IsVisible());
  EXPECT_EQ(dlg_->Devices().Count(), 1);
  EXPECT_EQ(keyboard->OpenHandleCount(), handles);
  EXPECT_EQ(Entries("/proc/self/task"), threads);
  EXPECT_EQ(Entries("/proc/self/fd"), fds);
  // The keyboard still answers and takes commands.
  keyboard->ClearReports();
  dlg_->QueueTask(KeyboardDef::kTaskLoadDevice);
  Settle();
  EXPECT_FALSE(LogLines(LogPath(), "feature").empty());
}

TEST_F(DeviceChaos, PulledInTheMiddleOfALongTransferNothingHangsAndItComesBack) {
  auto keyboard = bus_->Attach({0x24AE, 0x4076, DeviceFamily::First});
  OpenWindow();
  AfterHotplug();
  const int handles = keyboard->OpenHandleCount();
  // The key-table upload (many paced reports), the factory reset and a load.
  for (const int task : {KeyboardDef::kTaskUploadKeys, KeyboardDef::kTaskFactoryReset, KeyboardDef::kTaskLoadDevice}) {
    SCOPED_TRACE(task);
    keyboard->ClearReports();
    dlg_->QueueTask(task);
    // Pulled once the transfer is under way.
    ASSERT_TRUE(PumpUntil([&] { return keyboard->Reports().size() >= 2; }, 5000));
    bus_->Unplug(*keyboard);
    AfterHotplug();
    EXPECT_EQ(dlg_->currentDeviceType_.load(), 0);
    bus_->Plug(*keyboard);
    AfterHotplug();
    EXPECT_EQ(dlg_->currentDeviceType_.load(), 101);
    EXPECT_EQ(dlg_->deviceIndex_.load(), dlg_->Devices().IndexOf(0x24AE, 0x4076));
    EXPECT_EQ(keyboard->OpenHandleCount(), handles);
  }
}

}  // namespace
