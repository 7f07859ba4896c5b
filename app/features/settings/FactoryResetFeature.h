// Restoring the keyboard's factory settings (task 10). The settings page queues
// the task with the busy dialog; the worker sends the family's reset.
#pragma once

#include "app/features/Feature.h"
#include "app/features/FeatureTasks.h"

class FactoryResetFeature final : public Feature {
 public:
  std::vector<int> Tasks() const override { return {task::kFactoryReset}; }
  void RunTask(int taskId, const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) override {
    if (taskId == task::kFactoryReset) protocol.FactoryReset(keyboard.Family());
  }
};
