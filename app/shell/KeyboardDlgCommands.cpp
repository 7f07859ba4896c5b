// Command line actions handed to the running window: they queue behind the
// window's own tasks and run on its worker, so the keyboard never gets two
// senders at once, and the pages show what changed.
#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "app/device/DeviceManager.h"
#include "app/shell/CommandLine.h"
#include "app/shell/FeatureList.h"
#include "app/shell/KeyboardDlg.h"

struct KeyboardDlg::HandedCommand {
  DeviceCommand command;
  std::promise<CommandResult> done;
};


std::string KeyboardDlg::RunHandedCommand(const std::string& text) {
  const std::optional<DeviceCommand> command = ParseDeviceCommand(text);
  if (!command)
    return FormatCommandResult(CommandResult::Failed(command_status::kUsage, "not an action this program knows"));
  auto job = std::make_shared<HandedCommand>();
  job->command = *command;
  std::future<CommandResult> result = job->done.get_future();
  {
    std::lock_guard lock(handedMutex_);
    if (handedRefused_)
      return FormatCommandResult(CommandResult::Failed(command_status::kFailed, "the program is closing"));
    handed_.push_back(job);
  }
  QueueTask(task::kRunCommands);
  while (result.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    if (!IsTaskQueueEmpty()) continue;
    // Still listed with the queue done: it was dropped with its task, as
    // tasks are while no keyboard is connected.
    std::lock_guard lock(handedMutex_);
    const auto it = std::find(handed_.begin(), handed_.end(), job);
    if (it == handed_.end()) continue;
    handed_.erase(it);
    return FormatCommandResult(CommandResult::Failed(command_status::kNoKeyboard, "no keyboard is connected"));
  }
  return FormatCommandResult(result.get());
}

void KeyboardDlg::RunHandedCommands() {
  std::vector<std::shared_ptr<HandedCommand>> jobs;
  {
    std::lock_guard lock(handedMutex_);
    jobs.swap(handed_);
  }
  for (const auto& job : jobs) {
    const KeyboardSnapshot keyboard = CurrentKeyboard();
    KeyboardProtocol protocol(*deviceManager_, keyboard.deviceIndex);
    if (job->command.kind == DeviceCommand::Kind::List)
      job->done.set_value(ListKeyboards(*deviceManager_, Models()));
    else
      job->done.set_value(featureSet_->commands->Run(job->command, keyboard, protocol));
  }
}

void KeyboardDlg::RefuseHandedCommands() {
  std::lock_guard lock(handedMutex_);
  handedRefused_ = true;
  for (const auto& job : handed_)
    job->done.set_value(CommandResult::Failed(command_status::kFailed, "the program is closing"));
  handed_.clear();
}
