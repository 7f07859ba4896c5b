// The settings tab's logic through an in-memory view and settings: each
// family's factory reset, restoring factory settings with and without a chosen
// model, and the two update buttons.
#include <gtest/gtest.h>

#include "FeatureTestSupport.h"
#include "app/features/settings/SettingsFeature.h"

namespace {

class FakeSettingsView final : public SettingsView {
 public:
  void SelectLanguage(int id) override { language = id; }
  void SetAutostartCheck(bool on) override { autostart = on; }
  int SoftwareUpdateStatus() const override { return software; }
  int FirmwareUpdateStatus() const override { return firmware; }
  void ShowMessage(int title, int message) override { messages.push_back({title, message}); }
  bool Confirm(int title, int message) override {
    messages.push_back({title, message});
    return confirm;
  }
  int language = 0, software = 0, firmware = 0;
  bool autostart = true, confirm = true;
  std::vector<std::pair<int, int>> messages;
};

TEST(SettingsFactoryReset, EachFamilyGetsItsOwnReset) {
  TestFeatureContext first(DeviceFamily::First), second(DeviceFamily::Second);
  SettingsFeature toFirst(first), toSecond(second);
  KeyboardProtocol firstKeyboard = first.Keyboard(), secondKeyboard = second.Keyboard();
  toFirst.RunTask(task::kFactoryReset, first.Current(), firstKeyboard);
  toSecond.RunTask(task::kFactoryReset, second.Current(), secondKeyboard);
  EXPECT_EQ(first.Sent(), std::vector<std::vector<uint8_t>>{Report({0x07, 0xF0, 0xAA})});
  EXPECT_EQ(second.Sent(), (std::vector<std::vector<uint8_t>>{
                               Report({0xBB, 0xAA, 0x99, 0x88, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}),
                               Report({0xBB, 0xAA, 0x99, 0x88})}));
}

class SettingsLogic : public ::testing::Test {
 protected:
  SettingsLogic() : ctx_(DeviceFamily::First), settings_(ctx_) { settings_.SetView(&view_); }
  TestFeatureContext ctx_;
  SettingsFeature settings_;
  FakeSettingsView view_;
};

TEST_F(SettingsLogic, ThePageShowsTheStoredLanguageAndAutostart) {
  ctx_.settings.autostart = true;
  view_.autostart = false;
  settings_.ShowSettings();
  EXPECT_EQ(view_.language, 2052);
  EXPECT_TRUE(view_.autostart);
  settings_.LanguageChosen(1033);
  EXPECT_EQ(ctx_.settings.language, 1033);
  settings_.LanguageChosen(1031);  // not offered
  EXPECT_EQ(ctx_.settings.language, 1033);
  settings_.AutostartToggled(false);
  EXPECT_FALSE(ctx_.settings.autostart);
}

// A full disk (or a settings file that cannot be written): every change the
// tab makes says where it failed, and the autostart box shows what will happen.
TEST_F(SettingsLogic, ChangesThatCannotBeKeptAreSaid) {
  constexpr std::pair<int, int> kNotKept{56, 740}, kAutostartNotKept{56, 741};
  ctx_.settings.writable = false;
  settings_.LanguageChosen(1033);
  EXPECT_EQ(ctx_.settings.language, 1033);  // still shown in it until the end
  EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{kNotKept}));

  view_.messages.clear();
  view_.autostart = true;  // the click ticked the box
  settings_.AutostartToggled(true);
  EXPECT_FALSE(view_.autostart);
  EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{kAutostartNotKept}));

  view_.messages.clear();
  ctx_.settings.autostart = true;
  settings_.RestoreFactorySettings();
  EXPECT_TRUE(view_.autostart);  // the entry is still there
  EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{{168, 167}, kNotKept, kAutostartNotKept}));

  // Once the disk has room, nothing is said.
  ctx_.settings.writable = true;
  view_.messages.clear();
  settings_.LanguageChosen(2052);
  settings_.AutostartToggled(false);
  EXPECT_TRUE(view_.messages.empty());
}

TEST_F(SettingsLogic, RestoringFactorySettings) {
  struct Case {
    bool confirm, modelSelected;
    bool reset;  // the program-wide settings went back
    bool task;   // the keyboard's data was rebuilt and task 10 queued
  };
  const Case cases[] = {{false, true, false, false}, {true, false, true, false}, {true, true, true, true}};
  for (const Case& c : cases) {
    ctx_.settings = FakeProgramSettings{};
    ctx_.settings.autostart = true;
    ctx_.settings.modelSelected = c.modelSelected;
    ctx_.queued.clear();
    view_ = FakeSettingsView{};
    view_.confirm = c.confirm;
    settings_.RestoreFactorySettings();
    EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{{168, 167}}));
    EXPECT_EQ(ctx_.settings.closeReset, c.reset);
    EXPECT_EQ(ctx_.settings.language, c.reset ? 1033 : 2052);  // the locale's language
    EXPECT_EQ(view_.language, c.reset ? 1033 : 0);
    EXPECT_EQ(ctx_.settings.autostart, !c.reset);
    EXPECT_EQ(view_.autostart, !c.reset);
    EXPECT_EQ(ctx_.settings.rebuilds, c.task ? 1 : 0);
    ASSERT_EQ(ctx_.queued.size(), c.task ? 1u : 0u);
    if (c.task) {
      EXPECT_EQ(ctx_.queued[0].id, task::kFactoryReset);
      EXPECT_EQ(ctx_.queued[0].busy, Busy::Dialog);
    }
  }
}

TEST_F(SettingsLogic, UpdateButtons) {
  // Software: nothing known says so; a known update downloads at once.
  settings_.SoftwareUpdateButton();
  EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{{156, 175}}));
  EXPECT_TRUE(ctx_.queued.empty());
  view_.software = 1;
  view_.messages.clear();
  settings_.SoftwareUpdateButton();
  EXPECT_TRUE(view_.messages.empty());
  ASSERT_EQ(ctx_.queued.size(), 1u);
  EXPECT_EQ(ctx_.queued[0].id, task::kSoftwareDownload);
  EXPECT_EQ(ctx_.queued[0].busy, Busy::No);

  // Firmware: always asks, in words that depend on what is known.
  struct Case {
    int status;
    bool confirm;
    int message;
  };
  for (const Case& c : {Case{1, true, 176}, Case{0, true, 177}, Case{1, false, 176}}) {
    view_.firmware = c.status;
    view_.confirm = c.confirm;
    view_.messages.clear();
    ctx_.queued.clear();
    settings_.FirmwareUpdateButton();
    EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{{157, c.message}}));
    ASSERT_EQ(ctx_.queued.size(), c.confirm ? 1u : 0u);
    if (c.confirm) {
      EXPECT_EQ(ctx_.queued[0].id, task::kFirmwareDownload);
    }
  }
}

}  // namespace
