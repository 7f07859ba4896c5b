// What the close button, the external exit request and the tray commands do
// to the running program (no tray host: the session bus is absent).
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "app/shell/AppRegistry.h"
#include "app/shell/CloseWindowTipDlg.h"

using namespace controllertest;

namespace {

// No session bus means no tray host. A stored exit_mode "1" (hide) then neither prompts nor exits;
// the window is minimised once messages are pumped.
TEST_F(ControllerTest, WithoutATrayHostTheHideChoiceMinimisesInstead) {
  OpenWindow();
  EXPECT_FALSE(dlg_->CanHideToTray());
  WriteRegistryString(L"exit_mode", L"1");
  dlg_->OnMessage(KeyboardDef::kIdCloseButton, 2, 0, 0);
  EXPECT_EQ(dlg_->prompts, 0);
  EXPECT_TRUE(dlg_->exits.empty());
  korinui::win::PumpFor(100);
  EXPECT_TRUE(dlg_->IsIconic());
  // A click on the icon, or a second start, brings it back.
  dlg_->SendMessageW(KeyboardDef::WM_TRAYICON, 0, WM_LBUTTONDOWN);
  korinui::win::PumpFor(100);
  EXPECT_FALSE(dlg_->IsIconic());
  EXPECT_TRUE(dlg_->IsWindowVisible());
}

TEST_F(ControllerTest, PromptLeftWithoutApplyingStoresNothingAndEnds) {
  OpenWindow();
  // Runs inside the prompt's modal loop. With nothing stored, the hide radio is preselected, and
  // the prompt is left through its close button.
  dlg_->duringPrompt = [d = dlg_.get()] {
    korinui::win::PumpFor(150);  // painted before it is left
    ASSERT_NE(d->ClosePrompt(), nullptr);
    EXPECT_EQ(d->ClosePrompt()->SelectedRadio(), CloseWindowTipDlg::kIdRadioHide);
    d->ClosePrompt()->OnMessage(CloseWindowTipDlg::kIdClose, 2, 0, 0);
  };
  dlg_->OnMessage(KeyboardDef::kIdCloseButton, 2, 0, 0);
  EXPECT_EQ(dlg_->prompts, 1);
  // Leaving without Apply stores 0 yet still ends the program once, with code 0.
  EXPECT_EQ(ReadRegistryInt(L"exit_mode"), 0);
  EXPECT_EQ(dlg_->exits, std::vector<int>{0});
}

TEST_F(ControllerTest, PromptPreselectsExitWhenStoredAndApplyStoresTheChoice) {
  // A stored "2" preselects the exit radio when the prompt opens.
  WriteRegistryString(L"exit_mode", L"2");
  OpenWindow();
  // Tray menu item 200 opens the prompt whatever is stored.
  dlg_->duringPrompt = [d = dlg_.get()] {
    ASSERT_NE(d->ClosePrompt(), nullptr);
    EXPECT_EQ(d->ClosePrompt()->SelectedRadio(), CloseWindowTipDlg::kIdRadioExit);
    d->ClosePrompt()->OnMessage(CloseWindowTipDlg::kIdRadioHide, 2, 0, 1);
    d->ClosePrompt()->OnMessage(CloseWindowTipDlg::kIdApply, 2, 0, 0);
  };
  // The tray command opens the prompt even though a stored "2" on its own ends the program without
  // asking.
  dlg_->SendMessageW(WM_COMMAND, KeyboardDef::kTrayMenuCloseBehaviour, 0);
  EXPECT_EQ(dlg_->prompts, 1);
  // Apply stores the hide choice as 1, and choosing hide does not end the program.
  EXPECT_EQ(ReadRegistryInt(L"exit_mode"), 1);
  EXPECT_TRUE(dlg_->exits.empty());
}

TEST_F(ControllerTest, AStoredValueThatIsNoChoiceAsksAgain) {
  // Out-of-range, negative and non-numeric stored values each bring the prompt back. The window
  // opens once, and its counters are reset for each value.
  for (const wchar_t* junk : {L"7", L"-1", L"banana"}) {
    WriteRegistryString(L"exit_mode", junk);
    if (!dlg_) OpenWindow();
    dlg_->prompts = 0;
    dlg_->exits.clear();
    dlg_->duringPrompt = [d = dlg_.get()] { d->ClosePrompt()->OnMessage(CloseWindowTipDlg::kIdClose, 2, 0, 0); };
    dlg_->OnMessage(KeyboardDef::kIdCloseButton, 2, 0, 0);
    EXPECT_EQ(dlg_->prompts, 1) << junk;
  }
}

TEST_F(ControllerTest, StoredExitEndsAtOnceWithoutAsking) {
  WriteRegistryString(L"exit_mode", L"2");
  OpenWindow();
  dlg_->OnMessage(KeyboardDef::kIdCloseButton, 2, 0, 0);
  EXPECT_EQ(dlg_->prompts, 0);
  EXPECT_EQ(dlg_->exits, std::vector<int>{0});
}

TEST_F(ControllerTest, ExternalExitEndsOnlyFor610) {
  OpenWindow();
  // Only exactly 610 ends the program. 610 + 2^32 has the same low 32 bits as 610 and is still
  // ignored, so the whole LPARAM is compared.
  for (LPARAM value : {LPARAM{0}, LPARAM{1}, LPARAM{609}, LPARAM{611}, LPARAM{-610}, LPARAM{610 + (1LL << 32)}})
    dlg_->SendMessageW(KeyboardDef::WM_EXTERNALEXIT, 0, value);
  EXPECT_TRUE(dlg_->exits.empty());
  EXPECT_TRUE(dlg_->IsWindowVisible());
  dlg_->SendMessageW(KeyboardDef::WM_EXTERNALEXIT, 0, 610);
  EXPECT_EQ(dlg_->exits, std::vector<int>{0});
}

TEST_F(ControllerTest, CloseStopsTheWorkerAndDestroysTheWindow) {
  AttachKeyboards();
  OpenWindow();
  ASSERT_TRUE(dlg_->IsThreadRunning());
  // Close both stops the worker thread and destroys the window.
  dlg_->Close();
  EXPECT_FALSE(dlg_->IsThreadRunning());
  EXPECT_EQ(dlg_->GetSafeHwnd() == nullptr || !korinui::win::IsWindow(dlg_->GetSafeHwnd()), true);
  // Queuing after the end neither runs nor blocks.
  dlg_->QueueTask(KeyboardDef::kTaskLoadDevice);
  dlg_->QueueTaskWithBusyDialog(KeyboardDef::kTaskSendLighting);
  EXPECT_EQ(dlg_->BusyDialog(), nullptr);
}

}  // namespace

namespace {

TEST_F(ControllerTest, TabStripAndPageControlNotificationsReachTheirHandlers) {
  AttachKeyboards();
  OpenWindow();
  // The strip reports the selected index in wParam.
  dlg_->OnMessage(KeyboardDef::kIdTabStrip, 2, 4, 0);
  EXPECT_EQ(dlg_->frame_.SelectedTab(), 4);
  std::vector<UINT> codes;
  // The handler for control 63 receives each notification code it is sent, in order.
  dlg_->SetControlHandler(63, [&](UINT code, WPARAM, LPARAM) -> LRESULT {
    codes.push_back(code);
    return 0;
  });
  dlg_->OnMessage(63, 2, 0, 0);
  dlg_->OnMessage(63, 29, 0, 0);
  dlg_->OnMessage(64, 2, 0, 0);  // no handler: ignored
  EXPECT_EQ(codes, (std::vector<UINT>{2, 29}));

  std::vector<LPARAM> menuItems;
  // Only WM_KEYMENU has a handler, so the posted WM_MACROMENU with 8 is dropped and only 7 is
  // recorded.
  dlg_->SetWindowMessageHandler(KeyboardDef::WM_KEYMENU, [&](WPARAM, LPARAM l) { menuItems.push_back(l); });
  dlg_->PostMessageW(KeyboardDef::WM_KEYMENU, 0, 7);
  dlg_->PostMessageW(KeyboardDef::WM_MACROMENU, 0, 8);
  korinui::win::PumpFor(100);
  EXPECT_EQ(menuItems, std::vector<LPARAM>{7});
}

}  // namespace
