// Turns captured key events into macro steps: repeats dropped, modifiers stored
// as their left-hand codes, the previous step's delay set by the delay mode
// from the events' own times, and the 30-step limit. Pure logic; the macro
// feature feeds it and shows what it returns.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

struct MacroStep {
  std::wstring name;  // the key's name
  int type = 0;       // 2 key down, 3 key up (other types come only from files)
  int value = 0;      // Windows virtual-key code
  int delay = 0;      // ms after this step
  bool operator==(const MacroStep&) const = default;
};

class MacroRecorder {
 public:
  static constexpr int kMaxKeySteps = 30;
  static constexpr int kMaxDelayMs = 31000;
  enum class DelayMode { Recorded = 1, None = 2, Fixed = 3 };

  struct Outcome {
    std::optional<int> previousDelay;  // new delay of the last step so far
    std::optional<MacroStep> step;     // the step to append
    bool full = false;                 // the limit is reached: stop recording
  };

  // `keySteps`: key steps the macro holds already.
  void Start(DelayMode mode, int fixedDelay, int keySteps);
  // A key event: HID `usage`, pressed or released, auto-repeat flag, the event's time.
  Outcome OnKey(int usage, bool down, bool repeat, uint32_t timeMs);
  int KeySteps() const { return keySteps_; }

 private:
  DelayMode mode_ = DelayMode::Recorded;
  int fixedDelay_ = 10;
  int keySteps_ = 0;
  bool first_ = true;
  uint32_t previous_ = 0;
  std::set<int> held_;
};
