// The frame's two states as keyboards come and go, and the selection of a
// keyboard, on the main window with simulated keyboards.
#include <gtest/gtest.h>

#include <atomic>

#include "ControllerFixture.h"
#include "app/data/Localization.h"
#include "app/shell/AppLanguage.h"
#include "korinui/CArea.h"
#include "korinui/CDeviceCtrl.h"
#include "korinui/MPicture.h"
#include "korinui/MTabCtrl.h"
#include "korinui/MTabLayout.h"
#include "korinui/MText.h"

using namespace controllertest;
namespace win = korinui::win;

namespace {

const SimulatedKeyboardSpec kOrva100{0x24AE, 0x4076, DeviceFamily::First};     // type 101, entry 0
const SimulatedKeyboardSpec kOrva200{0x2F5D, 0x0C20, DeviceFamily::Second};    // type 201, entry 2

class FramePresence : public ControllerTest {
 protected:
  // Opens the window with tasks 5 and 12 counted instead of run.
  void Open() {
    // The task runners are installed before Create, so load and firmware-check tasks queued while
    // the window opens are already counted instead of run.
    dlg_ = std::make_unique<TestDlg>(KeyboardDevices{manager_.get(), bus_, bus_});
    dlg_->SetTaskRunner(KeyboardDef::kTaskLoadDevice, [this] { ++loads_; });
    dlg_->SetTaskRunner(KeyboardDef::kTaskFirmwareCheck, [this] { ++firmwareChecks_; });
    ASSERT_NE(dlg_->Create(nullptr, kAppName, WS_POPUP, 0, CRect(0, 0, 1200, 720)), nullptr);
    dlg_->ShowWindow(SW_SHOW);
    Settle();
    // frame_ points into dlg_ and is taken only once creation has succeeded; it is valid while
    // dlg_ lives.
    frame_ = &dlg_->frame_;
    ASSERT_NE(frame_->Tabs(), nullptr);
  }
  // Page view means the frame's selected tab and the tab control's selection agree, the tabs and
  // both header parts show, and the page shows while the home page is hidden.
  bool InPageView(int tab) const {
    return frame_->SelectedTab() == tab && frame_->Tabs()->GetSelectItem() == tab && frame_->Tabs()->IsVisible() &&
           frame_->Control(frame_id::kHeaderLeft)->IsVisible() && frame_->Control(frame_id::kHeaderRight)->IsVisible() &&
           frame_->PageOfTab(tab)->IsVisible() && !frame_->PageOfTab(frame_tab::kHome)->IsVisible();
  }
  // Device view means tab 0, tabs and headers hidden, the home page shown, an empty page title and
  // no page icon.
  bool InDeviceView() const {
    return frame_->SelectedTab() == 0 && !frame_->Tabs()->IsVisible() && !frame_->Control(frame_id::kHeaderLeft)->IsVisible() &&
           !frame_->Control(frame_id::kHeaderRight)->IsVisible() && frame_->PageOfTab(frame_tab::kHome)->IsVisible() &&
           frame_->PageTitle()->GetTitle().empty() && frame_->PageIcon()->GetImage() == nullptr;
  }
  // Waits for the worker's re-opening after a plug or unplug.
  void AfterHotplug() {
    // First the queued hotplug work drains, then 200 ms lets the re-opening it starts run, and
    // Settle finishes what that posts.
    ASSERT_TRUE(PumpUntil([this] { return dlg_->IsTaskQueueEmpty(); }));
    win::PumpFor(200);
    Settle();
  }

  KeyboardFrame* frame_ = nullptr;
  // The counters are atomic and read with load() from the test while the task runners increment
  // them.
  std::atomic<int> loads_{0};
  std::atomic<int> firmwareChecks_{0};
};

}  // namespace

TEST_F(FramePresence, WithoutKeyboardTheDevicePageStays) {
  Open();
  EXPECT_TRUE(InDeviceView());
  EXPECT_EQ(frame_->DeviceStateText()->GetTitle(), GetText(61));
  EXPECT_EQ(dlg_->currentDeviceType_.load(), 0);
  // With no keyboard, no load task is queued at all.
  EXPECT_EQ(loads_.load(), 0);
}

TEST_F(FramePresence, ConnectedKeyboardIsSelectedAndItsPagesShown) {
  auto kb = bus_->Attach(kOrva100);
  Open();
  EXPECT_TRUE(InPageView(frame_tab::kKeys));
  EXPECT_EQ(frame_->PageTitle()->GetTitle(), GetText(51));
  EXPECT_EQ(frame_->PageIcon()->GetImagePath(), L"icon/icon_keyboard.png");
  EXPECT_EQ(frame_->DeviceStateText()->GetTitle(), GetText(60));
  EXPECT_EQ(dlg_->currentDeviceType_.load(), 101);
  EXPECT_EQ(dlg_->selectedModel_.load(), 0);
  EXPECT_EQ(dlg_->deviceIndex_.load(), dlg_->Devices().IndexOf(0x24AE, 0x4076));
  EXPECT_NE(dlg_->deviceIndex_.load(), -1);
  EXPECT_TRUE(frame_->Tabs()->GetItemVisible(frame_tab::kKeys));
  EXPECT_TRUE(frame_->Tabs()->GetItemVisible(frame_tab::kMacros));
  EXPECT_FALSE(dlg_->features_.modes.empty());  // the model's layout was read
  EXPECT_TRUE(ProfileDatabase::Instance().IsOpen());
  // One selection: one reload task, and one firmware check 3 s later.
  EXPECT_EQ(loads_.load(), 1);
  // Right after opening, the delayed check has not run yet.
  EXPECT_EQ(firmwareChecks_.load(), 0);
  // The 4500 ms limit covers the 3 s delay with some margin.
  EXPECT_TRUE(PumpUntil([this] { return firmwareChecks_ > 0; }, 4500));
  // A further 300 ms shows that no second check and no extra load follow.
  win::PumpFor(300);
  EXPECT_EQ(firmwareChecks_.load(), 1);
  EXPECT_EQ(loads_.load(), 1);
}

TEST_F(FramePresence, SecondFamilyOpensOnTheLightingPageWithoutKeyAndMacroTabs) {
  auto kb = bus_->Attach(kOrva200);
  Open();
  EXPECT_TRUE(InPageView(frame_tab::kLighting));
  EXPECT_EQ(frame_->PageTitle()->GetTitle(), GetText(53));
  EXPECT_EQ(dlg_->currentDeviceType_.load(), 201);
  EXPECT_FALSE(frame_->Tabs()->GetItemVisible(frame_tab::kKeys));
  EXPECT_FALSE(frame_->Tabs()->GetItemVisible(frame_tab::kMacros));
}

TEST_F(FramePresence, UnplugReturnsToTheDevicePageAndPlugLeavesIt) {
  auto kb = bus_->Attach(kOrva100);
  Open();
  ASSERT_TRUE(InPageView(frame_tab::kKeys));
  // Settings is selected first, to show that a keyboard plugged back opens on its own first tab,
  // not on the tab left before.
  frame_->Tabs()->SetSelectItem(frame_tab::kSettings);

  bus_->Unplug(*kb);
  AfterHotplug();
  EXPECT_TRUE(InDeviceView());
  EXPECT_EQ(frame_->DeviceStateText()->GetTitle(), GetText(61));

  bus_->Plug(*kb);
  AfterHotplug();
  EXPECT_TRUE(InPageView(frame_tab::kKeys));
  EXPECT_EQ(frame_->DeviceStateText()->GetTitle(), GetText(60));
  EXPECT_EQ(dlg_->deviceIndex_.load(), dlg_->Devices().IndexOf(0x24AE, 0x4076));
}

TEST_F(FramePresence, RemovalOfTheShownKeyboardSelectsTheOneLeft) {
  auto first = bus_->Attach(kOrva100);
  auto second = bus_->Attach(kOrva200);
  Open();
  // The last connected entry becomes the selector's current one.
  ASSERT_EQ(dlg_->currentDeviceType_.load(), 201);
  // Taking out the shown keyboard selects the remaining one and queues exactly one load for it.
  const int loadsBefore = loads_;

  bus_->Unplug(*second);
  AfterHotplug();
  EXPECT_EQ(dlg_->currentDeviceType_.load(), 101);
  EXPECT_TRUE(InPageView(frame_tab::kKeys));
  EXPECT_EQ(dlg_->deviceIndex_.load(), dlg_->Devices().IndexOf(0x24AE, 0x4076));
  EXPECT_EQ(loads_.load(), loadsBefore + 1);
}

TEST_F(FramePresence, ArrivalOfAnotherKeyboardKeepsTheShownOneAndItsCommandInterface) {
  auto first = bus_->Attach(kOrva100);
  auto second = bus_->Attach(kOrva200);
  Open();
  bus_->Unplug(*first);
  AfterHotplug();
  ASSERT_EQ(dlg_->currentDeviceType_.load(), 201);
  ASSERT_EQ(dlg_->deviceIndex_.load(), dlg_->Devices().IndexOf(0x2F5D, 0x0C20));
  const int loadsBefore = loads_;

  // Re-opening numbers the interfaces afresh: the shown keyboard's may move.
  bus_->Plug(*first);
  AfterHotplug();
  EXPECT_EQ(dlg_->currentDeviceType_.load(), 201);
  EXPECT_TRUE(InPageView(frame_tab::kLighting));
  // The index is compared against a fresh IndexOf because the stored number may change; an
  // unchanged load count shows that an arriving keyboard that is not shown triggers no reload.
  EXPECT_EQ(dlg_->deviceIndex_.load(), dlg_->Devices().IndexOf(0x2F5D, 0x0C20));
  EXPECT_EQ(loads_.load(), loadsBefore);
}

TEST_F(FramePresence, KeyboardPluggedBackIsSelectedAgain) {
  auto kb = bus_->Attach(kOrva100);
  Open();
  ASSERT_EQ(loads_.load(), 1);
  bus_->Unplug(*kb);
  AfterHotplug();
  EXPECT_EQ(dlg_->currentDeviceType_.load(), 0);
  // With nothing selected, the index is -1.
  EXPECT_EQ(dlg_->deviceIndex_.load(), -1);

  bus_->Plug(*kb);
  AfterHotplug();
  EXPECT_TRUE(InPageView(frame_tab::kKeys));
  EXPECT_EQ(dlg_->currentDeviceType_.load(), 101);
  EXPECT_EQ(dlg_->deviceIndex_.load(), dlg_->Devices().IndexOf(0x24AE, 0x4076));
  // Its pages reload and its lighting is sent again.
  EXPECT_EQ(loads_.load(), 2);
}

TEST_F(FramePresence, PickingAnotherKeyboardInTheSelectorSelectsIt) {
  auto first = bus_->Attach(kOrva100);
  auto second = bus_->Attach(kOrva200);
  Open();
  ASSERT_EQ(dlg_->currentDeviceType_.load(), 201);
  const int loadsBefore = loads_;
  frame_->Tabs()->SetSelectItem(0);  // back on the device page
  ASSERT_TRUE(InDeviceView());

  // Connected rows are stacked from the selector's top: ORVA 100 first.
  const CRect selector = frame_->DeviceSelectorControl()->GetRect();
  // The point is half a row below the selector's top, at 100 pixels in, which falls inside the
  // first row.
  const CPoint row0(selector.left + 100, selector.top + CDeviceCtrl::kRowHeight / 2);
  HWND hwnd = dlg_->GetSafeHwnd();
  win::InjectMouseMove(hwnd, row0);
  // The mouse moves there first, then a press and a release at the same spot make the click.
  win::InjectMouseButton(hwnd, row0, false, true);
  win::InjectMouseButton(hwnd, row0, false, false);
  ASSERT_TRUE(PumpUntil([this] { return dlg_->currentDeviceType_ == 101; }));
  Settle();
  EXPECT_TRUE(InPageView(frame_tab::kKeys));
  EXPECT_EQ(dlg_->selectedModel_.load(), 0);
  EXPECT_EQ(loads_.load(), loadsBefore + 1);

  // Picking the keyboard already shown only leaves the device page.
  frame_->Tabs()->SetSelectItem(0);
  win::InjectMouseButton(hwnd, row0, false, true);
  win::InjectMouseButton(hwnd, row0, false, false);
  // A second click on the keyboard already shown only switches the tab, as the unchanged load
  // count confirms.
  ASSERT_TRUE(PumpUntil([this] { return frame_->SelectedTab() == frame_tab::kKeys; }));
  Settle();
  EXPECT_EQ(loads_.load(), loadsBefore + 1);
}

TEST_F(FramePresence, LanguageMessageReappliesTheFrameTexts) {
  auto kb = bus_->Attach(kOrva100);
  Open();
  const int saved = CurrentLanguageId();
  SetCurrentLanguageId(2052);
  // SendMessageW handles the message before it returns, so the texts can be read at once; the
  // checks use EXPECT and not ASSERT, so the language is restored even if they fail.
  dlg_->SendMessageW(KeyboardDef::WM_LANGUAGECHANGED, 0, 0);
  EXPECT_EQ(frame_->DeviceStateText()->GetTitle(), L"\u952E\u76D8\u5DF2\u8FDE\u63A5");
  EXPECT_EQ(frame_->PageTitle()->GetTitle(), L"\u6309\u952E\u8BBE\u7F6E");
  SetCurrentLanguageId(saved);
}
