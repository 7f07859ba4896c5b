// Keyboards that come and go faster than anyone would plug them: after a
// storm of plugs and unplugs the window shows the keyboard again, selected
// once, and no thread, file descriptor or device handle is left over.
#include <gtest/gtest.h>

#include <filesystem>

#include "ControllerFixture.h"
#include "SimLog.h"
#include "app/features/lighting/LightingFeature.h"
#include "app/features/lighting/LightingPage.h"
#include "app/features/update/UpdateFeature.h"
#include "korinui/DListBox.h"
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
  // Pulled out (the window goes back to the device page) and plugged back in.
  void Replug(SimulatedKeyboard& keyboard) {
    bus_->Unplug(keyboard);
    AfterHotplug();
    EXPECT_EQ(dlg_->currentDeviceType_.load(), 0);
    bus_->Plug(keyboard);
    AfterHotplug();
    EXPECT_EQ(dlg_->currentDeviceType_.load(), 101);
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
  // At most as many: a storm that leaks grows them, while a thread left by
  // the libraries before the count (in a run of several tests in one
  // process) may end meanwhile.
  EXPECT_LE(Entries("/proc/self/task"), threads);
  EXPECT_LE(Entries("/proc/self/fd"), fds);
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
    Replug(*keyboard);
    EXPECT_EQ(dlg_->deviceIndex_.load(), dlg_->Devices().IndexOf(0x24AE, 0x4076));
    EXPECT_EQ(keyboard->OpenHandleCount(), handles);
  }
}

TEST_F(DeviceChaos, PulledDuringAUserLightEditTheEditIsOverWhenItComesBack) {
  auto keyboard = bus_->Attach({0x24AE, 0x4076, DeviceFamily::First});
  OpenWindow();
  AfterHotplug();
  auto* modes = dynamic_cast<DListBox*>(dlg_->GetControl(LightingPage::kModeList));
  ASSERT_NE(modes, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return modes->GetItemCount() > 0; }));
  dlg_->frame_.Tabs()->SetSelectItem(frame_tab::kLighting);
  Settle();
  const int userLight = modes->FindItemData(9);
  modes->SetCurSel(userLight);
  dlg_->OnMessage(LightingPage::kModeList, 2, static_cast<WPARAM>(userLight), 0);
  Settle();
  auto* lighting = dlg_->FindFeature<LightingFeature>();
  dlg_->OnMessage(LightingPage::kEdit, 2, 0, 0);
  ASSERT_TRUE(lighting->Editing());

  Replug(*keyboard);
  // The keyboard forgot the edit with its power: the window does not hold a
  // half-open one, and a new edit starts afresh on it.
  EXPECT_FALSE(lighting->Editing());
  dlg_->frame_.Tabs()->SetSelectItem(frame_tab::kLighting);
  Settle();
  EXPECT_TRUE(modes->IsEnabled());
  keyboard->ClearReports();
  dlg_->OnMessage(LightingPage::kEdit, 2, 0, 0);
  EXPECT_TRUE(lighting->Editing());
  EXPECT_EQ(LogLines(LogPath(), "feature").back(), Bytes({0x07, 0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x00}, 64));
  dlg_->OnMessage(LightingPage::kEdit, 2, 0, 0);
  EXPECT_FALSE(lighting->Editing());
}

TEST_F(DeviceChaos, AKeyboardThatStopsAnsweringReadsLeavesTheWindowWorking) {
  auto keyboard = bus_->Attach({0x24AE, 0x4076, DeviceFamily::First});
  OpenWindow();
  AfterHotplug();
  // (The start's own check may have read it already, on a slow machine.)
  const int known = dlg_->FindFeature<UpdateFeature>()->FirmwareVersion();
  keyboard->RejectFeatureReads(SimulatedKeyboard::kAlways);
  dlg_->QueueTask(task::kFirmwareCheck);
  AfterHotplug();
  EXPECT_TRUE(TakesInputAgain());
  EXPECT_EQ(dlg_->FindFeature<UpdateFeature>()->FirmwareVersion(), known) << "no answer is no version";
  EXPECT_EQ(dlg_->currentDeviceType_.load(), 101);
  // Sends still go out.
  keyboard->ClearReports();
  dlg_->QueueTask(KeyboardDef::kTaskLoadDevice);
  Settle();
  EXPECT_FALSE(LogLines(LogPath(), "feature").empty());
}

}  // namespace
