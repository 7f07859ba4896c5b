// Keyboard definitions shared by the controller and its pages: the main
// window's own messages, the worker's task ids and the controller's timers.
// No behaviour of its own.
#pragma once

#include "app/features/FeatureTasks.h"
#include "korinui/WinDefs.h"

struct KeyboardDef {
  // Custom messages of the main window.
  static constexpr UINT WM_KEYEVENTINPUT = 0x0444;  // input reader: lParam = action id
  static constexpr UINT WM_HOOKEVENT = 0x0676;      // keyboard events while recording a macro
  static constexpr UINT WM_TRAYICON = 0x069A;       // tray icon: lParam = mouse message
  static constexpr UINT WM_EXTERNALEXIT = 0x069B;   // lParam 610 ends the program
  static constexpr UINT WM_KEYMENU = 0x0721;        // key page menu: lParam = item id
  static constexpr UINT WM_MACROMENU = 0x0723;      // macro list menu
  static constexpr UINT WM_LANGUAGECHANGED = 0x07E6;
  static constexpr UINT WM_DEVICECHANGE = 0x0219;
  // Runs the calls other threads queued for the user-interface thread.
  static constexpr UINT WM_RUNUICALLS = 0x0800;

  static constexpr LPARAM kExternalExitCode = 610;

  // Worker task ids (the numbers are shared with the features).
  static constexpr int kTaskReopenOnArrival = task::kReopenOnArrival;
  static constexpr int kTaskReopenOnRemoval = task::kReopenOnRemoval;
  static constexpr int kTaskSelectDevice = task::kSelectDevice;
  static constexpr int kTaskLoadDevice = task::kLoadDevice;
  static constexpr int kTaskUploadKeys = task::kUploadKeys;
  static constexpr int kTaskSendLighting = task::kSendLighting;
  static constexpr int kTaskFactoryReset = task::kFactoryReset;
  static constexpr int kTaskSoftwareCheck = task::kSoftwareCheck;
  static constexpr int kTaskFirmwareCheck = task::kFirmwareCheck;
  static constexpr int kTaskSoftwareDownload = task::kSoftwareDownload;
  static constexpr int kTaskFirmwareDownload = task::kFirmwareDownload;

  // Timers of the main window.
  static constexpr UINT kTimerSoftwareCheck = 200;  // once, 2 s after start
  static constexpr UINT kTimerFirmwareCheck = 300;  // once per device selection
  static constexpr UINT kSoftwareCheckDelayMs = 2000;
  static constexpr UINT kFirmwareCheckDelayMs = 3000;

  // Tray menu items (WM_COMMAND wParam).
  static constexpr WPARAM kTrayMenuExit = 100;
  static constexpr WPARAM kTrayMenuCloseBehaviour = 200;

  // Frame controls the controller itself handles.
  static constexpr UINT kIdCloseButton = 41;
  static constexpr UINT kIdMinimizeButton = 42;
  static constexpr UINT kIdWebsiteButton = 44;
  static constexpr UINT kIdStoreButton = 45;
  static constexpr UINT kIdTabStrip = 46;
  static constexpr UINT kIdDeviceSelector = 53;

  // "exit_mode": 0 never chosen, 1 hide in the tray, 2 exit.
  static constexpr int kExitModeUnset = 0;
  static constexpr int kExitModeHide = 1;
  static constexpr int kExitModeQuit = 2;
};
