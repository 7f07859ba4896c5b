// The controller's two faces toward the features: the context every feature
// gets and the host the pages build with. Private to the controller's files.
#pragma once

#include <functional>
#include <utility>

#include "app/data/LightFrameDatabase.h"
#include "app/data/Localization.h"
#include "app/data/ProfileDatabase.h"
#include "app/device/DeviceManager.h"
#include "app/features/FeatureContext.h"
#include "app/features/FeaturePage.h"
#include "app/shell/AppRegistry.h"
#include "app/shell/KeyboardDlg.h"
#include "korinui/MTabCtrl.h"

// Kept by the shell: the settings file, the autostart entry, the databases.
struct KeyboardDlg::Settings final : ProgramSettings {
  // Keeps only a reference to the window; it is held inside Context, so it lives as long as the
  // window's context.
  explicit Settings(KeyboardDlg& dlg) : dlg_(dlg) {}
  int Language() const override;
  bool SetLanguage(int id) override;
  int DefaultLanguage() const override;
  bool ResetCloseBehaviour() override;
  bool AutostartEnabled() const override;
  bool SetAutostart(bool on) override;
  bool RebuildModelData() override;
  std::optional<bool> FollowApps() const override { return ReadFollowApps(); }
  bool SetFollowApps(bool on) override { return SaveFollowApps(on); }

  KeyboardDlg& dlg_;
};

// The single context handed to MakeFeatureSet in CreateFeatures. It forwards every call to the
// window and stores no keyboard state, so each call sees the window's state at that moment.
struct KeyboardDlg::Context final : FeatureContext {
  explicit Context(KeyboardDlg& dlg) : dlg_(dlg), settings_(dlg) {}
  KeyboardSnapshot Current() const override { return dlg_.CurrentKeyboard(); }
  // Busy::Dialog goes through QueueTaskWithBusyDialog, which runs the busy dialog modally and
  // returns only when the worker has finished or dropped the task. Any other value just appends
  // the id and returns at once.
  void Queue(int taskId, Busy busy) override {
    if (busy == Busy::Dialog)
      dlg_.QueueTaskWithBusyDialog(taskId);
    else
      dlg_.QueueTask(taskId);
  }
  // Pending covers the task being run as well, since the worker removes an entry only after it
  // runs.
  bool TaskPending() const override { return !dlg_.IsTaskQueueEmpty(); }
  void OnUi(std::function<void()> call) override { dlg_.RunOnUiThread(std::move(call)); }
  // Reads deviceIndex_ at call time, so it is -1 while no keyboard is current.
  KeyboardProtocol Keyboard() override { return KeyboardProtocol(*dlg_.deviceManager_, dlg_.deviceIndex_); }
  ProfileDatabase& Profiles() override { return ProfileDatabase::Instance(); }
  LightFrameDatabase& LightFrames() override { return LightFrameDatabase::Instance(); }
  ProgramSettings& Settings() override { return settings_; }
  SoftwareIdentity Software() const override { return dlg_.Software(); }
  void EndProgram(int code) override { dlg_.EndProcess(code); }

  KeyboardDlg& dlg_;
  KeyboardDlg::Settings settings_;
};

// Handed to each tabbed page's Build step. Handlers registered here go into the window's maps,
// keyed by control id or message.
struct KeyboardDlg::Host final : PageHost {
  explicit Host(KeyboardDlg& dlg) : dlg_(dlg) {}
  void OnControl(UINT id, ControlHandler handler) override { dlg_.SetControlHandler(id, std::move(handler)); }
  void OnWindowMessage(UINT msg, MessageHandler handler) override {
    dlg_.SetWindowMessageHandler(msg, std::move(handler));
  }
  HWND Window() const override { return dlg_.GetSafeHwnd(); }
  MWindow* MainWindow() override { return &dlg_; }
  void ShowMessage(int titleText, int messageText) override {
    dlg_.ShowMessageBox(GetText(messageText), GetText(titleText), &dlg_, 0);
  }
  void ShowMessageText(int titleText, const std::wstring& message) override {
    dlg_.ShowMessageBox(message, GetText(titleText), &dlg_, 0);
  }
  bool Confirm(int titleText, int messageText) override {
    // Only IDOK counts as consent; any other result, including closing the box, returns false.
    constexpr int kTwoButtons = 4;
    return dlg_.ShowMessageBox(GetText(messageText), GetText(titleText), &dlg_, kTwoButtons) == IDOK;
  }
  void WantAnimation(const FeaturePage& page, bool on) override { dlg_.WantAnimation(&page, on); }
  void EnableTabs(bool enabled) override {
    // Does nothing when the frame has no tab control.
    if (MTabCtrl* tabs = dlg_.frame_.Tabs()) tabs->SetEnabled(enabled ? 1 : 0);
  }

  KeyboardDlg& dlg_;
};
