// What the macro logic shows and reads on the macro tab: the macro list with its
// rename editor and menu, the playback settings, the step list, the recording
// buttons and the keyboard capture. The page implements it over the toolkit;
// tests in memory. User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "app/features/macros/MacroRecorder.h"

struct MacroItem {
  std::wstring text;  // display name
  int macro = 0;
};

class MacroView {
 public:
  virtual ~MacroView() = default;
  // ---- the list ----
  virtual void SetMacros(const std::vector<MacroItem>& items) = 0;  // nothing selected after
  virtual void AddMacro(const MacroItem& item) = 0;
  virtual void RemoveMacro(int macro) = 0;
  virtual std::vector<MacroItem> Macros() const = 0;
  virtual void SelectMacro(int macro) = 0;  // 0 selects none
  virtual int SelectedMacro() const = 0;    // 0 when none
  virtual void SetMacroText(int macro, const std::wstring& text) = 0;
  virtual void StartRename() = 0;
  virtual void ShowCopyMenu() = 0;
  // ---- playback settings ----
  virtual void SetRepeatText(const std::wstring& text) = 0;
  virtual std::wstring RepeatText() const = 0;
  virtual void SetDelayMode(MacroRecorder::DelayMode mode) = 0;
  virtual MacroRecorder::DelayMode DelayMode() const = 0;
  virtual void SetFixedDelayText(const std::wstring& text) = 0;
  virtual std::wstring FixedDelayText() const = 0;
  virtual void EnableFixedDelay(bool enabled) = 0;
  // ---- steps ----
  // `notSentFrom`: steps from this index on are marked as not sent (-1: none).
  // `keepView`: the list stays scrolled where it was (a step edit); otherwise
  // it shows the first steps.
  virtual void SetSteps(const std::vector<MacroStep>& steps, int notSentFrom, bool keepView) = 0;
  virtual void AppendStep(const MacroStep& step) = 0;
  virtual void SetLastStepDelay(int delay) = 0;
  virtual int StepDelay(int index) const = 0;  // as edited in the list
  virtual int SelectedStep() const = 0;        // -1 when none
  virtual void SelectStep(int index) = 0;
  // ---- states ----
  virtual void EnableEditing(bool enabled) = 0;
  // Recording: the start button gives way to stop, everything else is locked
  // (the tab strip too) and the note under the steps shows.
  virtual void ShowRecording(bool recording) = 0;
  // Takes the keyboard for the recorder; false when it cannot.
  virtual bool BeginCapture() = 0;
  virtual void EndCapture() = 0;
  virtual void ShowMessage(int titleText, int messageText) = 0;
};
