// A data folder that cannot be written: the program still starts, says so
// once and where, and the keyboard still gets the description's default
// lighting instead of none.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "ControllerFixture.h"
#include "SimLog.h"
#include "korinui/MControlFont.h"
#include "korinui/TextCodec.h"
#include "support/TempFolder.h"

using namespace controllertest;

namespace {

TEST_F(ControllerTest, AnUnwritableDataFolderIsToldOnceAndTheKeyboardStillGetsItsLighting) {
  // A file where the data folder belongs: nothing can be created below it.
  testsupport::WriteBytes(home_ / "blocked", "not a folder");
  env_.Set("XDG_DATA_HOME", home_ / "blocked");
  auto keyboard = bus_->Attach({0x24AE, 0x4076, DeviceFamily::First});
  dlg_ = std::make_unique<TestDlg>(KeyboardDevices{manager_.get(), bus_, bus_});
  ASSERT_NE(dlg_->Create(nullptr, kAppName, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, CRect(0, 0, 1200, 720)),
            nullptr);
  bool answered = false;
  std::wstring said;
  // Reads the message, then answers it, as soon as the box shows.
  std::function<void()> answer = [&] {
    for (MWindow* w : Manager::GetWindows())
      if (auto* box = dynamic_cast<CUIMessageBox*>(w); box && box->GetSafeHwnd()) {
        if (auto* text = dynamic_cast<MControlFont*>(box->GetControl(CUIMessageBox::kIdText))) said = text->GetTitle();
        box->OnMessage(CUIMessageBox::kIdFirst, 2, 0, 0);
        answered = true;
        return;
      }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    dlg_->RunOnUiThread(answer);
  };
  dlg_->RunOnUiThread(answer);
  dlg_->ShowWindow(SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return answered; }));
  // It names the folder.
  EXPECT_NE(said.find(L"blocked/ORVA 100 Files/db"), std::wstring::npos) << korinui::WideToUtf8(said);
  Settle();

  // The description's default (mode 3, brightness 4, speed 2) was sent.
  const auto features = LogLines(LogPath(), "feature");
  ASSERT_FALSE(features.empty());
  EXPECT_EQ(features.front(), Bytes({0x07, 0xFF, 0xFF, 0x02, 0x04, 0x02, 0x00, 0x00}, 64));

  // Selecting the keyboard again (a replug) says nothing more.
  bus_->Unplug(*keyboard);
  Settle();
  bus_->Plug(*keyboard);
  Settle();
  for (MWindow* w : Manager::GetWindows()) EXPECT_EQ(dynamic_cast<CUIMessageBox*>(w), nullptr);
}

}  // namespace
