// The lighting tab in the real window on simulated keyboards: what choosing a
// mode, releasing a slider and editing a user-light slot send, read from the
// keyboards' report log.
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "SimLog.h"
#include "app/features/lighting/LightingFeature.h"
#include "app/features/lighting/LightingPage.h"
#include "korinui/DListBox.h"
#include "korinui/KeyboardCtrl.h"
#include "korinui/MSlider.h"
#include "korinui/MTabCtrl.h"
#include "korinui/PaintManager.h"

using namespace controllertest;
namespace win = korinui::win;

namespace {

const SimulatedKeyboardSpec kOrva100{0x24AE, 0x4076, DeviceFamily::First};   // type 101
const SimulatedKeyboardSpec kOrva200{0x2F5D, 0x0C20, DeviceFamily::Second};  // type 201

class LightingTab : public ControllerTest {
 protected:
  void OpenOn(const SimulatedKeyboardSpec& spec) {
    keyboard_ = bus_->Attach(spec);
    OpenWindow();
    ASSERT_NE(dlg_->currentDeviceType_.load(), 0);
    list_ = dynamic_cast<DListBox*>(dlg_->GetControl(LightingPage::kModeList));
    ASSERT_NE(list_, nullptr);
    // The mode list arrives with the keyboard's load.
    ASSERT_TRUE(PumpUntil([this] { return list_->GetItemCount() > 0; }));
    // The lighting tab, entered as a click on it does (its entry re-sends the mode).
    dlg_->frame_.Tabs()->SetSelectItem(frame_tab::kLighting);
    Settle();
  }
  std::vector<std::string> Sent(const std::string& kind) { return LogLines(LogPath(), kind); }
  // The SetLightMode reports among them (a music mode's levels are feature reports too).
  std::vector<std::string> LightModes() {
    std::vector<std::string> modes;
    for (const std::string& line : Sent("feature"))
      if (line.rfind("07 FF FF", 0) == 0) modes.push_back(line);
    return modes;
  }
  // Chooses list entry `index` as a click does; returns when its send is done.
  void Choose(int index) {
    list_->SetCurSel(index);
    dlg_->OnMessage(LightingPage::kModeList, 2, static_cast<WPARAM>(index), 0);
    Settle();
  }

  std::shared_ptr<SimulatedKeyboard> keyboard_;
  DListBox* list_ = nullptr;
};

TEST_F(LightingTab, EachModeOfTheFirstFamilySendsItsBytes) {
  OpenOn(kOrva100);
  ASSERT_EQ(list_->GetItemCount(), 10);
  for (int i = 0; i < list_->GetItemCount(); ++i) {
    SCOPED_TRACE(i);
    const int mode = static_cast<int>(list_->GetItemData(i));
    const size_t before = LightModes().size();
    Choose(i);
    const auto lines = LightModes();
    if (mode == 10) {  // music: the capture takes over, no mode is sent
      EXPECT_EQ(lines.size(), before);
      continue;
    }
    ASSERT_EQ(lines.size(), before + 1);
    const int brightness = 4, speed = 2;
    EXPECT_EQ(lines.back(), Bytes({0x07, 0xFF, 0xFF, mode - 1, brightness, speed, 0x00, 0x00}, 64));
  }
}

TEST_F(LightingTab, SecondFamilyListsNoUserLightOrMusicAndSendsOutputReports) {
  OpenOn(kOrva200);
  ASSERT_EQ(list_->GetItemCount(), 8);
  for (int i = 0; i < list_->GetItemCount(); ++i) EXPECT_LE(list_->GetItemData(i), 8);
  Choose(0);
  EXPECT_EQ(Sent("output").back(), Bytes({0xBB, 0xAA, 0x99, 0x88, 0xAA, 0x00, 0x04, 0x02}, 64));
}

TEST_F(LightingTab, AModeTheOtherFamilyLacksIsNeverSentToItAndComesBackForItsOwner) {
  OpenOn(kOrva100);
  for (int mode : {10, 9}) {  // music, then a user-light slot
    SCOPED_TRACE(mode);
    dlg_->frame_.Tabs()->SetSelectItem(frame_tab::kLighting);
    Choose(list_->FindItemData(mode));
    ASSERT_EQ(ProfileDatabase::Instance().GetActiveLightMode(1), mode);
    const size_t outputs = Sent("output").size();

    // The second-family keyboard arrives and is selected.
    auto other = bus_->Attach(kOrva200);
    ASSERT_TRUE(PumpUntil([this] { return dlg_->currentDeviceType_.load() == 201; }));
    Settle();
    dlg_->frame_.Tabs()->SetSelectItem(frame_tab::kLighting);
    Settle();
    win::PumpFor(300);  // music levels would flow now
    const auto sent = Sent("output");
    ASSERT_GT(sent.size(), outputs);
    for (size_t i = outputs; i < sent.size(); ++i)  // only its default mode (3), never music or user light
      EXPECT_EQ(sent[i], Bytes({0xBB, 0xAA, 0x99, 0x88, 0xAA, 0x02, 0x04, 0x02}, 64)) << i;
    ASSERT_GE(list_->GetCurSel(), 0);
    EXPECT_EQ(static_cast<int>(list_->GetItemData(list_->GetCurSel())), 3);
    EXPECT_FALSE(dlg_->FindFeature<LightingFeature>()->Music().active);

    // The first keyboard's own choice is still there when it is alone again.
    bus_->Unplug(*other);
    ASSERT_TRUE(PumpUntil([this] { return dlg_->currentDeviceType_.load() == 101; }));
    Settle();
    EXPECT_EQ(ProfileDatabase::Instance().GetActiveLightMode(1), mode);
    ASSERT_GE(list_->GetCurSel(), 0);
    EXPECT_EQ(static_cast<int>(list_->GetItemData(list_->GetCurSel())), mode);
  }
}

TEST_F(LightingTab, BrightnessReleaseStoresTheRowAndSendsOnce) {
  OpenOn(kOrva100);
  auto* brightness = dynamic_cast<MSlider*>(dlg_->GetControl(LightingPage::kBrightness));
  ASSERT_NE(brightness, nullptr);
  const size_t before = Sent("feature").size();
  brightness->SetProgress(1);
  dlg_->OnMessage(LightingPage::kBrightness, 2, 0, 0);
  Settle();
  const auto lines = Sent("feature");
  ASSERT_EQ(lines.size(), before + 1);
  EXPECT_EQ(lines.back(), Bytes({0x07, 0xFF, 0xFF, 0x02, 0x01, 0x02, 0x00, 0x00}, 64));
  LightModeRow row;
  ASSERT_TRUE(ProfileDatabase::Instance().GetLightMode(1, 3, row));
  EXPECT_EQ(row.brightness, 1);
}

TEST_F(LightingTab, UserLightEditThroughTheKeyboardControlKeepsTheSlotAcrossARestart) {
  OpenOn(kOrva100);
  Choose(list_->FindItemData(9));
  auto* keyboard = dynamic_cast<KeyboardCtrl*>(dlg_->GetControl(LightingPage::kKeyboard));
  ASSERT_NE(keyboard, nullptr);
  ASSERT_GT(keyboard->GetKeyItemCount(), 10);
  const size_t before = Sent("feature").size();
  dlg_->OnMessage(LightingPage::kEdit, 2, 0, 0);  // edit
  // Two keys clicked on the control itself: each toggles and notifies.
  std::vector<int> codes;
  for (int index : {1, 5}) {
    ClickInWindow(keyboard->GetKeyScreenRect(index));
    win::PumpFor(100);
    codes.push_back(static_cast<int>(keyboard->GetKeyItemsCopy()[static_cast<size_t>(index)].keyValue));
  }
  dlg_->OnMessage(LightingPage::kEdit, 2, 0, 0);  // save
  const auto lines = Sent("feature");
  ASSERT_EQ(lines.size(), before + 4);
  EXPECT_EQ(lines[before], Bytes({0x07, 0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x00}, 64));
  EXPECT_EQ(lines[before + 1], Bytes({0x07, 0x12, 0x34, 0x56, 0x78, codes[0], 0x01}, 64));
  EXPECT_EQ(lines[before + 2], Bytes({0x07, 0x12, 0x34, 0x56, 0x78, codes[1], 0x01}, 64));
  EXPECT_EQ(lines[before + 3], Bytes({0x07, 0x12, 0x34, 0x56, 0x78, 0xFE, 0x00, 0x00}, 64));

  // A new window on the same data shows the slot's two keys lit.
  dlg_->Close();
  dlg_.reset();
  OpenWindow();
  dlg_->frame_.Tabs()->SetSelectItem(frame_tab::kLighting);
  Settle();
  keyboard = dynamic_cast<KeyboardCtrl*>(dlg_->GetControl(LightingPage::kKeyboard));
  ASSERT_NE(keyboard, nullptr);
  for (int code : codes) EXPECT_NE(keyboard->GetKeyColor(static_cast<DWORD>(code)), 0u) << code;
}

TEST_F(LightingTab, LeavingTheTabWhileEditingEndsTheEdit) {
  OpenOn(kOrva100);
  Choose(list_->FindItemData(9));
  dlg_->OnMessage(LightingPage::kEdit, 2, 0, 0);
  dlg_->frame_.Tabs()->SetSelectItem(frame_tab::kKeys);
  Settle();
  EXPECT_EQ(Sent("feature").back(), Bytes({0x07, 0x12, 0x34, 0x56, 0x78, 0xFE, 0x00, 0x00}, 64));
  EXPECT_FALSE(dlg_->FindFeature<LightingFeature>()->Editing());
}

}  // namespace

namespace {

// The window's animation ticks run only while a moving preview is shown.
TEST_F(LightingTab, AnimationTicksRunOnlyWhileAPreviewMoves) {
  OpenOn(kOrva100);
  auto* keyboard = dynamic_cast<KeyboardCtrl*>(dlg_->GetControl(LightingPage::kKeyboard));
  ASSERT_NE(keyboard, nullptr);
  const PaintManager& paint = dlg_->GetPaintManager();
  auto indexOf = [&](int mode) {
    for (int i = 0; i < list_->GetItemCount(); ++i)
      if (list_->GetItemData(i) == mode) return i;
    return -1;
  };
  const int breathing = indexOf(2), userLight = indexOf(9);
  ASSERT_GE(breathing, 0);
  ASSERT_GE(userLight, 0);
  Choose(breathing);
  ASSERT_GT(keyboard->GetFrameCount(), 1);
  EXPECT_TRUE(paint.IsMTimerRunning());
  Choose(userLight);
  EXPECT_FALSE(paint.IsMTimerRunning());
  Choose(breathing);
  EXPECT_TRUE(paint.IsMTimerRunning());
  dlg_->frame_.Tabs()->SetSelectItem(frame_tab::kKeys);
  EXPECT_FALSE(paint.IsMTimerRunning());
  dlg_->frame_.Tabs()->SetSelectItem(frame_tab::kLighting);
  Settle();
  EXPECT_TRUE(paint.IsMTimerRunning());
  // Back on the tab, the preview moves again (ticks are only scheduled for a
  // control that is shown).
  const int frame = keyboard->GetCurrentFrame();
  EXPECT_TRUE(PumpUntil([&] { return keyboard->GetCurrentFrame() != frame; }, 2000));
  dlg_->ShowWindow(SW_HIDE);
  korinui::win::PumpFor(50);
  EXPECT_FALSE(paint.IsMTimerRunning());
  dlg_->ShowWindow(SW_SHOW);
  korinui::win::PumpFor(50);
  EXPECT_TRUE(paint.IsMTimerRunning());
}

}  // namespace
