/*
 * Turns command-line action switches into one DeviceCommand and runs it. ReadCommandSwitch is
 * called per argument; it consumes a switch and its values and refuses a second action.
 * RunCommandLine tries the instance lock. If another process holds it, HandOver sends the
 * formatted command over the activation channel and waits for the parsed reply. Otherwise the
 * action runs here while the lock is held. ListKeyboards is the List action's work: one
 * tab-separated line per connected configured keyboard.
 */
#include "app/shell/CommandLine.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

#include "app/device/DeviceManager.h"
#include "app/device/DevicePresence.h"
#include "app/device/KeyboardProtocol.h"
#include "app/shell/SingleInstance.h"
#include "base/TextCodec.h"
#include "platform/ActivationChannel.h"
#include "platform/InstanceLock.h"

namespace {

// Accepts only a whole string of decimal digits giving a non-negative int. "12" gives 12, while
// "", "12x", "-3" and values too big for int give nullopt.
std::optional<int> ReadNumber(const std::string& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// A file named on the command line, absolute: the running instance has
// another working folder.
std::optional<std::string> ReadFileName(const std::string& text) {
  // Refuses empty text and any text containing the 0x1F byte.
  if (text.empty() || text.find('\x1f') != std::string::npos) return std::nullopt;
  std::error_code ec;
  // Resolved against this process's working folder, and lexically normalised so "a/./b/../c"
  // becomes ".../a/c".
  const std::filesystem::path path = std::filesystem::absolute(text, ec);
  if (ec) return std::nullopt;
  return path.lexically_normal().string();
}

}  // namespace

// Returns true whenever args[i] is an action switch, even when error gets set. The caller then
// must not treat it as another option. On any error, command is left unchanged.
bool ReadCommandSwitch(const std::vector<std::string>& args, size_t& i, std::optional<DeviceCommand>& command,
                       std::string& error) {
  const std::string& name = args[i];
  static const std::set<std::string> kActions = {"--list",   "--mode",         "--profile",         "--export",
                                                 "--import", "--link-profile", "--unlink-profile", "--follow-apps"};
  const bool modeValue = name == "--brightness" || name == "--speed";
  if (!kActions.count(name) && !modeValue) return false;

  // Takes the next argument as the value, advancing i, whatever it looks like (even "--list"). At
  // the end of args it sets the "needs" error instead.
  auto value = [&](const char* what) -> std::optional<std::string> {
    if (i + 1 >= args.size()) {
      error = "'" + name + "' needs " + what;
      return std::nullopt;
    }
    return args[++i];
  };
  auto number = [&](const char* what) -> std::optional<int> {
    const auto text = value(what);
    if (!text) return std::nullopt;
    const auto n = ReadNumber(*text);
    if (!n) error = "'" + name + "' takes " + what + ", not '" + *text + "'";
    return n;
  };
  auto file = [&]() -> std::optional<std::string> {
    const auto text = value("a file name");
    if (!text) return std::nullopt;
    const auto path = ReadFileName(*text);
    if (!path) error = "'" + *text + "' is not a usable file name";
    return path;
  };

  // Brightness and speed modify an action already read. "--mode 3 --brightness 5" works, but
  // "--brightness 5 --mode 3" reports that it goes with '--mode'.
  if (modeValue) {
    const auto n = number("a number");
    if (!n) return true;
    if (!command || command->kind != DeviceCommand::Kind::Mode) {
      error = "'" + name + "' goes with '--mode'";
      return true;
    }
    (name == "--brightness" ? command->brightness : command->speed) = *n;
    return true;
  }
  // Any action after one already read is an error, including the same action given twice.
  if (command) {
    error = "one action at a time ('" + name + "' after another)";
    return true;
  }
  DeviceCommand c;
  if (name == "--list") {
    c.kind = DeviceCommand::Kind::List;
  } else if (name == "--mode" || name == "--profile") {
    c.kind = name == "--mode" ? DeviceCommand::Kind::Mode : DeviceCommand::Kind::Profile;
    const auto n = number("a number");
    if (!n) return true;
    c.number = *n;
  } else if (name == "--link-profile" || name == "--unlink-profile") {
    c.kind = name == "--link-profile" ? DeviceCommand::Kind::LinkProfile : DeviceCommand::Kind::UnlinkProfile;
    const auto n = number("a profile number");
    if (!n) return true;
    c.number = *n;
    if (c.kind == DeviceCommand::Kind::LinkProfile) {
      const auto app = value("an application name");
      if (!app) return true;
      // An application name may not be empty or contain ';' or the 0x1F byte.
      if (app->empty() || app->find_first_of("\x1f;") != std::string::npos) {
        error = "'" + *app + "' is not an application name";
        return true;
      }
      c.file = *app;
    }
  } else if (name == "--follow-apps") {
    c.kind = DeviceCommand::Kind::FollowApps;
    const auto state = value("on or off");
    if (!state) return true;
    if (*state != "on" && *state != "off") {
      error = "'--follow-apps' takes on or off, not '" + *state + "'";
      return true;
    }
    c.number = *state == "on" ? 1 : 0;
  } else if (name == "--export") {
    c.kind = DeviceCommand::Kind::Export;
    const auto n = number("a profile number");
    if (!n) return true;
    c.number = *n;
    const auto path = file();
    if (!path) return true;
    c.file = *path;
  } else {
    c.kind = DeviceCommand::Kind::Import;
    const auto path = file();
    if (!path) return true;
    c.file = *path;
  }
  // Stored only after every value has been read and checked.
  command = c;
  return true;
}

// Walks the configured models in order. Each device index is listed once even if several models
// match it. The secondary identity is skipped whenever the primary one is connected.
CommandResult ListKeyboards(DeviceManager& devices, const ModelList& models) {
  CommandResult result;
  std::set<int> listed;
  const bool primaryThere = devices.IndexOf(DevicePresence::kPrimaryVid, DevicePresence::kPrimaryPid) >= 0;
  for (const ModelEntry& model : models) {
    const int index = devices.IndexOf(model.vid, model.pid);
    // The index is recorded before the secondary-identity check, so a skipped keyboard still
    // counts as found for the failure below.
    if (index < 0 || !listed.insert(index).second) continue;
    // One keyboard showing both identities is one keyboard, as in the window.
    if (primaryThere && model.vid == DevicePresence::kSecondaryVid && model.pid == DevicePresence::kSecondaryPid)
      continue;
    DeviceEntry entry;
    devices.EntryInfo(index, entry);
    // The high byte gives the major version and the low byte the minor: 0x0103 prints as "1.3". A
    // value of 0 or below prints as "unknown".
    const int firmware = KeyboardProtocol(devices, index).ReadFirmwareVersion();
    char version[32];
    std::snprintf(version, sizeof version, "%d.%d", firmware >> 8, firmware & 0xFF);
    result.out += base::WideToUtf8(model.name) + "\t" +
                  (FamilyOfType(model.type) == DeviceFamily::First ? "first family" : "second family") + "\t" +
                  entry.path + "\tfirmware " + (firmware > 0 ? version : "unknown") + "\n";
  }
  // Reported with the no-keyboard status (3 in the usage text) when no configured model matched a
  // connected device.
  if (listed.empty()) return CommandResult::Failed(command_status::kNoKeyboard, "no keyboard is connected");
  return result;
}

namespace {

// The running instance may still be starting: it answers "not ready" until
// its window is up.
constexpr auto kStartingWait = std::chrono::seconds(15);
// A factory-sized upload takes seconds; a stuck instance must not hold a script forever.
constexpr int kCommandTimeoutMs = 5 * 60 * 1000;

// Only a NotReady answer is retried, every 100 ms until kStartingWait has passed. Done returns the
// parsed reply, and Failed returns at once. Each single request may wait up to kCommandTimeoutMs.
CommandResult HandOver(const DeviceCommand& command) {
  const auto deadline = std::chrono::steady_clock::now() + kStartingWait;
  for (;;) {
    std::string reply;
    switch (platform::SendCommandRequest(ActivationSocketPath(), FormatDeviceCommand(command), reply,
                                         kCommandTimeoutMs)) {
      case platform::CommandAnswer::Done:
        if (auto result = ParseCommandResult(reply)) return *result;
        return CommandResult::Failed(command_status::kFailed, "the running instance gave an answer not understood");
      case platform::CommandAnswer::Failed:
        return CommandResult::Failed(command_status::kFailed, "the running instance did not answer");
      case platform::CommandAnswer::NotReady:
        break;
    }
    if (std::chrono::steady_clock::now() > deadline)
      return CommandResult::Failed(command_status::kFailed, "the running instance is not ready; try again");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace

// When the lock is free, it stays in `lock` until this function returns, covering the whole local
// run.
int RunCommandLine(const DeviceCommand& command, bool simulate) {
  std::unique_ptr<platform::InstanceLock> lock;
  // Held while the action runs here, so a window started meanwhile does not
  // send to the keyboard at the same time.
  const bool running = platform::InstanceLock::TryAcquire(InstanceLockPath(), lock) ==
                       platform::InstanceLock::Result::HeldElsewhere;
  const CommandResult result = running ? HandOver(command) : RunCommandWithoutWindow(command, simulate);
  std::fputs(result.out.c_str(), stdout);
  // Each line of err gets its own "keystrel: " prefix on standard error. For "a\nb\n" this prints
  // two lines; a trailing newline adds no empty line.
  for (size_t start = 0; start < result.err.size();) {
    const size_t end = result.err.find('\n', start);
    const std::string line = result.err.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::fprintf(stderr, "keystrel: %s\n", line.c_str());
    start = end == std::string::npos ? result.err.size() : end + 1;
  }
  // The status comes from the result, whether it was produced by the running instance or here.
  return result.status;
}
