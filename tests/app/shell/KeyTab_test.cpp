// The key tab in the real window on a simulated keyboard: a key clicked on the
// on-screen keyboard, a function clicked in the picker, and the key-map upload
// the keyboard receives; the key menu's default item through the window.
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "SimLog.h"
#include "app/features/keys/KeyAssignmentFeature.h"
#include "app/features/keys/CustomKeyDlg.h"
#include "app/features/keys/KeyPage.h"
#include "korinui/MComboBox.h"
#include "korinui/Manager.h"
#include "app/features/profiles/ProfileListPanel.h"
#include "korinui/DListBox.h"
#include "korinui/KeyFuncControl.h"
#include "korinui/KeyboardCtrl.h"
#include "korinui/MenuWnd.h"

using namespace controllertest;
namespace win = korinui::win;

namespace {

class KeyTab : public ControllerTest {
 protected:
  void SetUp() override {
    bus_->Attach({0x24AE, 0x4076, DeviceFamily::First});
    OpenWindow();
    keyboard_ = dynamic_cast<KeyboardCtrl*>(dlg_->GetControl(KeyPage::kKeyboard));
    picker_ = dynamic_cast<KeyFuncControl*>(dlg_->GetControl(KeyPage::kPicker));
    ASSERT_NE(keyboard_, nullptr);
    ASSERT_NE(picker_, nullptr);
    ASSERT_EQ(dlg_->frame_.SelectedTab(), frame_tab::kKeys);
    // The profile list arrives with the keyboard's load.
    auto* list = dynamic_cast<DListBox*>(dlg_->GetControl(ProfileListPanel::kList));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(PumpUntil([list] { return list->GetItemCount() > 0; }));
    Settle();
  }
  void ClickAt(CRect r) { ClickInWindow(r); }
  // The picker item named `name`.
  int PickerIndex(const std::wstring& name) {
    for (int i = 0; i < picker_->GetItemCount(); ++i)
      if (picker_->GetItem(i).desc == name) return i;
    return -1;
  }

  KeyboardCtrl* keyboard_ = nullptr;
  KeyFuncControl* picker_ = nullptr;
};

TEST_F(KeyTab, AKeyGivenAPickerFunctionIsUploadedInTheKeyMap) {
  ClickAt(keyboard_->GetKeyScreenRect(30));
  win::PumpFor(100);
  const int key = static_cast<int>(keyboard_->GetCurrentKeyValue());
  ASSERT_NE(key, 0);
  const int item = PickerIndex(L"B");
  ASSERT_GE(item, 0);
  const size_t before = LogLines(LogPath(), "feature").size();
  ClickAt(picker_->GetItemRect(item));
  ASSERT_TRUE(PumpUntil([&] { return LogLines(LogPath(), "feature").size() >= before + 21; }));
  Settle();
  const auto lines = LogLines(LogPath(), "feature");
  ASSERT_EQ(lines.size(), before + 21);  // macro table (18) and key map (3)
  // Key-map data: the key in payload byte 0, B (usage 5) in byte 12.
  EXPECT_EQ(lines[before + 19].substr(0, 8), Bytes({0x07, 0x99, key}, 3));
  EXPECT_EQ(lines[before + 19].substr(3 * 18, 2), "05");
  EXPECT_TRUE(keyboard_->GetKeyCheck(static_cast<DWORD>(key)));

  // The key menu's default takes the function away again (the menu's message).
  const size_t again = LogLines(LogPath(), "feature").size();
  dlg_->SendMessageW(KeyPage::kKeyMenuMessage, 0, KeyAssignmentFeature::kMenuDefault);
  Settle();
  EXPECT_FALSE(keyboard_->GetKeyCheck(static_cast<DWORD>(key)));
  const auto after = LogLines(LogPath(), "feature");
  ASSERT_EQ(after.size(), again + 21);
  EXPECT_EQ(after[again + 19].substr(0, 8), "07 99 00");
}

TEST_F(KeyTab, PickingAnotherProfileInTheListMakesItActiveAndUploadsIt) {
  auto* list = dynamic_cast<DListBox*>(dlg_->GetControl(ProfileListPanel::kList));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(list->GetItemText(0), L"Profile 1");
  auto& db = ProfileDatabase::Instance();
  const int second = static_cast<int>(list->GetItemData(1));
  ASSERT_GT(db.SaveKeyAssignment([&] {
    KeyAssignmentRow row;
    row.profile = second;
    row.key_code = 0x04;
    row.macro_type = 2;
    row.macro_value = 0x05;
    return row;
  }()), 0);
  const size_t before = LogLines(LogPath(), "feature").size();
  ClickAt(list->GetItemRect(1));
  ASSERT_TRUE(PumpUntil([&] { return LogLines(LogPath(), "feature").size() >= before + 21; }));
  Settle();
  EXPECT_EQ(db.GetActiveProfile(), second);
  EXPECT_TRUE(keyboard_->GetKeyCheck(0x04));
  const auto lines = LogLines(LogPath(), "feature");
  EXPECT_EQ(lines[before + 19].substr(0, 8), "07 99 04");
}

TEST_F(KeyTab, TheComposerGivesAKeyAShortcutThatIsUploadedAsAMacroBlock) {
  ClickAt(keyboard_->GetKeyScreenRect(30));
  win::PumpFor(100);
  const int key = static_cast<int>(keyboard_->GetCurrentKeyValue());
  // Inside the composer's modal loop: the second shortcut (Ctrl+C), then OK.
  bool seen = false;
  dlg_->RunOnUiThread([&] {
    for (MWindow* w : Manager::GetWindows())
      if (auto* composer = dynamic_cast<CustomKeyDlg*>(w)) {
        seen = true;
        win::PumpFor(300);  // painted (and dumped) before it is used
        composer->Choices()->SetCurSel(1);
        composer->OnMessage(CustomKeyDlg::kOk, 2, 0, 0);
      }
  });
  const size_t before = LogLines(LogPath(), "feature").size();
  dlg_->SendMessageW(KeyPage::kKeyMenuMessage, 0, KeyAssignmentFeature::kMenuShortcut);
  Settle();
  ASSERT_TRUE(seen);
  const auto lines = LogLines(LogPath(), "feature");
  ASSERT_EQ(lines.size(), before + 21);
  // First macro data report, first sub-frame: 07 88, then block bytes 00 00, key, repeat 1, Ctrl down.
  EXPECT_EQ(lines[before + 1].substr(0, 17), Bytes({0x07, 0x88, 0x00, 0x00, key, 0x01}, 6));
  EXPECT_TRUE(keyboard_->GetKeyCheck(static_cast<DWORD>(key)));
}

// Worked by hand from the wire format: sub-frames of 07 88 / 07 99 and six
// payload bytes; a macro block is 00 00, key, repeat, then usage/delay pairs
// (press 100 ms = 0A, release 10 ms = 81); shortcut 2 is Ctrl+C.
TEST_F(KeyTab, AMacroAShortcutAndTwoRemapsReachTheKeyboardAsWorkedOutByHand) {
  auto& db = ProfileDatabase::Instance();
  auto* list = dynamic_cast<DListBox*>(dlg_->GetControl(ProfileListPanel::kList));
  const int profile = static_cast<int>(list->GetItemData(2));
  MacroRow macro;
  macro.name = L"A once";
  macro.play_times = 1;
  const int id = db.AddMacroWithSettings(macro);
  db.AddMacroEvents({{0, id, 2, 0, L"A", 65, 100}, {0, id, 3, 1, L"A", 65, 10}});
  auto key = [&](int code, int type, int value) {
    KeyAssignmentRow r;
    r.profile = profile;
    r.key_code = code;
    r.macro_type = type;
    r.macro_value = value;
    r.macro_value2 = 1;
    ASSERT_GT(db.SaveKeyAssignment(r), 0);
  };
  key(0x10, 7, 2);
  key(0x11, 3, id);
  key(0x04, 2, 0x05);
  key(0x06, 2, 0x1E);
  const size_t before = LogLines(LogPath(), "feature").size();
  ClickAt(list->GetItemRect(2));
  ASSERT_TRUE(PumpUntil([&] { return LogLines(LogPath(), "feature").size() >= before + 21; }));
  Settle();
  const auto lines = LogLines(LogPath(), "feature");
  ASSERT_EQ(lines.size(), before + 21);
  auto sub = [](const std::string& line, int k) { return line.substr(3 * 8 * k, 3 * 8 - 1); };
  // Report 1: the macro block first (key 11), although its key comes second.
  EXPECT_EQ(sub(lines[before + 1], 0), "07 88 00 00 11 01 04 0A");
  EXPECT_EQ(sub(lines[before + 1], 1), "07 88 04 81 00 00 00 00");
  // Report 2: the shortcut block at payload 64 (sub-frames 2 to 4).
  EXPECT_EQ(sub(lines[before + 2], 2), "07 88 00 00 00 00 00 00");
  EXPECT_EQ(sub(lines[before + 2], 3), "07 88 10 01 E0 01 06 01");
  EXPECT_EQ(sub(lines[before + 2], 4), "07 88 06 81 E0 81 00 00");
  std::string empty;
  for (int k = 0; k < 8; ++k) empty += std::string(k ? " " : "") + "07 88 00 00 00 00 00 00";
  for (size_t r = 3; r <= 16; ++r) EXPECT_EQ(lines[before + r].substr(0, empty.size()), empty) << r;
  // The key map: codes in bytes 0 and 1, their values in 12 and 13.
  EXPECT_EQ(sub(lines[before + 19], 0), "07 99 04 06 00 00 00 00");
  EXPECT_EQ(sub(lines[before + 19], 2), "07 99 05 1E 00 00 00 00");
}

TEST_F(KeyTab, ARightClickOnAKeySelectsItAndOpensTheKeyMenu) {
  ClickInWindow(keyboard_->GetKeyScreenRect(30), true);
  MenuWnd* menu = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    for (MWindow* w : Manager::GetWindows())
      if (auto* m = dynamic_cast<MenuWnd*>(w)) menu = m;
    return menu != nullptr && win::IsWindowVisible(menu->GetSafeHwnd());
  }));
  EXPECT_NE(keyboard_->GetCurrentKeyValue(), 0u);
  EXPECT_EQ(dlg_->FindFeature<KeyAssignmentFeature>()->SelectedKey(), static_cast<int>(keyboard_->GetCurrentKeyValue()));
  menu->PostMessageW(WM_CLOSE, 0, 0);
  win::PumpFor(100);
}

}  // namespace
