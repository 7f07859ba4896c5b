// The real main window on one simulated first-family keyboard (ORVA 100), in a
// scratch home of its own, for the benchmarks that drive a tab.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/data/AppFolders.h"
#include "app/data/AppIdentity.h"
#include "app/data/ProfileDatabase.h"
#include "app/device/DeviceManager.h"
#include "app/device/SimulatedHidBus.h"
#include "app/shell/EntryPoint.h"
#include "app/shell/KeyboardDlg.h"
#include "korinui/WindowSystem.h"

namespace benchwindow {

using Clock = std::chrono::steady_clock;

struct WindowRig {
  explicit WindowRig(const std::string& name) {
    const auto home =
        std::filesystem::temp_directory_path() / ("keystrel-" + name + "-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    CreateDirectoryTree(GetAppDataFolder() + L"db");
    StartWindowSystem();
    keyboard = bus->Attach({0x24AE, 0x4076, DeviceFamily::First});
    dlg = std::make_unique<KeyboardDlg>(KeyboardDevices{&manager, bus, bus});
    dlg->Create(nullptr, kAppName, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, CRect(0, 0, 1200, 720));
    dlg->ShowWindow(SW_SHOW);
    Settle();
  }
  ~WindowRig() {
    dlg->Close();
    dlg.reset();
    ProfileDatabase::Instance().CloseDatabase();
  }
  WindowRig(const WindowRig&) = delete;
  WindowRig& operator=(const WindowRig&) = delete;

  // Lets the worker drain its queue and the window paint what followed.
  void Settle() {
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!dlg->IsTaskQueueEmpty() && Clock::now() < end) korinui::win::PumpFor(5);
    korinui::win::PumpFor(200);
  }

  std::shared_ptr<SimulatedHidBus> bus = std::make_shared<SimulatedHidBus>();
  DeviceManager manager{bus};
  std::shared_ptr<SimulatedKeyboard> keyboard;
  std::unique_ptr<KeyboardDlg> dlg;
};

}  // namespace benchwindow
