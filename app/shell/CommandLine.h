// The command line's keyboard actions from the program's side: reading them
// from the arguments, listing the connected keyboards, and running an action
// in the running instance (handed over the activation channel, so its worker
// sends and its window shows the change) or, with none running, here without
// a window.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/data/DeviceDescription.h"
#include "app/features/commandline/DeviceCommand.h"

class DeviceManager;

// Reads the action switch at args[i] (with its values, advancing i past them)
// into `command`. Returns false when args[i] is not an action switch; sets
// `error` when it is one but its values are missing or wrong, or a second
// action is given. `--brightness` and `--speed` apply to an earlier `--mode`.
bool ReadCommandSwitch(const std::vector<std::string>& args, size_t& i, std::optional<DeviceCommand>& command,
                       std::string& error);

// One line per connected configured keyboard: model, family, node, firmware.
// Worker (or a start without a window): reads each keyboard's firmware version.
CommandResult ListKeyboards(DeviceManager& devices, const ModelList& models);

// Hands the action to the running instance, or runs it here when none runs;
// prints its output and returns the exit status.
int RunCommandLine(const DeviceCommand& command, bool simulate);

// The configured keyboards opened in this process without a window: the
// simulated ones (`--simulate`) or the real HID stack. Languages settled.
std::unique_ptr<DeviceManager> OpenKeyboardsHere(const ModelList& models, bool simulate);

// Runs the action in this process without a window (the instance lock held).
CommandResult RunCommandWithoutWindow(const DeviceCommand& command, bool simulate);
