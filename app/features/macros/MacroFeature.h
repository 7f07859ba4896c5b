// The macro tab's logic: the list of macros (add, delete, copy, rename), each
// macro's playback settings and steps (moved, deleted, delays edited, saved at
// once), and recording steps from the keyboard. Deleting a macro takes it
// from every key that used it and uploads the current key profile.
//
// Threads: KeyboardLoaded on the worker hands the load to the user-interface
// thread; every other call runs there.
#pragma once

#include <vector>

#include "app/features/Feature.h"
#include "app/features/FeatureContext.h"
#include "app/features/keys/KeyAssignmentFeature.h"
#include "app/features/macros/MacroRecorder.h"
#include "app/features/macros/MacroView.h"

class MacroFeature final : public Feature {
 public:
  MacroFeature(FeatureContext& context, KeyAssignmentFeature& keys) : context_(context), keys_(keys) {}

  void KeyboardLoaded(const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) override;
  void FactoryRestored(const KeyboardSnapshot& keyboard) override;
  // Closing while recording: the keyboard is released and the steps kept.
  void WindowClosing() override;

  // ---- page (user-interface thread) ----
  void SetView(MacroView* view) { view_ = view; }
  void LoadMacroPage();
  void Selected();  // a press in the list
  void LoadMacro(int macro);
  void Add();
  void Delete();
  void Copy();          // the copy button: the selected macro becomes the source
  void CopyFromMenu();  // the list menu's item: the current source
  void ListMenuWanted();  // a right click on the list
  void StartRename();
  void Renamed(const std::wstring& text);
  void SavePlayback();
  void DelayModeChosen(MacroRecorder::DelayMode mode);
  void StartRecording();
  void StopRecording();
  // A captured key event or the loss of the focus (the capture message's values).
  void Captured(WPARAM kind, LPARAM data);
  void MoveStepUp();
  void MoveStepDown();
  void DeleteStep();
  void DelayEdited(int index);
  // The language changed: default names follow it.
  void RefreshNames();

  bool Recording() const { return recording_; }
  const std::vector<MacroStep>& Steps() const { return steps_; }

 private:
  std::vector<MacroItem> Items();
  std::wstring FreeName(const std::wstring& prefix);
  void ShowSteps(bool keepView = false);
  void SaveSteps();
  void CopyMacro(int source);

  FeatureContext& context_;
  KeyAssignmentFeature& keys_;
  MacroView* view_ = nullptr;
  std::vector<MacroStep> steps_;  // the selected macro's steps, as the list shows them
  int copySource_ = 0;
  bool recording_ = false;
  MacroRecorder recorder_;
};
