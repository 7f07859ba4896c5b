// An update server that accepts and never answers (here a stalled proxy, as a
// captive portal or a dropping firewall behaves): the start's automatic check
// waits on it while the window keeps taking clicks and the keyboard its sends.
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "SimLog.h"
#include "app/features/lighting/LightingPage.h"
#include "korinui/DListBox.h"
#include "korinui/MTabCtrl.h"
#include "support/LoopbackHttp.h"

using namespace controllertest;
namespace win = korinui::win;

namespace {

class SilentNetwork : public ControllerTest {};

TEST_F(SilentNetwork, TheAutomaticCheckNeverTakesTheWindowAway) {
  testsupport::LoopbackHttp proxy;
  ASSERT_TRUE(proxy.Ok());
  proxy.Route("update.keystrel.invalid:443", {200, "", "", true});
  const std::string address = "http://127.0.0.1:" + proxy.Base().substr(proxy.Base().rfind(':') + 1);
  env_.Set("https_proxy", address).Set("HTTPS_PROXY", address).Set("no_proxy", std::nullopt).Set("NO_PROXY", std::nullopt);
  bus_->Attach({0x24AE, 0x4076, DeviceFamily::First});
  // Opened without Settle, which waits for the checks too: this one never ends.
  dlg_ = std::make_unique<TestDlg>(KeyboardDevices{manager_.get(), bus_, bus_});
  ASSERT_NE(dlg_->Create(nullptr, kAppName, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, CRect(0, 0, 1200, 720)),
            nullptr);
  dlg_->ShowWindow(SW_SHOW);
  ASSERT_TRUE(PumpUntil([this] { return dlg_->IsTaskQueueEmpty() && dlg_->currentDeviceType_.load() != 0; }));
  // The check (two seconds after start) is waiting on the silent server.
  ASSERT_TRUE(PumpUntil([&] { return !proxy.Requests().empty(); }, 8000)) << "no check reached the server";

  // Meanwhile the window takes a tab click and a mode pick, and the mode is sent.
  const auto start = std::chrono::steady_clock::now();
  MTabCtrl* tabs = dlg_->frame_.Tabs();
  ASSERT_TRUE(korinui::win::IsWindowEnabled(dlg_->GetSafeHwnd()));
  const CRect tab = tabs->GetItemInfo(frame_tab::kLighting)->rect;
  const CPoint at((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  win::InjectMouseMove(dlg_->GetSafeHwnd(), at);
  win::InjectMouseButton(dlg_->GetSafeHwnd(), at, false, true);
  win::InjectMouseButton(dlg_->GetSafeHwnd(), at, false, false);
  ASSERT_TRUE(PumpUntil([&] { return tabs->GetSelectItem() == frame_tab::kLighting; }, 1000));
  auto* modes = dynamic_cast<DListBox*>(dlg_->GetControl(LightingPage::kModeList));
  ASSERT_NE(modes, nullptr);
  const size_t sent = LogLines(LogPath(), "feature").size();
  modes->SetCurSel(0);
  dlg_->OnMessage(LightingPage::kModeList, 2, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return LogLines(LogPath(), "feature").size() > sent; }, 2000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_EQ(proxy.Requests().size(), 1u);  // still the one waiting check
}

}  // namespace
