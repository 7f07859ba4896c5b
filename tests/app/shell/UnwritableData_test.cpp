// A data folder or a settings file that cannot be used: the program still
// starts, says once what is wrong and where, and the keyboard still gets its
// lighting.
#include <gtest/gtest.h>

#include <filesystem>

#include "ControllerFixture.h"
#include "app/features/lighting/LightingPage.h"
#include "korinui/DListBox.h"
#include "SimLog.h"
#include "app/shell/AppRegistry.h"
#include "base/TextCodec.h"
#include "support/TempFolder.h"

using namespace controllertest;

namespace {

class UnusableFolders : public ControllerTest {
 protected:
  // Opens the window and answers the message it gives at start; returns the
  // message. The answer is queued before the message box's own call: it runs
  // inside the box's loop.
  std::wstring OpenWindowTold() {
    dlg_ = std::make_unique<TestDlg>(KeyboardDevices{manager_.get(), bus_, bus_});
    EXPECT_NE(dlg_->Create(nullptr, kAppName, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, CRect(0, 0, 1200, 720)),
              nullptr);
    answered_ = false;
    shown_.clear();
    AnswerMessageBox(*dlg_, &answered_, CUIMessageBox::kIdFirst, &shown_);
    dlg_->ShowWindow(SW_SHOW);
    EXPECT_TRUE(PumpUntil([&] { return answered_; })) << "no message";
    Settle();
    return shown_;
  }
  // Members: the answer may still be pending when a check fails.
  bool answered_ = false;
  std::wstring shown_;
};

TEST_F(UnusableFolders, AnUnwritableDataFolderStillGivesTheKeyboardItsLighting) {
  // A file where the data folder belongs: nothing can be created below it.
  testsupport::WriteBytes(home_ / "blocked", "not a folder");
  env_.Set("XDG_DATA_HOME", home_ / "blocked");
  auto keyboard = bus_->Attach({0x24AE, 0x4076, DeviceFamily::First});
  // The user is told, naming the folder.
  const std::wstring shown = OpenWindowTold();
  EXPECT_NE(shown.find(L"cannot be stored"), std::wstring::npos) << base::WideToUtf8(shown);
  EXPECT_NE(shown.find(base::Utf8ToWide(home_ / "blocked")), std::wstring::npos) << base::WideToUtf8(shown);

  // The description's default (mode 3, brightness 4, speed 2) was sent.
  const auto features = LogLines(LogPath(), "feature");
  ASSERT_FALSE(features.empty());
  EXPECT_EQ(features.front(), Bytes({0x07, 0xFF, 0xFF, 0x02, 0x04, 0x02, 0x00, 0x00}, 64));

  // Selecting the keyboard again (a replug) neither hangs nor tells again.
  bus_->Unplug(*keyboard);
  Settle();
  bus_->Plug(*keyboard);
  Settle();
  for (MWindow* w : Manager::GetWindows()) EXPECT_EQ(dynamic_cast<CUIMessageBox*>(w), nullptr);
}

TEST_F(UnusableFolders, ADamagedDatabaseIsKeptAsideToldOnceAndTheTabsWork) {
  const std::string db = base::WideToUtf8(GetAppDataFolder()) + "db/ORVA 100_V4_data.db";
  testsupport::WriteBytes(db, std::string(8192, '\x5A'));
  bus_->Attach({0x24AE, 0x4076, DeviceFamily::First});
  const std::wstring shown = OpenWindowTold();
  EXPECT_NE(shown.find(base::Utf8ToWide(db + ".damaged-")), std::wstring::npos) << base::WideToUtf8(shown);
  std::vector<std::string> aside;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(db).parent_path()))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos)
      aside.push_back(entry.path().filename().string());
  ASSERT_EQ(aside.size(), 1u);
  // A fresh database: the lighting page lists the keyboard's modes again.
  auto* modes = dynamic_cast<DListBox*>(dlg_->GetControl(LightingPage::kModeList));
  ASSERT_NE(modes, nullptr);
  EXPECT_GT(modes->GetItemCount(), 0);
  std::vector<ProfileRow> rows;
  EXPECT_EQ(ProfileDatabase::Instance().ListProfiles(rows), 3);
}

TEST_F(UnusableFolders, AnUnusableSettingsFileIsToldAndLeftAlone) {
  struct Case {
    const char* name;
    std::string configHome;  // XDG_CONFIG_HOME
    std::string shownPath;   // what the message must name
    bool folderInPlace;      // a folder where the settings file belongs
  };
  const Case cases[] = {
      {"a folder in the file's place", home_ / "config", home_ / "config/ORVA 100/settings", true},
      {"a file in the config folder's place", home_ / "cfgfile", home_ / "cfgfile/ORVA 100/settings", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(home_ / "config");
    std::filesystem::remove_all(home_ / "cfgfile");
    env_.Set("XDG_CONFIG_HOME", c.configHome);
    if (c.folderInPlace)
      std::filesystem::create_directories(c.shownPath);
    else
      testsupport::WriteBytes(c.configHome, "not a folder");
    auto keyboard = bus_->Attach({0x24AE, 0x4076, DeviceFamily::First});
    const size_t sentBefore = LogLines(LogPath(), "feature").size();
    const std::wstring shown = OpenWindowTold();
    EXPECT_NE(shown.find(base::Utf8ToWide(c.shownPath)), std::wstring::npos) << base::WideToUtf8(shown);
    EXPECT_GT(LogLines(LogPath(), "feature").size(), sentBefore);  // the lighting went out

    // A change of setting is not kept, and what was in the way stays.
    WriteRegistryString(L"exit_mode", L"2");
    dlg_->Close();
    dlg_.reset();
    if (c.folderInPlace)
      EXPECT_TRUE(std::filesystem::is_directory(c.shownPath));
    else
      EXPECT_EQ(testsupport::ReadBytes(c.configHome), "not a folder");
    bus_->Unplug(*keyboard);
  }
}

}  // namespace
