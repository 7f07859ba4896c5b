// A command line action on the keyboard (`--list`, `--mode`, `--profile`,
// `--export`, `--import`, `--link-profile`, `--unlink-profile`, `--follow-apps`), its result, and how both travel to a running
// instance over the activation channel.
#pragma once

#include <optional>
#include <string>

#include "app/device/KeyboardProtocol.h"
#include "app/features/KeyboardSnapshot.h"

struct DeviceCommand {
  enum class Kind { List, Mode, Profile, Export, Import, LinkProfile, UnlinkProfile, FollowApps };
  Kind kind = Kind::List;
  // The mode (Mode), key profile (Profile, Export, LinkProfile, UnlinkProfile)
  // or 1 / 0 for on / off (FollowApps).
  int number = 0;
  std::optional<int> brightness;  // Mode only
  std::optional<int> speed;       // Mode only
  std::string file;               // Export, Import: an absolute path; LinkProfile: the application

  bool operator==(const DeviceCommand&) const = default;
};

// Exit statuses of the program's command line.
namespace command_status {
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;       // the action could not be done
inline constexpr int kUsage = 2;        // the command line itself is wrong
inline constexpr int kNoKeyboard = 3;   // no configured keyboard is connected
}  // namespace command_status

struct CommandResult {
  int status = command_status::kDone;
  std::string out;  // for standard output, whole lines
  std::string err;  // for standard error, whole lines

  bool operator==(const CommandResult&) const = default;
  static CommandResult Failed(int status, std::string message) { return {status, "", std::move(message) + "\n"}; }
};

// What `--follow-apps` says when done.
inline CommandResult FollowAppsDone(bool on) {
  return {command_status::kDone,
          std::string("the key profile ") + (on ? "follows" : "no longer follows") + " the application in front\n", ""};
}

// The command and the result as text for the channel, and back. Parsing
// refuses anything a formatter would not have written.
std::string FormatDeviceCommand(const DeviceCommand& command);
std::optional<DeviceCommand> ParseDeviceCommand(const std::string& text);
std::string FormatCommandResult(const CommandResult& result);
std::optional<CommandResult> ParseCommandResult(const std::string& text);

// Runs the actions that belong to the features (not List) on the worker,
// against the current keyboard.
class DeviceCommandRunner {
 public:
  virtual ~DeviceCommandRunner() = default;
  virtual CommandResult Run(const DeviceCommand& command, const KeyboardSnapshot& keyboard,
                            KeyboardProtocol& protocol) = 0;
};
