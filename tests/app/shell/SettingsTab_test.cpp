// The settings tab in the real window on a simulated keyboard: the language
// switch re-texting the window, the start-at-login box and its entry, and
// restoring factory settings with and without a chosen keyboard.
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "SimLog.h"
#include "app/data/Localization.h"
#include "app/features/lighting/LightingFeature.h"
#include "app/features/lighting/LightingPage.h"
#include "app/features/macros/MacroPage.h"
#include "app/features/profiles/ProfileListPanel.h"
#include "app/features/settings/SettingsFeature.h"
#include "app/features/settings/SettingsPage.h"
#include "app/shell/AppRegistry.h"
#include "korinui/CCheckButton.h"
#include "korinui/DListBox.h"
#include "korinui/MButton.h"
#include "korinui/MComboBox.h"
#include "korinui/MTabCtrl.h"
#include "korinui/MText.h"
#include "platform/AtomicFile.h"
#include "platform/Autostart.h"
#include "platform/ExecutablePath.h"

using namespace controllertest;

namespace {

// Each test opens the real window through the fixture and lands on the settings tab before
// touching any control; Open must come first because every helper below looks its control up in
// the open dialog.
class SettingsTab : public ControllerTest {
 protected:
  // With a keyboard, the simulated device is attached before the window opens. The tab is switched
  // only after the profile list has items, which shows the device's profiles were loaded; without
  // that wait, later checks could run against a half-filled window.
  void Open(bool withKeyboard) {
    if (withKeyboard) bus_->Attach({0x24AE, 0x4076, DeviceFamily::First});
    OpenWindow();
    if (withKeyboard) {
      auto* profiles = dynamic_cast<DListBox*>(dlg_->GetControl(ProfileListPanel::kList));
      ASSERT_TRUE(PumpUntil([profiles] { return profiles->GetItemCount() > 0; }));
      Settle();
    }
    dlg_->frame_.Tabs()->SetSelectItem(frame_tab::kSettings);
    Settle();
  }
  template <typename T>
  T* Control(UINT id) {
    return dynamic_cast<T*>(dlg_->GetControl(id));
  }
  std::wstring Title(UINT id) { return std::wstring(Control<MControlFont>(id)->GetTitle()); }
  // Selecting the combo item alone changes only the control; the following OnMessage is what hands
  // the change to the dialog, as a user's pick would.
  void ChooseLanguage(int id) {
    Control<MComboBox>(SettingsPage::kLanguage)->SelectData(id);
    dlg_->OnMessage(SettingsPage::kLanguage, 2, 0, 0);
  }
  // The box is set first, then the notification is delivered with the same 1 or 0 in its last
  // argument, so the page and the check agree.
  void Toggle(bool on) {
    Control<CCheckButton>(SettingsPage::kAutostart)->SetCheck(on ? 1 : 0);
    dlg_->OnMessage(SettingsPage::kAutostart, 2, 0, on ? 1 : 0);
  }
  // The answerer is installed before the restore message so it is ready when the confirmation box
  // opens. The pump then waits until it has replied, and Settle lets the reset's work finish
  // before the test checks anything.
  void Restore() {
    bool answered = false;
    AnswerMessageBox(*dlg_, &answered);
    dlg_->OnMessage(SettingsPage::kRestore, 2, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return answered; }));
    Settle();
  }
  std::string Entry() const { return platform::Autostart::DefaultEntryPath(); }
};

TEST_F(SettingsTab, ALanguageChosenRetextsTheWholeWindowAndIsStored) {
  Open(true);
  // The tab label is read through a lambda, so each call shows the text the window shows at that
  // moment.
  auto tabText = [&] { return std::wstring(dlg_->frame_.Tabs()->GetItemInfo(frame_tab::kLighting)->text); };
  const std::wstring english = tabText();
  ChooseLanguage(2052);
  EXPECT_EQ(ReadRegistryInt(L"LCID"), 2052);
  EXPECT_EQ(Title(SettingsPage::kLanguageLabel), L"\u8BED\u8A00");
  EXPECT_EQ(Title(SettingsPage::kRestore), GetText(153));
  EXPECT_EQ(Title(MacroPage::kStart), GetText(321));  // another tab's page
  EXPECT_NE(tabText(), english);
  ChooseLanguage(1033);
  EXPECT_EQ(tabText(), english);
  EXPECT_EQ(Title(SettingsPage::kLanguageLabel), L"Language");
  EXPECT_EQ(ReadRegistryInt(L"LCID"), 1033);
}

// Starts without a keyboard, so only the entry file matters here.
TEST_F(SettingsTab, TheStartAtLoginBoxWritesTheEntryForThisProgram) {
  Open(false);
  EXPECT_FALSE(Control<CCheckButton>(SettingsPage::kAutostart)->GetCheck());
  Toggle(true);
  const auto text = platform::ReadWholeFile(Entry(), 4096);
  ASSERT_TRUE(text) << Entry();
  EXPECT_NE(text->find("Exec=" + platform::DesktopExecArgument(platform::ExecutablePath()) + " --autostart\n"),
            std::string::npos);
  Toggle(false);
  // Clearing the box must remove the entry file entirely, not just empty it.
  EXPECT_FALSE(platform::ReadWholeFile(Entry(), 4096));
}

TEST_F(SettingsTab, RestoringFactorySettingsEmptiesTheDataAndResetsTheKeyboardOnly) {
  Open(true);
  auto& db = ProfileDatabase::Instance();
  // Data in each store and in each setting, so the restore has something to undo.
  ASSERT_GT(db.AddProfile(L"Games", L""), 0);
  ASSERT_GT(db.AddMacro(L"Combo"), 0);
  WriteRegistryString(L"exit_mode", L"1");
  ChooseLanguage(2052);
  Toggle(true);
  // A user light slot other than 0 is chosen, so the check at the end can see it go back to 0.
  dlg_->FindFeature<LightingFeature>()->OnUserSlotChanged(2);
  // Feature and output log lines are counted before the restore, so the next assertion allows
  // exactly one new line across both kinds.
  const size_t before = LogLines(LogPath(), "feature").size() + LogLines(LogPath(), "output").size();

  Restore();
  // The keyboard got its reset and nothing else.
  const auto feature = LogLines(LogPath(), "feature");
  ASSERT_EQ(feature.size() + LogLines(LogPath(), "output").size(), before + 1);
  // Eight characters are the first three bytes as the log writes them, "XX XX XX".
  EXPECT_EQ(feature.back().substr(0, 8), "07 F0 AA");
  // Program-wide settings back to a fresh install's.
  EXPECT_EQ(ReadRegistryInt(L"exit_mode"), 0);
  EXPECT_EQ(ReadRegistryInt(L"LCID"), 1033);  // the test's locale is English
  EXPECT_EQ(Control<MComboBox>(SettingsPage::kLanguage)->GetCurData(), 1033);
  EXPECT_FALSE(Control<CCheckButton>(SettingsPage::kAutostart)->GetCheck());
  EXPECT_FALSE(platform::ReadWholeFile(Entry(), 4096));
  // Every page shows the defaults of an empty database.
  auto* profiles = Control<DListBox>(ProfileListPanel::kList);
  // An emptied database still shows three default profiles, and the first is "Profile 1".
  ASSERT_EQ(profiles->GetItemCount(), 3);
  EXPECT_EQ(profiles->GetItemText(0), L"Profile 1");
  EXPECT_EQ(Control<DListBox>(MacroPage::kList)->GetItemCount(), 0);
  EXPECT_GT(Control<DListBox>(LightingPage::kModeList)->GetItemCount(), 0);
  EXPECT_EQ(dlg_->FindFeature<LightingFeature>()->UserLightSlot(), 0);
  EXPECT_EQ(Control<MComboBox>(LightingPage::kSlot)->GetCurSel(), 0);
  std::vector<MacroRow> macros;
  EXPECT_EQ(db.ListMacros(macros), 0);
}

TEST_F(SettingsTab, BeforeAnyKeyboardOnlyTheProgramSettingsGoBack) {
  Open(false);
  WriteRegistryString(L"exit_mode", L"2");
  Toggle(true);
  Restore();
  EXPECT_EQ(ReadRegistryInt(L"exit_mode"), 0);
  EXPECT_FALSE(platform::ReadWholeFile(Entry(), 4096));
  // With no keyboard there is no reset to wait for, so no busy dialog stays open and no feature
  // report is logged.
  EXPECT_EQ(dlg_->BusyDialog(), nullptr);
  EXPECT_TRUE(LogLines(LogPath(), "feature").empty());
}

}  // namespace
