// The key feature's logic so far: the current key profile and Fn layer, the
// upload of a layer's assignments (task 6) and the computer-side actions the
// keyboard asks for (which may switch the key profile).
//
// Threads: KeyboardSelected, KeyAction and the listener on the user-interface
// thread; RunTask on the worker. Profile and layer are atomics.
#pragma once

#include <atomic>
#include <functional>

#include "app/device/KeyActionRunner.h"
#include "app/features/Feature.h"
#include "app/features/FeatureContext.h"
#include "app/features/FeatureTasks.h"
#include "app/features/keys/ProfileDeviceSources.h"

class KeyAssignmentFeature final : public Feature {
 public:
  // opener and paster carry out the stored actions; they must outlive this.
  KeyAssignmentFeature(FeatureContext& context, platform::DesktopOpener& opener, platform::TextPaster& paster);

  std::vector<int> Tasks() const override { return {task::kUploadKeys}; }
  // The Fn layer goes back to 0 (the key profile stays).
  void KeyboardSelected(const KeyboardSnapshot& keyboard) override;
  // Task 6: macro table, 50 ms, key map of the current profile and layer.
  void RunTask(int taskId, const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) override;
  // Runs the stored action of `actionId` (kinds 8 to 11).
  void KeyAction(int actionId) override;

  int KeyProfile() const { return keyProfile_; }
  int FnLayer() const { return fnLayer_; }
  void SetKeyProfile(int profile) { keyProfile_ = profile; }
  void SetFnLayer(int layer) { fnLayer_ = layer; }
  // Told after a stored action switched the key profile (the key page reloads
  // there). User-interface thread.
  void SetProfileSwitchListener(std::function<void(int profile)> listener) { switched_ = std::move(listener); }

 private:
  void SwitchKeyProfile(int profile);

  FeatureContext& context_;
  ProfileKeyActionSource actions_;
  KeyActionRunner runner_;
  std::function<void(int)> switched_;
  std::atomic<int> keyProfile_{1};
  std::atomic<int> fnLayer_{0};
};
