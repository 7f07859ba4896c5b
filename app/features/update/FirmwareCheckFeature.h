// The keyboard's firmware version, read by task 12 (3 s after each selection of
// a keyboard). The update check compares against it.
#pragma once

#include <atomic>

#include "app/features/Feature.h"
#include "app/features/FeatureTasks.h"

class FirmwareCheckFeature final : public Feature {
 public:
  std::vector<int> Tasks() const override { return {task::kFirmwareCheck}; }
  void RunTask(int taskId, const KeyboardSnapshot&, KeyboardProtocol& protocol) override {
    if (taskId == task::kFirmwareCheck) version_ = protocol.ReadFirmwareVersion();
  }
  // The last version read; 0 before the read or when nothing could be read. Any thread.
  int FirmwareVersion() const { return version_; }

 private:
  std::atomic<int> version_{0};
};
