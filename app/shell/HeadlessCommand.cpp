// A command line action with no instance running: the keyboards are opened
// here, the first connected configured one is the keyboard, and the same
// feature code the window uses runs on this thread.
#include <cstdio>
#include <memory>

#include "app/data/AppFolders.h"
#include "app/data/AppIdentity.h"
#include "app/data/ConfigReader.h"
#include "app/data/LayoutReader.h"
#include "app/data/LightFrameDatabase.h"
#include "app/data/ProfileDatabase.h"
#include "app/device/DeviceManager.h"
#include "app/device/DevicePresence.h"
#include "app/device/DeviceSimulation.h"
#include "app/device/SimulatedHidBus.h"
#include "app/shell/AppLanguage.h"
#include "app/shell/AppRegistry.h"
#include "app/shell/CommandLine.h"
#include "app/shell/FeatureList.h"
#include "app/shell/PresenceModels.h"
#include "base/TextCodec.h"
#include "platform/HidapiAccess.h"

namespace {

// Settings are the window's; an action from the command line changes none but
// whether the key profile follows the application in front.
class NoSettings final : public ProgramSettings {
 public:
  // Language 0 is reported and every setter except SetFollowApps refuses by returning false, so no
  // window setting changes from here.
  int Language() const override { return 0; }
  bool SetLanguage(int) override { return false; }
  int DefaultLanguage() const override { return DefaultInterfaceLanguage(); }
  bool ResetCloseBehaviour() override { return false; }
  bool AutostartEnabled() const override { return false; }
  bool SetAutostart(bool) override { return false; }
  bool RebuildModelData() override { return false; }
  // The one setting a command line action changes (--follow-apps, --link-profile).
  std::optional<bool> FollowApps() const override { return ReadFollowApps(); }
  // Writes through SaveFollowApps, the same store RunCommandWithoutWindow uses for a FollowApps
  // action.
  bool SetFollowApps(bool on) override { return SaveFollowApps(on); }
};

// The features' context without a window: nothing is queued (an action calls
// the features itself), nothing is shown.
class WindowlessContext final : public FeatureContext {
 public:
  // The snapshot is copied in; the device manager is only referenced, so it must outlive this
  // context.
  WindowlessContext(KeyboardSnapshot keyboard, DeviceManager& devices, SoftwareIdentity software)
      : keyboard_(std::move(keyboard)), devices_(devices), software_(std::move(software)) {}
  KeyboardSnapshot Current() const override { return keyboard_; }
  // Queued tasks and UI calls are dropped, and TaskPending always says false, so a feature that
  // relies on the worker or a UI callback does nothing in a windowless run.
  void Queue(int, Busy) override {}
  bool TaskPending() const override { return false; }
  void OnUi(std::function<void()>) override {}
  // Builds a fresh protocol object on each call, bound to the selected keyboard's device index.
  KeyboardProtocol Keyboard() override { return KeyboardProtocol(devices_, keyboard_.deviceIndex); }
  ProfileDatabase& Profiles() override { return ProfileDatabase::Instance(); }
  LightFrameDatabase& LightFrames() override { return LightFrameDatabase::Instance(); }
  ProgramSettings& Settings() override { return settings_; }
  SoftwareIdentity Software() const override { return software_; }
  // Ending the program is ignored: the caller returns the action's status itself.
  void EndProgram(int) override {}

 private:
  KeyboardSnapshot keyboard_;
  DeviceManager& devices_;
  SoftwareIdentity software_;
  NoSettings settings_;
};

}  // namespace

// Sets the language first so names and messages match it, then picks the HID backend: a simulated
// bus built from the same presence models, or the real hidapi access. Filters for the configured
// models are registered before OpenAll.
std::unique_ptr<DeviceManager> OpenKeyboardsHere(const ModelList& configured, bool simulate) {
  SettleLanguageAtStart();  // names and messages follow the language
  const std::vector<PresenceModel> models = ToPresenceModels(configured);
  std::shared_ptr<platform::HidAccess> access;
  if (simulate)
    access = MakeSimulatedBus(models);
  else
    access = std::make_shared<platform::HidapiAccess>();
  auto devices = std::make_unique<DeviceManager>(access);
  DevicePresence::RegisterFilters(*devices, models);
  devices->OpenAll();
  devices->SetOpened(true);
  return devices;
}

// Reads config.xml from the program folder and opens the keyboards before anything else. List and
// FollowApps are answered without choosing a keyboard; every other action needs one.
CommandResult RunCommandWithoutWindow(const DeviceCommand& command, bool simulate) {
  const ConfigContents config = ReadConfigFile(GetProgramFolder() + L"config.xml");
  const std::unique_ptr<DeviceManager> opened = OpenKeyboardsHere(config.models, simulate);
  DeviceManager& devices = *opened;
  if (command.kind == DeviceCommand::Kind::List) return ListKeyboards(devices, config.models);
  if (command.kind == DeviceCommand::Kind::FollowApps) {  // the program's setting, with or without a keyboard
    // The number is the switch: non-zero turns following on, 0 turns it off.
    if (!SaveFollowApps(command.number != 0))
      return CommandResult::Failed(command_status::kFailed, "the setting could not be saved");
    return FollowAppsDone(command.number != 0);
  }

  KeyboardSnapshot keyboard;
  // Stops at the first configured model that is connected, so config order decides. Example: model
  // 0 absent, model 1 found at device index 2 gives modelEntry 1, deviceIndex 2.
  for (size_t i = 0; i < config.models.size() && !keyboard.Selected(); ++i) {
    const ModelEntry& model = config.models[i];
    const int index = devices.IndexOf(model.vid, model.pid);
    if (index < 0) continue;
    keyboard.type = model.type;
    keyboard.modelEntry = static_cast<int>(i);
    keyboard.deviceIndex = index;
    keyboard.layoutPath = LayoutFilePath(GetProgramFolder(), model.layout_file);
    ReadLayoutFeatures(keyboard.layoutPath, keyboard.features);
  }
  if (!keyboard.Selected()) return CommandResult::Failed(command_status::kNoKeyboard, "no keyboard is connected");
  (void)CreateDirectoryTree(GetAppDataFolder() + L"db");
  if (!ProfileDatabase::Instance().OpenDatabase(GetAppDataFolder(), kModelName))
    return CommandResult::Failed(command_status::kFailed, "the profile database in " +
                                                              base::WideToUtf8(GetAppDataFolder()) +
                                                              "db cannot be opened");
  // A non-empty set-aside path means a damaged database was moved away; the action still goes on
  // with the new one.
  if (const std::string aside = ProfileDatabase::Instance().SetAsidePath(); !aside.empty())
    std::fprintf(stderr, "keystrel: the profile database was damaged; it was kept as %s and a new one was made\n",
                 aside.c_str());
  // Context and features are declared after opened, so they are destroyed before the device
  // manager they refer to.
  WindowlessContext context(keyboard, devices, config.software);
  const std::unique_ptr<FeatureSet> features = MakeFeatureSet(context);
  KeyboardProtocol protocol(devices, keyboard.deviceIndex);
  CommandResult result = features->commands->Run(command, keyboard, protocol);
  ProfileDatabase::Instance().CloseDatabase();
  return result;
}
