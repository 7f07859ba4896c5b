/*
 * Turns a DeviceCommand and a CommandResult into a single line of text and back, so a second
 * instance can hand its command line to the running one and get the outcome. Fields are joined
 * with a control character (0x1F). A command always has five fields: kind, number, brightness,
 * speed, file. A result always has three: status, out, err. Parsing needs the exact field count
 * and whole numbers, so text holding an extra separator is refused.
 */
#include "app/features/commandline/DeviceCommand.h"

#include <charconv>
#include <vector>

namespace {

constexpr char kSeparator = '\x1f';  // never in a path a shell hands us, nor in a message

// These names are the channel's words for each kind; an out-of-range value gives an empty name,
// which parsing never accepts.
const char* KindName(DeviceCommand::Kind kind) {
  switch (kind) {
    case DeviceCommand::Kind::List: return "list";
    case DeviceCommand::Kind::Mode: return "mode";
    case DeviceCommand::Kind::Profile: return "profile";
    case DeviceCommand::Kind::Export: return "export";
    case DeviceCommand::Kind::Import: return "import";
    case DeviceCommand::Kind::LinkProfile: return "link";
    case DeviceCommand::Kind::UnlinkProfile: return "unlink";
    case DeviceCommand::Kind::FollowApps: return "follow";
  }
  return "";
}

// Always returns at least one part: n separators give n+1 parts, empty text gives one empty part,
// and adjacent separators give empty parts.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == kSeparator)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// The whole field must be a decimal int. "-2" is accepted, while "", "+2", " 2", "2x" and values
// beyond int are refused.
std::optional<int> Number(const std::string& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string Optional(const std::optional<int>& value) { return value ? std::to_string(*value) : ""; }

}  // namespace

// Mode 3 with brightness 2 and no speed gives the fields "mode", "3", "2", "" and "".
std::string FormatDeviceCommand(const DeviceCommand& c) {
  return std::string(KindName(c.kind)) + kSeparator + std::to_string(c.number) + kSeparator +
         Optional(c.brightness) + kSeparator + Optional(c.speed) + kSeparator + c.file;
}

std::optional<DeviceCommand> ParseDeviceCommand(const std::string& text) {
  const std::vector<std::string> parts = Split(text);
  // A file or application name that contains the separator yields more than five parts and is
  // refused.
  if (parts.size() != 5) return std::nullopt;
  DeviceCommand c;
  bool known = false;
  for (const auto kind : {DeviceCommand::Kind::List, DeviceCommand::Kind::Mode, DeviceCommand::Kind::Profile,
                          DeviceCommand::Kind::Export, DeviceCommand::Kind::Import, DeviceCommand::Kind::LinkProfile,
                          DeviceCommand::Kind::UnlinkProfile, DeviceCommand::Kind::FollowApps})
    if (parts[0] == KindName(kind)) {
      c.kind = kind;
      known = true;
    }
  const auto number = Number(parts[1]);
  if (!known || !number) return std::nullopt;
  c.number = *number;
  // An empty field stays nullopt; any other text must be a number, or the whole command is
  // refused.
  for (auto [part, field] : {std::pair{&parts[2], &c.brightness}, std::pair{&parts[3], &c.speed}}) {
    if (part->empty()) continue;
    *field = Number(*part);
    if (!*field) return std::nullopt;
  }
  c.file = parts[4];
  return c;
}

std::string FormatCommandResult(const CommandResult& r) {
  return std::to_string(r.status) + kSeparator + r.out + kSeparator + r.err;
}

std::optional<CommandResult> ParseCommandResult(const std::string& text) {
  const std::vector<std::string> parts = Split(text);
  // Exactly three parts with a numeric status are required, so `out` or `err` text holding the
  // separator cannot be parsed.
  const auto status = parts.size() == 3 ? Number(parts[0]) : std::nullopt;
  if (!status) return std::nullopt;
  return CommandResult{*status, parts[1], parts[2]};
}
