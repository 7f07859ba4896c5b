// The lighting feature's logic: the lighting profile's mode rows, which mode is
// current and what it shows, the SetLightMode send, brightness and speed, the
// three user-light slots with their edit bracket, and the music parameters.
//
// Threads: the page handlers (Load/Show/On.../EndUserLightEdit/RefreshModeList)
// run on the user-interface thread and use the view; KeyboardLoaded, RunTask
// and SendLightMode run on the worker and touch only the database and the
// atomics; MusicState is read by the audio thread. The view is set by the page
// and outlives every call that uses it.
#pragma once

#include <atomic>

#include "app/data/ProfileRecords.h"
#include "app/features/Feature.h"
#include "app/features/FeatureContext.h"
#include "app/features/FeatureTasks.h"
#include "app/features/lighting/LightingView.h"

class LightingFeature final : public Feature {
 public:
  // The lighting profile every keyboard uses.
  static constexpr int kLightingProfile = 1;
  // Attribute bits of a mode row.
  static constexpr int kBrightnessAttribute = 0x001;
  static constexpr int kSpeedAttribute = 0x002;
  static constexpr int kUserLightAttribute = 0x100;
  static constexpr int kMusicAttribute = 0x200;
  // The second family lists only modes whose attributes are at most this.
  static constexpr int kSecondFamilyMaxAttribute = 3;
  // User-light slot s is stored under light_id 128 + s.
  static constexpr int kSlotLightIdBase = 128;
  static constexpr COLORREF kLitKey = 0xFFFF00;
  // Texts of the edit/save button.
  static constexpr int kEditText = 87, kSaveText = 88;

  explicit LightingFeature(FeatureContext& context) : context_(context) {}

  // ---- feature ----
  std::vector<int> Tasks() const override { return {task::kSendLighting}; }
  // The lighting profile goes back to 1; an edit of another keyboard is over.
  void KeyboardSelected(const KeyboardSnapshot& keyboard) override;
  // Worker: seeds the rows on a keyboard's first load, sends the active mode,
  // then reloads the page on the user-interface thread.
  void KeyboardLoaded(const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) override;
  // The default modes seeded again and shown; nothing sent.
  void FactoryRestored(const KeyboardSnapshot& keyboard) override;
  // The active mode (with its slot) goes out again through the worker, without
  // a busy dialog: nothing on screen changes.
  void KeyboardRestored(const KeyboardSnapshot& keyboard) override;
  // Task 7: the active mode is sent.
  void RunTask(int taskId, const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) override;
  // Reads the active mode's row and sends SetLightMode (with the user-light
  // slot for a user-light mode on the first family). No row: nothing is sent.
  // Returns whether a row was sent. Any thread.
  bool SendLightMode(const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol);
  // Whether `keyboard` has the mode of `row`: in its description's list and, on
  // the second family, without per-key or music lighting. A keyboard is only
  // ever sent or shown a mode it has.
  static bool Offers(const KeyboardSnapshot& keyboard, const LightModeRow& row);
  // The mode `keyboard` is sent and shown: the stored active mode when it has it,
  // else its default mode (else its first listed one). The stored choice stays,
  // for the keyboard that has it. Any thread.
  int ModeFor(const KeyboardSnapshot& keyboard);

  // ---- page (user-interface thread) ----
  void SetView(LightingView* view) { view_ = view; }
  // Seeds, fills the mode list, selects the active mode and shows it.
  void LoadLightPage();
  // Makes the selected entry the active mode and shows its row.
  bool ShowLightMode();
  // Mode-list notification (also the tab being entered, with code 2).
  void OnLightModeSelected(UINT code);
  // Slider released at `value`: stored, and sent unless a send is pending.
  void OnBrightnessChanged(int value);
  void OnSpeedChanged(int value);
  // Slot box: slot 0..2 (its position).
  void OnUserSlotChanged(int slot);
  void OnUserLightEditButton();
  // Keyboard notification: `keyCode` was toggled by a click while editing.
  void OnUserLightKey(UINT code, int keyCode);
  // The lighting tab is left.
  void EndUserLightEdit();
  // The language changed: the mode list again, the current mode reselected; nothing sent.
  void RefreshModeList();
  // The lighting tab is shown or left (music levels flow only while it shows).
  void SetTabShown(bool shown);
  // Music controls changed (kind, sensitivity progress, interval; 0 keeps it).
  void SetMusicKind(int kind) { musicKind_ = kind; }
  void SetMusicSensitivity(int progress) { sensitivity_ = static_cast<float>(progress) / 50.0f; }
  // A running music stream restarts with the new interval.
  void SetMusicInterval(int ms);

  // ---- state ----
  int LightingProfile() const { return profile_; }
  int CurrentMode() const { return current_; }
  int UserLightSlot() const { return slot_; }
  bool Editing() const { return editing_; }

  // What the music capture needs, any thread: whether levels should flow now,
  // the kind, the sensitivity and the interval.
  struct MusicState {
    bool active = false;
    int kind = 1;
    float sensitivity = 1.0f;
    int intervalMs = 33;
  };
  MusicState Music() const;
  // Each captured block while levels flow (monitor thread): the preview's keys go
  // dark, so nothing another mode or slot lit stays on the music display. The
  // keyboard control has its own lock.
  void ClearMusicKeys();
  // Told (user-interface thread) whenever levels start or stop flowing.
  void SetMusicListener(std::function<void(bool active)> listener) { musicListener_ = std::move(listener); }

 private:
  bool SecondFamily() const;
  std::vector<LightModeItem> ModeItems();
  void ShowSlotKeys();
  void QueueSend();
  void UpdateMusicActive();

  FeatureContext& context_;
  LightingView* view_ = nullptr;
  std::atomic<int> profile_{kLightingProfile};
  std::atomic<int> slot_{0};
  std::atomic<int> current_{0};     // mode number of the selected entry
  std::atomic<int> attributes_{0};  // of the current mode
  bool editing_ = false;            // user-interface thread
  std::atomic<bool> tabShown_{false};
  std::atomic<bool> musicActive_{false};
  std::atomic<int> musicKind_{1};
  std::atomic<float> sensitivity_{1.0f};
  std::atomic<int> intervalMs_{33};
  std::function<void(bool)> musicListener_;
};
