// A data folder that cannot be written: the program still starts and the
// keyboard still gets the description's default lighting instead of none.
#include <gtest/gtest.h>


#include "ControllerFixture.h"
#include "SimLog.h"
#include "support/TempFolder.h"

using namespace controllertest;

namespace {

TEST_F(ControllerTest, AnUnwritableDataFolderStillGivesTheKeyboardItsLighting) {
  // A file where the data folder belongs: nothing can be created below it.
  testsupport::WriteBytes(home_ / "blocked", "not a folder");
  env_.Set("XDG_DATA_HOME", home_ / "blocked");
  auto keyboard = bus_->Attach({0x24AE, 0x4076, DeviceFamily::First});
  dlg_ = std::make_unique<TestDlg>(KeyboardDevices{manager_.get(), bus_, bus_});
  // The message it gives is not answered here: a test cannot be sure its
  // answer is queued behind the message box's own call, so the message is
  // taken as already given (the flag the window keeps for "once").
  dlg_->dataProblemReported_ = true;
  ASSERT_NE(dlg_->Create(nullptr, kAppName, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, CRect(0, 0, 1200, 720)),
            nullptr);
  dlg_->ShowWindow(SW_SHOW);
  Settle();

  // The description's default (mode 3, brightness 4, speed 2) was sent.
  const auto features = LogLines(LogPath(), "feature");
  ASSERT_FALSE(features.empty());
  EXPECT_EQ(features.front(), Bytes({0x07, 0xFF, 0xFF, 0x02, 0x04, 0x02, 0x00, 0x00}, 64));

  // Selecting the keyboard again (a replug) neither hangs nor shows anything.
  bus_->Unplug(*keyboard);
  Settle();
  bus_->Plug(*keyboard);
  Settle();
  for (MWindow* w : Manager::GetWindows()) EXPECT_EQ(dynamic_cast<CUIMessageBox*>(w), nullptr);
}

}  // namespace
