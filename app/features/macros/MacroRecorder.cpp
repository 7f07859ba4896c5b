#include "app/features/macros/MacroRecorder.h"

#include "app/device/KeyCodes.h"
#include "app/features/keys/KeyAssignmentFeature.h"

void MacroRecorder::Start(DelayMode mode, int fixedDelay, int keySteps) {
  mode_ = mode;
  fixedDelay_ = mode == DelayMode::Fixed ? fixedDelay : 10;
  keySteps_ = keySteps;
  first_ = true;
  previous_ = 0;
  held_.clear();
}

MacroRecorder::Outcome MacroRecorder::OnKey(int usage, bool down, bool repeat, uint32_t timeMs) {
  Outcome out;
  // Usages are stored as desktop key codes (modifiers as the left-hand ones,
  // the keypad's keys as their own); a key without one is not a step.
  const int code = UsageToVirtualKey(usage);
  if (code == 0 || keySteps_ >= kMaxKeySteps) return out;
  if (down) {
    if (repeat || held_.count(code)) return out;  // held: one down step however long
    held_.insert(code);
  } else {
    held_.erase(code);
  }
  // Unsigned difference: the stamps may wrap.
  const uint32_t gap = first_ ? 0 : timeMs - previous_;
  const int elapsed = gap > static_cast<uint32_t>(kMaxDelayMs) ? kMaxDelayMs : static_cast<int>(gap);
  first_ = false;
  previous_ = timeMs;
  if (mode_ == DelayMode::Recorded && elapsed != 0) out.previousDelay = elapsed;
  if (mode_ == DelayMode::Fixed && fixedDelay_ != 0) out.previousDelay = fixedDelay_;
  out.step = MacroStep{KeyAssignmentFeature::KeyName(VirtualKeyToUsage(code)), down ? 2 : 3, code, 0};
  out.full = ++keySteps_ >= kMaxKeySteps;
  return out;
}
