// The lighting feature's logic: which lighting profile and user-light slot are
// current, the first rows of a keyboard's lighting and the SetLightMode send.
//
// Threads: KeyboardSelected and SetUserLightSlot on the user-interface thread;
// KeyboardLoaded and RunTask on the worker. The two numbers are atomics; the
// rows live in the profile database (its own lock).
#pragma once

#include <atomic>

#include "app/features/Feature.h"
#include "app/features/FeatureContext.h"
#include "app/features/FeatureTasks.h"

class LightingFeature final : public Feature {
 public:
  // The lighting profile every keyboard uses.
  static constexpr int kLightingProfile = 1;
  // A mode row with this attribute bit is a user-light mode: its send carries the slot.
  static constexpr int kUserLightAttribute = 0x100;

  explicit LightingFeature(FeatureContext& context) : context_(context) {}

  std::vector<int> Tasks() const override { return {task::kSendLighting}; }
  // The lighting profile goes back to 1.
  void KeyboardSelected(const KeyboardSnapshot& keyboard) override;
  // A keyboard's first load gives its lighting profile the description's modes;
  // then the active mode is sent.
  void KeyboardLoaded(const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) override;
  // Task 7: the active mode is sent.
  void RunTask(int taskId, const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) override;

  // Reads the active mode's row of the lighting profile and sends SetLightMode
  // (with the user-light slot for a user-light mode). No row: nothing is sent.
  // Returns whether a row was sent. Any thread.
  bool SendLightMode(const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol);

  int LightingProfile() const { return profile_; }
  int UserLightSlot() const { return slot_; }
  void SetUserLightSlot(int slot) { slot_ = slot; }

 private:
  FeatureContext& context_;
  std::atomic<int> profile_{kLightingProfile};
  std::atomic<int> slot_{0};
};
