/*
 * Explains why configured keyboards cannot be reached. DeviceAccessProblem looks at the nodes the
 * device manager found but could not open, opens the first configured one again, and turns its
 * errno into localised advice naming the model. RunDoctor opens the keyboards itself and prints
 * one labelled fact per line: each node's owner, mode, ACL entry and open result, the udev rules
 * per model, the session, bus services, scale, front-application watch, sound and writable
 * folders. It ends with the same advice.
 */
#include "app/shell/Doctor.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/data/AppFolders.h"
#include "app/data/AppIdentity.h"
#include "app/data/ConfigReader.h"
#include "app/data/Localization.h"
#include "app/device/DeviceManager.h"
#include "app/device/DevicePresence.h"
#include "app/device/DeviceSimulation.h"
#include "app/shell/AppLanguage.h"
#include "app/shell/CommandLine.h"
#include "app/shell/PresenceModels.h"
#include "base/TextCodec.h"
#include "platform/ActiveAppWatch.h"
#include "platform/DesktopScale.h"
#include "platform/DesktopServices.h"
#include "platform/Folders.h"
#include "platform/HidapiAccess.h"
#include "platform/NodeAccess.h"
#include "platform/SettingsStore.h"

namespace {

// Localised text numbers for a refused open, a busy device and any other open failure.
constexpr int kTextNoAccess = 736, kTextBusy = 737, kTextCannotOpen = 738;
// uaccess is applied by this rule file: a rule that sorts after it grants nothing.
constexpr const char* kSeatLate = "73-seat-late.rules";

// Returns the first model with both IDs equal, or null.
const ModelEntry* ModelOf(const ModelList& models, int vid, int pid) {
  for (const ModelEntry& m : models)
    if (m.vid == vid && m.pid == pid) return &m;
  return nullptr;
}

// Keeps the low 16 bits as four lowercase hex digits: 0x1A2B gives "1a2b", and 0x12345 gives
// "2345".
std::string Hex4(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", value & 0xFFFF);
  return text;
}

// The label and its colon are left-aligned in 22 columns so the facts line up.
void Line(const std::string& what, const std::string& fact) { std::printf("%-22s %s\n", (what + ":").c_str(), fact.c_str()); }

// Whether the folder can be written, or made where it is missing (nothing is made here).
bool FolderWritable(std::string folder) {
  while (!folder.empty() && ::access(folder.c_str(), F_OK) != 0) folder = folder.substr(0, folder.find_last_of('/'));
  // Walks up to the nearest existing ancestor and tests that one. For a missing
  // "/home/u/.config/app" with "/home/u/.config" present, it checks write and search rights on
  // "/home/u/.config".
  return !folder.empty() && platform::IsFolder(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string BusNameText(platform::BusName state) {
  switch (state) {
    case platform::BusName::NoBus: return "no session bus";
    case platform::BusName::Absent: return "absent";
    case platform::BusName::Activatable: return "started on demand";
    case platform::BusName::Owned: return "running";
  }
  // Reached only for a state outside the four handled, giving an empty fact.
  return "";
}

}  // namespace

// Only nodes of configured models are considered, and only when an access layer exists. The first
// one that still fails decides the text.
std::wstring DeviceAccessProblem(DeviceManager& devices, const ModelList& models) {
  for (const DeviceEntry& node : devices.Unopened()) {
    const ModelEntry* model = ModelOf(models, node.vendorId, node.productId);
    if (!model || !devices.Access()) continue;
    const int error = devices.Access()->OpenError(node.path);
    if (error == 0) continue;  // it opens now: the next opening will take it
    // A permission refusal (EACCES or EPERM) and EBUSY get their own texts; any other errno gets
    // the general one.
    std::wstring text = GetText(error == EACCES || error == EPERM ? kTextNoAccess
                                : error == EBUSY                  ? kTextBusy
                                                                  : kTextCannotOpen);
    // Only the first "%s" is replaced by the model name.
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, model->name);
    return text;
  }
  return {};
}

int RunDoctor(bool simulate) {
  const ConfigContents config = ReadConfigFile(GetProgramFolder() + L"config.xml");
  const std::unique_ptr<DeviceManager> keyboards = OpenKeyboardsHere(config.models, simulate);
  DeviceManager& devices = *keyboards;
  const std::shared_ptr<platform::HidAccess>& access = devices.Access();

  bool allOpen = true;
  int found = 0;
  // Counts every node shown and clears allOpen for any unopened one. Owner and ACL facts are
  // appended only when the node exists.
  auto node = [&](const DeviceEntry& entry, bool opened) {
    const ModelEntry* model = ModelOf(config.models, entry.vendorId, entry.productId);
    const std::string name = model ? base::WideToUtf8(model->name) : "?";
    ++found;
    std::string fact = entry.path;
    const platform::NodeAccess facts = platform::ReadNodeAccess(entry.path);
    if (facts.exists) {
      fact += " owner " + facts.owner + ":" + facts.group + " " + platform::ModeText(facts.mode);
      // Only the first three characters of the mode text are kept for the ACL entry.
      fact += facts.aclForUser ? " acl " + platform::ModeText(facts.aclUserPerms).substr(0, 3) + " for this user"
                               : " no acl entry for this user";
    }
    if (opened) {
      fact += ", opens";
    } else {
      allOpen = false;
      const int error = access->OpenError(entry.path);
      // An error of 0 means the node opens on this second try.
      fact += ", does not open: " + std::string(error ? std::strerror(error) : "it opens now");
    }
    Line("keyboard " + name, fact);
  };
  for (int i = 0; i < devices.Count(); ++i) {
    DeviceEntry entry;
    if (devices.EntryInfo(i, entry)) node(entry, true);
  }
  for (const DeviceEntry& entry : devices.Unopened()) node(entry, false);
  if (found == 0) Line("keyboards", "none of the configured models is connected");

  std::vector<std::string> ruleFacts;
  for (const ModelEntry& m : config.models) {
    // Searches for rules mentioning the model's hex vid, pid and "uaccess". Each rule carries
    // whether it sorts before kSeatLate.
    const auto rules = platform::FindUdevRules({Hex4(m.vid), Hex4(m.pid), "uaccess"}, kSeatLate);
    std::string fact;
    for (const auto& rule : rules)
      fact += (fact.empty() ? "" : ", ") + rule.path + (rule.sortsBefore ? "" : " (sorts after 73-seat-late: grants nothing)");
    Line("rule " + base::WideToUtf8(m.name), fact.empty() ? "none installed for " + Hex4(m.vid) + ":" + Hex4(m.pid) : fact);
  }
  // LocalSession answers 1, 0 or anything else, and those map to local, remote or unknown.
  const int local = platform::LocalSession();
  Line("session", local == 1 ? "local (the seat's devices are given to it)"
                  : local == 0 ? "remote (no device access is given to it)"
                               : "unknown (no login manager answered)");
  Line("session bus", platform::SessionBusName("org.freedesktop.DBus") == platform::BusName::NoBus ? "not reachable" : "reachable");
  {
    const platform::DesktopScale scale = platform::ReadDesktopScale();
    char text[32];
    std::snprintf(text, sizeof text, "%g", scale.value);
    std::string fact = std::string(text) + " (from " + scale.source + ")";
    for (const std::string& line : scale.ignored) fact += "; " + line;
    Line("window scale", fact);
  }
  {
    // The KWin watch is only named: starting it would load a script into KWin.
    const platform::WatchKind kind = platform::ChooseWatchKind(platform::ReadSessionFacts());
    std::string fact = platform::WatchKindName(kind);
    if (kind == platform::WatchKind::None) fact += " (neither an X display nor a Wayland compositor)";
    // Non-KWin watches are started with a callback that does nothing, only to learn whether they
    // can serve.
    if (kind != platform::WatchKind::None && kind != platform::WatchKind::KWin)
      if (auto watch = platform::MakeActiveAppWatch(kind); watch && !watch->Start([](const platform::ActiveApp&) {}))
        fact += " - cannot serve: " + watch->Problem();
    Line("application in front", fact);
  }
  Line("tray host", BusNameText(platform::SessionBusName("org.kde.StatusNotifierWatcher")));
  Line("file chooser portal", BusNameText(platform::SessionBusName("org.freedesktop.portal.Desktop")));
  const platform::SoundFacts sound = platform::ReadSoundFacts();
  Line("sound server", sound.server ? sound.serverName : "not reachable");
  if (sound.server)
    Line("music source", sound.monitor.empty() ? "no monitor of the default output" : sound.monitor);
  const std::string settings = platform::SettingsFilePath(base::WideToUtf8(kAppName));
  const std::string settingsFolder = settings.substr(0, settings.find_last_of('/'));
  Line("settings folder", settingsFolder + (FolderWritable(settingsFolder) ? " writable" : " NOT writable"));
  const std::string data = base::WideToUtf8(GetAppDataFolder()) + "db";
  Line("data folder", data + (FolderWritable(data) ? " writable" : " NOT writable"));
  if (const std::wstring problem = DeviceAccessProblem(devices, config.models); !problem.empty())
    std::printf("\n%s\n", base::WideToUtf8(problem).c_str());
  // Exit status 0 needs at least one keyboard found and every found one open.
  return allOpen && found > 0 ? 0 : 1;
}
