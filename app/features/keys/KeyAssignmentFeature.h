// The key tab's logic: the current key profile and Fn layer, what the on-screen
// keyboard shows of the profile's assignments, the selected key, assigning a
// picker function or the default, the upload of a layer's assignments (task 6)
// and the computer-side actions the keyboard asks for (which may switch the
// key profile).
//
// Threads: the page operations, KeyboardSelected, KeyAction and the listener on
// the user-interface thread; KeyboardLoaded and RunTask on the worker. Profile
// and layer are atomics.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "app/device/KeyActionRunner.h"
#include "app/features/Feature.h"
#include "app/features/FeatureContext.h"
#include "app/features/FeatureTasks.h"
#include "app/features/keys/KeyAssignmentView.h"
#include "app/features/keys/ProfileDeviceSources.h"
#include "app/data/ProfileRecords.h"

class KeyAssignmentFeature final : public Feature {
 public:
  // opener and paster carry out the stored actions; they must outlive this.
  KeyAssignmentFeature(FeatureContext& context, platform::DesktopOpener& opener, platform::TextPaster& paster);

  // Key code of "no assignable key" (the keyboard control's value for such a key).
  static constexpr int kNoKey = 255;
  // Table sizes of the keyboard: remapped keys, and macro or shortcut keys.
  static constexpr int kTableSize = 12;
  // Picker codes from this one up are stored with kind 12.
  static constexpr int kHighPickerCode = 500;
  // Key menu items.
  static constexpr int kMenuDefault = 606, kMenuMacro = 608, kMenuShortcut = 609;

  // (After a keyboard's load the profile list makes its active profile current
  // and shows it here.)
  std::vector<int> Tasks() const override { return {task::kUploadKeys}; }
  // The Fn layer goes back to 0 (the key profile stays).
  void KeyboardSelected(const KeyboardSnapshot& keyboard) override;
  // Task 6: macro table, 50 ms, key map of the current profile and layer.
  void RunTask(int taskId, const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) override;
  // Runs the stored action of `actionId` (kinds 8 to 11).
  void KeyAction(int actionId) override;

  // ---- page (user-interface thread) ----
  void SetView(KeyAssignmentView* view) { view_ = view; }
  // Shows the profile's assignments on the on-screen keyboard.
  void RefreshKeyPage(int profile);
  // Keys of the shown profile the last refresh found beyond the keyboard's
  // tables (stored, not uploaded), in database order.
  const std::vector<int>& KeysNotSent() const { return notSent_; }
  // A click (code 2) or right click (code 5, which opens the key menu) on the keyboard.
  void SelectKey(UINT code);
  // The picker was clicked: its item becomes the selected key's function.
  void OnPickerClicked();
  // Stores (or, for kind 0, removes) the selected key's assignment, shows it
  // and queues the upload with the busy dialog.
  void AssignKey(KeyAssignmentRow row);
  void OnKeyMenuItem(int item);

  // ---- custom key composer ----
  struct ComposerChoice {
    int value = 0;
    std::wstring text;
  };
  // Kind 3: every macro (localised default names); kind 7: the fifteen shortcuts.
  std::vector<ComposerChoice> ComposerChoices(int kind);
  // OK with `choice` of `kind`: false for a macro without key records (the
  // dialog shows the message and stays); otherwise the selected key's
  // assignment is stored and true returned.
  bool ComposerAccept(int kind, const ComposerChoice& choice);
  // The composer's caption of a key (its HID usage); empty for an unnamed one.
  static std::wstring KeyName(int keyCode);
  int SelectedKey() const { return selectedKey_; }

  int KeyProfile() const { return keyProfile_; }
  int FnLayer() const { return fnLayer_; }
  void SetKeyProfile(int profile) { keyProfile_ = profile; }
  void SetFnLayer(int layer) { fnLayer_ = layer; }
  // Told after a stored action switched the key profile (the key page reloads
  // there). User-interface thread.
  void SetProfileSwitchListener(std::function<void(int profile)> listener) { switched_ = std::move(listener); }

  // An upload without the busy dialog (the owner is in another program): at
  // most one waits at a time, and it sends the profile current when it runs,
  // so quick changes end in one upload of the last. False when one was waiting.
  bool QueueQuietUpload();
  // The profile whose assignments the keyboard holds as far as this program
  // knows: the last one sent, or the one current after the keyboard's load.
  int ProfileOnKeyboard() const { return onKeyboard_; }
  bool QuietUploadWaiting() const { return quietWaiting_; }
  void SetProfileOnKeyboard(int profile) { onKeyboard_ = profile; }

 private:
  void SwitchKeyProfile(int profile);
  void ShowAssignment(const KeyAssignmentRow& row);
  int CountKinds(int a, int b);

  FeatureContext& context_;
  KeyAssignmentView* view_ = nullptr;
  int selectedKey_ = 0;
  ProfileKeyActionSource actions_;
  KeyActionRunner runner_;
  std::function<void(int)> switched_;
  std::vector<int> notSent_;
  std::atomic<int> keyProfile_{1};
  std::atomic<int> onKeyboard_{0};
  std::atomic<bool> quietWaiting_{false};
  std::atomic<int> fnLayer_{0};
};
