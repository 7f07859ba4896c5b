/*
 * Process entry. ParseEntryOptions collects switches, and action switches go through
 * ReadCommandSwitch. RunEntryPoint checks, in order: parse error, help, version, a command-line
 * action, doctor, and exit request. Only when none applies does it claim the single instance,
 * settle the language, start the window system and display, and run the main KeyboardDlg modally.
 * While the window is up, activation requests and handed-over commands from other processes are
 * routed to it. Simulated keyboards and their control pipe are set up only with --simulate.
 */
#include "app/shell/EntryPoint.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/DesktopScale.h"
#include "app/data/ConfigReader.h"
#include "app/device/DeviceSimulation.h"
#include "app/device/SimulationControl.h"
#include "app/data/AppFolders.h"
#include "app/data/AppIdentity.h"
#include "app/shell/AppLanguage.h"
#include "app/shell/CommandLine.h"
#include "app/shell/Doctor.h"
#include "app/shell/DebugPrivilege.h"
#include "app/shell/KeyboardDlg.h"
#include "app/shell/PresenceModels.h"
#include "app/shell/SingleInstance.h"
#include "base/TextCodec.h"
#include "korinui/Manager.h"
#include "korinui/WindowSystem.h"

namespace {
constexpr int kMainWidth = 1200;
constexpr int kMainHeight = 720;

// Hands the activation channel's requests to the window's thread.
platform::ActivationServer::Handler ChannelHandler(HWND hwnd) {
  // Runs off the window's thread, so it only posts. Activate is posted as a left click on the tray
  // icon; any other request becomes an external exit carrying the request's parameter.
  return [hwnd](const platform::ActivationRequest& request) {
    if (request.kind == platform::ActivationRequest::Kind::Activate)
      korinui::win::PostMessage(hwnd, KeyboardDef::WM_TRAYICON, 0, WM_LBUTTONDOWN);
    else
      korinui::win::PostMessage(hwnd, KeyboardDef::WM_EXTERNALEXIT, 0, static_cast<LPARAM>(request.parameter));
  };
}
// Started with the session the window waits in the tray, or minimised where
// no tray host takes the icon (it may take a moment to answer).
int SessionStartShow(KeyboardDlg& dlg) {
  constexpr DWORD kTrayWaitMs = 1000;
  const DWORD start = korinui::win::GetTickCount();
  while (!dlg.CanHideToTray() && korinui::win::GetTickCount() - start < kTrayWaitMs) korinui::win::PumpFor(50);
  return dlg.CanHideToTray() ? SW_HIDE : SW_SHOWMINIMIZED;
}

}  // namespace

void StartWindowSystem() {
  ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
  // One scale for the process, before the first window: every window is then
  // drawn at the desktop's pixels.
  const platform::DesktopScale scale = platform::ReadDesktopScale();
  // Scale sources that were passed over are reported on standard error, one per line.
  for (const std::string& line : scale.ignored) std::fprintf(stderr, "keystrel: %s\n", line.c_str());
  korinui::win::SetScale(scale.value);
  // Skins and fonts come from the program folder, which is share/keystrel
  // when installed, not the executable's own folder.
  Manager::SetProgramFolder(GetProgramFolder());
  Manager::InitGdiplus();
}

EntryOptions ParseEntryOptions(int argc, char** argv) {
  EntryOptions options;
  const std::vector<std::string> args(argv, argv + argc);
  // Starts at 1 to skip the program name. ReadCommandSwitch may advance i past an action's values.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string error;
    if (ReadCommandSwitch(args, i, options.command, error)) {
      // Only the first error is kept, so later mistakes do not hide the earliest one.
      if (options.error.empty()) options.error = error;
    } else if (arg == "--simulate")
      options.simulate = true;
    else if (arg == "--exit")
      options.exitRunning = true;
    else if (arg == "--autostart")
      options.startedWithSession = true;
    else if (arg == "--help" || arg == "-h")
      options.help = true;
    else if (arg == "--version")
      options.version = true;
    else if (arg == "--doctor")
      options.doctor = true;
    else if (options.error.empty())
      options.error = "unknown option '" + arg + "'";
  }
  return options;
}

int RunEntryPoint(const EntryOptions& options) {
  constexpr const char* kUsage =
      "Usage: keystrel [--simulate] [--autostart]\n"
      "       keystrel [--simulate] ACTION\n"
      "       keystrel --exit | --doctor | --help | --version\n"
      "  --simulate            attach a simulated keyboard of each configured model\n"
      "  --autostart           started with the desktop session: wait in the tray\n"
      "  --exit                end the running instance\n"
      "  --doctor              tell what decides whether the keyboard can be reached\n"
      "Actions (run by the running instance when there is one):\n"
      "  --list                the connected keyboards: model, family, node, firmware\n"
      "  --mode N [--brightness B] [--speed S]\n"
      "                        make lighting mode N current (with its brightness and speed)\n"
      "  --profile N           make key profile N current and send it to the keyboard\n"
      "  --export N FILE       write key profile N to FILE\n"
      "  --import FILE         add the key profile in FILE, make it current and send it\n"
      "  --link-profile N APP  key profile N follows application APP when it is in front\n"
      "                        (a desktop-entry id, window class or Wayland app_id)\n"
      "  --unlink-profile N    key profile N follows no application\n"
      "  --follow-apps on|off  whether the key profile follows the application in front\n"
      "Exit status: 0 done, 1 failed, 2 wrong command line, 3 no keyboard connected.\n";
  // A parse error wins over everything, then help, then version. For example, "--help --list"
  // prints the usage and runs nothing.
  if (!options.error.empty()) {
    std::fprintf(stderr, "keystrel: %s\nTry 'keystrel --help'.\n", options.error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (options.version) {
    const ConfigContents config = ReadConfigFile(GetProgramFolder() + L"config.xml");
    std::printf("keystrel %s\n", config.software.version.empty() ? "(unknown version)"
                                                                 : base::WideToUtf8(config.software.version).c_str());
    return 0;
  }
  if (options.command) return RunCommandLine(*options.command, options.simulate);
  if (options.doctor) return RunDoctor(options.simulate);
  if (options.exitRunning) {
    // Ends with status 1 only when no running instance received the exit request.
    if (PostExternalExit(KeyboardDef::kExternalExitCode)) return 0;
    std::fputs("keystrel: no running instance to end\n", stderr);
    return 1;
  }

  // Held until the process ends, as the instance mark must be.
  const auto instance = SingleInstance::Claim();
  // When Claim yields nothing, the process ends with status 0 and no window.
  if (!instance) return 0;

  (void)EnableDebugPrivilege();
  // Language is settled before the window system starts, so the first window draws in it.
  SettleLanguageAtStart();
  StartWindowSystem();
  // Without a display the window cannot show: said at once, rather than a
  // program that runs on unseen.
  if (!korinui::win::Initialize()) {
    std::fprintf(stderr, "keystrel: %s\n", korinui::win::StartProblem().c_str());
    return 1;
  }
  (void)CreateDirectoryTree(GetAppDataFolder() + L"db");

  KeyboardDevices devices;
  std::shared_ptr<SimulatedHidBus> bus;
  if (options.simulate) {
    const ConfigContents config = ReadConfigFile(GetProgramFolder() + L"config.xml");
    bus = StartDeviceSimulation(ToPresenceModels(config.models));
    devices.access = bus;
    devices.presence = bus;
  }
  // A test script may plug and unplug the simulated keyboards through a pipe.
  std::unique_ptr<platform::FifoLines> simulationControl;
  // The control pipe starts only with a simulated bus and a non-empty KEYSTREL_SIM_CONTROL.
  if (const char* control = std::getenv("KEYSTREL_SIM_CONTROL"); bus && control && *control)
    simulationControl = StartSimulationControl(*bus, control);

  {
    // The block ends the dialog before UnInitGdiplus runs.
    KeyboardDlg dlg(devices);
    // Shown by ShowModal once centred, so it never appears in the corner first.
    if (!dlg.Create(nullptr, kAppName, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                    CRect(0, 0, kMainWidth, kMainHeight)))
      return 1;
    dlg.CenterWindow();
    // The handlers capture the dialog, so they are set only after it exists. They are cleared once
    // ShowModal returns, before the dialog is destroyed.
    instance->SetRequestHandler(ChannelHandler(dlg.GetSafeHwnd()));
    instance->SetCommandHandler([&dlg](const std::string& text) { return dlg.RunHandedCommand(text); });
    dlg.ShowModal(options.startedWithSession ? SessionStartShow(dlg) : SW_SHOW);
    instance->SetCommandHandler({});
    instance->SetRequestHandler({});
  }
  Manager::UnInitGdiplus();
  return 1;
}
