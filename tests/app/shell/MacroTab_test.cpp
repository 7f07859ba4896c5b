// The macro tab in the real window on a simulated keyboard, with keys typed by
// another X client through XTest: the steps recorded and their delays while the
// window is too busy to look, the keyboard taken from other programs while
// recording and given back on every way out, and a recorded macro given to a
// key arriving on the keyboard byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ControllerFixture.h"
#include "SecondXClient.h"
#include "SimLog.h"
#include "app/device/KeyCodes.h"
#include "app/features/keys/KeyAssignmentFeature.h"
#include "app/features/keys/CustomKeyDlg.h"
#include "app/features/keys/KeyPage.h"
#include "app/features/macros/MacroFeature.h"
#include "app/features/macros/MacroPage.h"
#include "app/shell/CUIMessageBox.h"
#include "korinui/CRecordList.h"
#include "korinui/DListBox.h"
#include "korinui/KeyboardCtrl.h"
#include "korinui/MComboBox.h"
#include "korinui/MEdit.h"
#include "korinui/MTabCtrl.h"
#include "korinui/MenuWnd.h"

using namespace controllertest;
namespace win = korinui::win;

namespace {

struct TypedKey {
  std::string keysym;
  bool down;
};

struct Step {
  std::wstring name;
  int type, value, delay;
};

class MacroTab : public ControllerTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.Connected());
    bus_->Attach({0x24AE, 0x4076, DeviceFamily::First});
    OpenWindow();
    list_ = dynamic_cast<DListBox*>(dlg_->GetControl(MacroPage::kList));
    steps_ = dynamic_cast<CRecordList*>(dlg_->GetControl(MacroPage::kSteps));
    ASSERT_NE(list_, nullptr);
    ASSERT_NE(steps_, nullptr);
    dlg_->frame_.Tabs()->SetSelectItem(frame_tab::kMacros);
    Settle();
    Click(MacroPage::kAdd);
    ASSERT_EQ(list_->GetItemCount(), 1);
    macro_ = static_cast<int>(list_->GetCurData());
    ASSERT_GT(macro_, 0);
  }
  void TearDown() override {
    // Whatever a test did, nothing may keep the keyboard.
    if (dlg_) dlg_->Close();
    dlg_.reset();
    EXPECT_TRUE(x_.CanGrabKeyboard());
  }

  void ClickAt(CRect r) {
    ClickInWindow(r);
    win::PumpFor(50);
  }
  void Click(UINT id) { ClickAt(dlg_->GetControl(id)->GetRect()); }
  MacroFeature& Macros() { return *dlg_->FindFeature<MacroFeature>(); }

  // Starts recording and waits until the window holds the keyboard.
  void StartRecording() {
    Click(MacroPage::kStart);
    ASSERT_TRUE(Macros().Recording());
    ASSERT_TRUE(PumpUntil([&] { return !x_.CanGrabKeyboard(); }, 3000)) << "the keyboard was not taken";
  }
  // Stops recording, waiting for the window to get to the click.
  void StopRecording() {
    Click(MacroPage::kStop);
    ASSERT_TRUE(PumpUntil([&] { return !Macros().Recording(); }, 3000)) << "the recording did not stop";
  }
  // Types `keys` `gapMs` apart, timed by the X server, while this (the
  // window's) thread waits; then lets the window handle them all at once,
  // until `steps` more steps show (a loaded machine may take a while to
  // deliver them) and a little longer for any that should not come.
  void Type(const std::vector<TypedKey>& keys, int gapMs = 150, int steps = -1) {
    const size_t before = steps_->GetRecordItems().size();
    const size_t wanted = before + static_cast<size_t>(steps < 0 ? static_cast<int>(keys.size()) : steps);
    for (size_t i = 0; i < keys.size(); ++i) typist_.KeyAfter(keys[i].keysym, keys[i].down, i ? gapMs : 0);
    typist_.Sync();
    PumpUntil([&] { return steps_->GetRecordItems().size() >= wanted; }, 5000);
    win::PumpFor(150);
  }
  std::vector<Step> Shown() {
    std::vector<Step> out;
    for (RecordItem* item : steps_->GetRecordItems())
      out.push_back({std::wstring(item->text), item->type, item->data, item->delay});
    return out;
  }
  std::vector<MacroEventRow> Stored() {
    std::vector<MacroEventRow> rows;
    ProfileDatabase::Instance().ListMacroEvents(macro_, rows);
    return rows;
  }
  void AnswerMessageBox(bool* answered) { controllertest::AnswerMessageBox(*dlg_, answered); }
  bool Released() { return win::KeyCaptureWindow() == nullptr && x_.CanGrabKeyboard(); }

  xclient::SecondXClient x_;       // the other program
  xclient::SecondXClient typist_;  // the user's fingers (XTest)
  DListBox* list_ = nullptr;
  CRecordList* steps_ = nullptr;
  int macro_ = 0;
};

// How far an X server busy with other work may slip from the delays it was
// asked to put between the typed keys.
// Still far from the 0 a delay taken from the window's handling would be.
constexpr int kServerSlackMs = 50;

TEST_F(MacroTab, TypedKeysBecomeStepsWithTheirCodesAndTheirOwnDelays) {
  StartRecording();
  std::vector<TypedKey> keys;
  for (const char* k : {"a", "5", "F5", "KP_1", "KP_Enter", "Shift_L", "Shift_R", "Control_R"}) {
    keys.push_back({k, true});
    keys.push_back({k, false});
  }
  // A held key: the server repeats its press.
  for (int i = 0; i < 3; ++i) keys.push_back({"b", true});
  keys.push_back({"b", false});
  Type(keys, 150, 18);
  StopRecording();

  const std::vector<Step> expected = {
      {L"A", 2, 0x41, 150},       {L"A", 3, 0x41, 150},       {L"5", 2, 0x35, 150},      {L"5", 3, 0x35, 150},
      {L"F5", 2, 0x74, 150},      {L"F5", 3, 0x74, 150},      {L"1", 2, 0x61, 150},      {L"1", 3, 0x61, 150},
      {L"Enter(K)", 2, 108, 150}, {L"Enter(K)", 3, 108, 150}, {L"L_Shift", 2, 160, 150}, {L"L_Shift", 3, 160, 150},
      {L"R_Shift", 2, 161, 150},  {L"R_Shift", 3, 161, 150},  {L"R_Ctrl", 2, 163, 150},  {L"R_Ctrl", 3, 163, 150},
      {L"B", 2, 0x42, 450},       {L"B", 3, 0x42, 0},
  };
  const std::vector<Step> shown = Shown();
  const std::vector<MacroEventRow> stored = Stored();
  ASSERT_EQ(shown.size(), expected.size());
  ASSERT_EQ(stored.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(shown[i].name, expected[i].name) << i;
    EXPECT_EQ(shown[i].type, expected[i].type) << i;
    EXPECT_EQ(shown[i].value, expected[i].value) << i;
    // The window handled them all at once: the delays come from the keys' own
    // times (taken from the window's handling they would all be about 0). The
    // server's own timing slips a few ms on a loaded machine.
    EXPECT_NEAR(shown[i].delay, expected[i].delay, kServerSlackMs) << i;
    EXPECT_EQ(stored[i].desc, expected[i].name) << i;
    EXPECT_EQ(stored[i].value, expected[i].value) << i;
    EXPECT_EQ(stored[i].delay_time, shown[i].delay) << i;
    EXPECT_EQ(stored[i].record_index, static_cast<int>(i));
  }

  // After a restart the macro shows as it was recorded.
  dlg_->Close();
  dlg_.reset();
  OpenWindow();
  dlg_->frame_.Tabs()->SetSelectItem(frame_tab::kMacros);
  Settle();
  steps_ = dynamic_cast<CRecordList*>(dlg_->GetControl(MacroPage::kSteps));
  ASSERT_NE(steps_, nullptr);
  const std::vector<Step> again = Shown();
  ASSERT_EQ(again.size(), shown.size());
  for (size_t i = 0; i < shown.size(); ++i)
    EXPECT_TRUE(again[i].name == shown[i].name && again[i].type == shown[i].type &&
                again[i].value == shown[i].value && again[i].delay == shown[i].delay)
        << i;
}

TEST_F(MacroTab, MediaKeysAreNoStepsAndNeverPassForLetters) {
  // Scan codes of 256 and above: cut to a byte, Play was B, Stop A, Mail F,
  // Calculator G and Back K. The macro table holds none of them.
  StartRecording();
  std::vector<TypedKey> keys;
  for (const char* k : {"XF86AudioPlay", "XF86AudioStop", "XF86Mail", "XF86Calculator", "XF86Back", "c"}) {
    keys.push_back({k, true});
    keys.push_back({k, false});
  }
  Type(keys, 20, 2);
  StopRecording();
  std::vector<std::wstring> names;
  for (const Step& step : Shown()) names.push_back(step.name);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"C", L"C"}));
  ASSERT_EQ(Stored().size(), 2u);
  EXPECT_EQ(Stored()[0].value, 0x43);
}

TEST_F(MacroTab, DelaysFollowTheChosenMode) {
  auto* fixed = dynamic_cast<MEdit*>(dlg_->GetControl(MacroPage::kFixedDelayBox));
  ASSERT_NE(fixed, nullptr);
  struct Case {
    UINT radio;
    std::vector<int> delays;
  };
  const Case cases[] = {{MacroPage::kNoDelays, {0, 0}}, {MacroPage::kFixedDelay, {25, 0}}};
  for (const Case& c : cases) {
    ProfileDatabase::Instance().DeleteMacroEvents(macro_);
    Macros().LoadMacro(macro_);
    Click(c.radio);
    EXPECT_EQ(static_cast<bool>(fixed->IsEnabled()), c.radio == MacroPage::kFixedDelay);
    fixed->SetTitle(L"25");
    StartRecording();
    Type({{"a", true}, {"a", false}}, 80);
    StopRecording();
    const auto rows = Stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].delay_time, c.delays[0]) << c.radio;
    EXPECT_EQ(rows[1].delay_time, c.delays[1]) << c.radio;
  }
}

TEST_F(MacroTab, OtherProgramsGetNoKeysWhileRecordingAndTheTabsAreLocked) {
  ASSERT_TRUE(x_.WatchKey("q"));
  typist_.Key("q", true);
  typist_.Key("q", false);
  EXPECT_EQ(x_.WatchedPresses(), 1);  // the desktop's shortcut works

  StartRecording();
  Type({{"q", true}, {"q", false}});
  EXPECT_EQ(x_.WatchedPresses(), 0);
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Shown()[0].value, 'Q');
  // Mouse buttons are no steps.
  ClickAt(steps_->GetRect());
  EXPECT_EQ(Shown().size(), 2u);
  // The tab strip takes no click: the page cannot be left.
  ClickAt(dlg_->frame_.Tabs()->GetItemInfo(frame_tab::kLighting)->rect);
  EXPECT_EQ(dlg_->frame_.SelectedTab(), frame_tab::kMacros);
  EXPECT_FALSE(list_->IsEnabled());

  StopRecording();
  EXPECT_TRUE(Released());
  typist_.Key("q", true);
  typist_.Key("q", false);
  EXPECT_EQ(x_.WatchedPresses(), 1);
  EXPECT_EQ(Shown().size(), 2u);
  EXPECT_TRUE(list_->IsEnabled());
  ClickAt(dlg_->frame_.Tabs()->GetItemInfo(frame_tab::kLighting)->rect);
  EXPECT_EQ(dlg_->frame_.SelectedTab(), frame_tab::kLighting);
}

TEST_F(MacroTab, EveryWayOutOfRecordingGivesTheKeyboardBack) {
  // Another program taking the focus ends the recording.
  StartRecording();
  Type({{"a", true}, {"a", false}});
  x_.TakeFocus();
  ASSERT_TRUE(PumpUntil([&] { return !Macros().Recording(); }, 3000));
  EXPECT_TRUE(Released());
  EXPECT_EQ(Stored().size(), 2u);  // what was recorded is kept

  // The thirtieth step: recording stops and says why.
  std::vector<MacroEventRow> rows;
  for (int i = 2; i < 29; ++i) rows.push_back({0, macro_, i % 2 ? 3 : 2, i, L"A", 0x41, 20});
  ProfileDatabase::Instance().AddMacroEvents(rows);
  Macros().LoadMacro(macro_);
  StartRecording();
  bool answered = false;
  AnswerMessageBox(&answered);
  Type({{"b", true}, {"b", false}}, 150, 1);
  ASSERT_TRUE(PumpUntil([&] { return answered; }, 3000));
  EXPECT_FALSE(Macros().Recording());
  EXPECT_TRUE(Released());
  EXPECT_EQ(Stored().size(), 30u);
  EXPECT_EQ(Stored().back().value, 0x42);

  // A full macro does not start.
  answered = false;
  AnswerMessageBox(&answered);
  Click(MacroPage::kStart);
  ASSERT_TRUE(PumpUntil([&] { return answered; }, 3000));
  EXPECT_FALSE(Macros().Recording());

  // The window closing mid-recording.
  ProfileDatabase::Instance().DeleteMacroEvents(macro_);
  Macros().LoadMacro(macro_);
  StartRecording();
  dlg_->Close();
  dlg_.reset();
  EXPECT_TRUE(Released());
}

TEST_F(MacroTab, ARecordedMacroGivenToAKeyArrivesByteForByteAndGoesWithItsDeletion) {
  StartRecording();
  Type({{"a", true}, {"a", false}});
  StopRecording();
  ASSERT_EQ(Stored().size(), 2u);
  const int delay = Stored()[0].delay_time;
  ASSERT_NEAR(delay, 150, kServerSlackMs);

  // Given to key B on the key tab.
  dlg_->frame_.Tabs()->SetSelectItem(frame_tab::kKeys);
  Settle();
  auto* keyboard = dynamic_cast<KeyboardCtrl*>(dlg_->GetControl(KeyPage::kKeyboard));
  ASSERT_NE(keyboard, nullptr);
  ClickAt(keyboard->GetKeyScreenRect(30));
  ASSERT_TRUE(PumpUntil([&] { return keyboard->GetCurrentKeyValue() != 0; }, 3000));
  const int key = static_cast<int>(keyboard->GetCurrentKeyValue());
  // The key menu's macro item, the macro chosen in the composer.
  bool chosen = false;
  dlg_->RunOnUiThread([&] {
    for (MWindow* w : Manager::GetWindows())
      if (auto* composer = dynamic_cast<CustomKeyDlg*>(w)) {
        chosen = composer->Choices()->GetItemCount() == 1;
        composer->Choices()->SetCurSel(0);
        composer->OnMessage(CustomKeyDlg::kOk, 2, 0, 0);
      }
  });
  const size_t before = LogLines(LogPath(), "feature").size();
  dlg_->SendMessageW(KeyPage::kKeyMenuMessage, 0, KeyAssignmentFeature::kMenuMacro);
  ASSERT_TRUE(chosen);
  ASSERT_TRUE(PumpUntil([&] { return LogLines(LogPath(), "feature").size() >= before + 21; }));
  Settle();
  auto lines = LogLines(LogPath(), "feature");
  auto sub = [](const std::string& line, int k) { return line.substr(3 * 8 * k, 3 * 8 - 1); };
  char head[32];
  // Key, played once, A pressed then the recorded delay; A released, 10 ms.
  std::snprintf(head, sizeof head, "07 88 00 00 %02X 01 04 %02X", key, EncodeDelay(false, delay));
  EXPECT_EQ(sub(lines[before + 1], 0), head);
  EXPECT_EQ(sub(lines[before + 1], 1), "07 88 04 81 00 00 00 00");

  // Deleting the macro takes it from the key, and the keyboard follows.
  dlg_->frame_.Tabs()->SetSelectItem(frame_tab::kMacros);
  Settle();
  const size_t again = LogLines(LogPath(), "feature").size();
  Click(MacroPage::kDelete);
  ASSERT_TRUE(PumpUntil([&] { return LogLines(LogPath(), "feature").size() >= again + 21; }));
  Settle();
  lines = LogLines(LogPath(), "feature");
  EXPECT_EQ(sub(lines[again + 1], 0), "07 88 00 00 00 00 00 00");
  EXPECT_EQ(list_->GetItemCount(), 0);
  KeyAssignmentRow row;
  EXPECT_FALSE(ProfileDatabase::Instance().GetKeyAssignment(
      dlg_->FindFeature<KeyAssignmentFeature>()->KeyProfile(), 0, key, row));
}

TEST_F(MacroTab, TheListMenuCopiesTheLastCopiedMacro) {
  ProfileDatabase::Instance().AddMacroEvents({{0, macro_, 2, 0, L"A", 0x41, 30}, {0, macro_, 3, 1, L"A", 0x41, 0}});
  auto rightClickList = [&] {
    ClickInWindow(list_->GetItemRect(0), true);
    win::PumpFor(100);
  };
  auto openMenu = [&]() -> MenuWnd* {
    for (MWindow* w : Manager::GetWindows())
      if (auto* m = dynamic_cast<MenuWnd*>(w); m && win::IsWindowVisible(m->GetSafeHwnd())) return m;
    return nullptr;
  };
  rightClickList();
  EXPECT_EQ(openMenu(), nullptr);  // nothing copied yet
  Click(MacroPage::kCopy);
  ASSERT_EQ(list_->GetItemCount(), 2);
  EXPECT_EQ(list_->GetItemText(1), L"Macro 1 - 1");
  rightClickList();
  MenuWnd* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  menu->PostMessageW(WM_CLOSE, 0, 0);
  win::PumpFor(100);
  dlg_->SendMessageW(MacroPage::kListMenuMessage, 0, MacroPage::kCopyMenuItem);
  ASSERT_EQ(list_->GetItemCount(), 3);
  EXPECT_EQ(list_->GetItemText(2), L"Macro 1 - 2");
  std::vector<MacroEventRow> rows;
  ProfileDatabase::Instance().ListMacroEvents(static_cast<int>(list_->GetItemData(2)), rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].delay_time, 30);
}

}  // namespace
