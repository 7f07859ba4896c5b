// A main window on simulated keyboards in a private settings and data home:
// the controller as the program runs it, with the process exit recorded
// instead of taken.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/data/ConfigReader.h"
#include "app/data/ProfileDatabase.h"
#include "app/device/DeviceManager.h"
#include "app/device/DeviceSimulation.h"
#include "app/data/AppFolders.h"
#include "app/data/AppIdentity.h"
#include "app/shell/AppLanguage.h"
#include "app/shell/CUIMessageBox.h"
#include "app/features/update/UpdateFeature.h"
#include "app/shell/KeyboardDlg.h"
#include "app/shell/PresenceModels.h"
#include "korinui/Manager.h"
#include "korinui/WindowSystem.h"
#include "support/TempFolder.h"

namespace controllertest {

class TestDlg : public KeyboardDlg {
 public:
  using KeyboardDlg::KeyboardDlg;
  std::vector<int> exits;
  int prompts = 0;
  std::function<void()> duringPrompt;  // runs inside the prompt's modal loop

 protected:
  void EndProcess(int code) override { exits.push_back(code); }
  UINT RunCloseBehaviourDialog() override {
    ++prompts;
    if (duringPrompt) RunOnUiThread(duringPrompt);
    return KeyboardDlg::RunCloseBehaviourDialog();
  }
};

// Runs the window's messages until `done` holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    korinui::win::PumpFor(5);
  }
  return true;
}

// Presses button `button` of the program's message box as soon as one shows
// (from inside its modal loop) and sets `*answered`; `shown`, when given,
// gets the box's message.
inline void AnswerMessageBox(KeyboardDlg& dlg, bool* answered, UINT button = CUIMessageBox::kIdFirst,
                             std::wstring* shown = nullptr) {
  dlg.RunOnUiThread([&dlg, answered, button, shown] {
    for (MWindow* w : Manager::GetWindows())
      if (auto* box = dynamic_cast<CUIMessageBox*>(w); box && box->GetSafeHwnd()) {
        korinui::win::PumpFor(100);  // painted (and dumped) first
        if (shown) *shown = box->Text();
        box->OnMessage(button, 2, 0, 0);
        *answered = true;
        return;
      }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    AnswerMessageBox(dlg, answered, button, shown);
  });
}

class ControllerTest : public ::testing::Test {
 protected:
  ControllerTest() {
    env_.Set("XDG_CONFIG_HOME", home_ / "config")
        .Set("XDG_DATA_HOME", home_ / "data")
        .Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home_ / "no-bus"))
        .Set("LANG", "en_US.UTF-8")
        .Set("LANGUAGE", std::nullopt)
        .Set("LC_ALL", std::nullopt)
        .Set("LC_MESSAGES", std::nullopt);
    SetCurrentLanguageId(1033);  // other tests of the process may have left another
    Manager::InitGdiplus();
    bus_ = std::make_shared<SimulatedHidBus>(LogPath());
    models_ = ToPresenceModels(ReadConfigFile(GetProgramFolder() + L"config.xml").models);
    manager_ = std::make_unique<DeviceManager>(bus_);
    CreateDirectoryTree(GetAppDataFolder() + L"db");
  }
  ~ControllerTest() override {
    if (dlg_) {
      dlg_->Close();
      dlg_.reset();
    }
    ProfileDatabase::Instance().CloseDatabase();
  }

  std::string LogPath() const { return home_ / "sim.log"; }
  void AttachKeyboards() { keyboards_ = AttachSimulatedKeyboards(*bus_, models_); }

  // Creates and shows the main window and lets its start-up tasks finish.
  void OpenWindow() {
    dlg_ = std::make_unique<TestDlg>(KeyboardDevices{manager_.get(), bus_, bus_});
    ASSERT_NE(dlg_->Create(nullptr, kAppName, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                           CRect(0, 0, 1200, 720)),
              nullptr);
    dlg_->ShowWindow(SW_SHOW);
    Settle();
  }
  // True once the window takes input again. It takes none while a keyboard
  // task runs, and the start's update and firmware checks (two and three
  // seconds after start) can run mid-test on a slow machine, even inside the
  // last pump of Settle: so a settled window is not yet proof it is enabled.
  bool TakesInputAgain() {
    return PumpUntil([this] { return korinui::win::IsWindowEnabled(dlg_->GetSafeHwnd()); });
  }
  // Clicks the middle of `r` as a user would: once the window takes input.
  void ClickInWindow(CRect r, bool right = false) {
    ASSERT_TRUE(TakesInputAgain());
    const CPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    korinui::win::InjectMouseMove(dlg_->GetSafeHwnd(), at);
    korinui::win::InjectMouseButton(dlg_->GetSafeHwnd(), at, right, true);
    korinui::win::InjectMouseButton(dlg_->GetSafeHwnd(), at, right, false);
  }
  // Lets the worker drain its queue and the window run what it was handed,
  // including tasks queued by what the window ran (task 2 leads to task 5).
  // The update checks run beside the worker: a settled window has none in flight.
  void Settle(int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    UpdateFeature* update = dlg_->FindFeature<UpdateFeature>();
    auto idle = [this, update] { return dlg_->IsTaskQueueEmpty() && (!update || update->ChecksIdle()); };
    do {
      ASSERT_TRUE(PumpUntil(idle, timeoutMs));
      korinui::win::PumpFor(150);
    } while (!idle() && std::chrono::steady_clock::now() < end);
  }

  testsupport::TempFolder home_;
  testsupport::ScopedEnv env_;
  std::shared_ptr<SimulatedHidBus> bus_;
  std::vector<PresenceModel> models_;
  std::unique_ptr<DeviceManager> manager_;
  std::vector<std::shared_ptr<SimulatedKeyboard>> keyboards_;
  std::unique_ptr<TestDlg> dlg_;
};

}  // namespace controllertest
