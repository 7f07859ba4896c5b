// The main window and controller: current keyboard state shared by the pages,
// the worker thread with its task queue, the busy dialog, the message box,
// the tray icon, the close behaviour, timers and the custom window messages.
//
// Threads: everything here belongs to the user-interface thread except
// RunNextTask (worker), QueueTask/IsTaskQueueEmpty (any thread) and
// RunOnUiThread (any thread). The worker never touches a window: it hands
// enabling, closing the busy dialog and page reloads to RunOnUiThread.
//
// Task and busy dialog transitions:
//   queued     QueueTask / QueueTaskWithBusyDialog push {id, ticket}; the
//              busy variant records a new WaitDlg with that ticket *before*
//              pushing, then runs it modally (ShowBusyDialog).
//   running    RunNextTask peeks the front entry and runs it without the
//              queue lock (window disabled through RunOnUiThread).
//   dropped    RunNextTask finds no keyboard connected: removes the entry.
//   finished   RunNextTask removes the entry after the task.
//   On dropped or finished, an entry with a ticket posts FinishBusyTicket to
//   the UI thread: it closes the recorded dialog when the ticket matches,
//   or, when its window does not exist yet, marks it so that it closes
//   itself as soon as it is shown. The UI thread is never left inside a
//   busy dialog whose task is gone.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <mutex>
#include <string>
#include <vector>

#include "app/data/DeviceDescription.h"
#include "app/features/KeyboardSnapshot.h"
#include "app/shell/CThreadBasic.h"
#include "app/shell/KeyboardDef.h"
#include "app/shell/KeyboardFrame.h"
#include "app/shell/TaskQueue.h"
#include "app/shell/UiCallQueue.h"
#include "korinui/MDialog.h"

class DeviceManager;
class DevicePresence;
class InputReader;
class WaitDlg;
class CloseWindowTipDlg;
class DeviceSelector;
class FrameTexts;
class Feature;
class FeaturePage;
struct FeatureSet;
namespace platform {
class HidAccess;
class HidPresenceSource;
class TrayIcon;
class SleepWatch;
}  // namespace platform

// Where the controller's keyboards come from: the real HID stack by default,
// the simulated bus for `--simulate` and the tests.
struct KeyboardDevices {
  DeviceManager* manager = nullptr;                        // null: DeviceManager::Instance()
  std::shared_ptr<platform::HidAccess> access;             // null: the manager's
  std::shared_ptr<platform::HidPresenceSource> presence;   // null: the udev monitor
};

class KeyboardDlg : public MDialog, public KeyboardDef, public CThreadBasic {
 public:
  explicit KeyboardDlg(KeyboardDevices devices = {});
  ~KeyboardDlg() override;

  // ---- toolkit overrides (controller) ----
  LRESULT OnWindowMessage(UINT msg, WPARAM w, LPARAM l) override;
  BOOL OnInitDialog() override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM w, LPARAM l) override;
  LRESULT OnLButtonDown(UINT flags, CPoint pt) override;
  LRESULT OnTimer(UINT id) override;
  // Stops the threads (worker within 1000 ms), the readers, removes the tray
  // icon and destroys the window, so ShowModal returns.
  virtual void Close();

  // ==== Main window frame: implemented in KeyboardDlgFrame.cpp and
  // ==== KeyboardDlgPresence.cpp (frame state in KeyboardFrame.h).
  // ==== Their owner may add declarations inside this block.
  void InitUI(CRect client) override;
  void UISize(CRect client) override;
  void OnTabSelected(int index);
  // Re-applies every text of the frame (language change).
  void RefreshTexts();
  // After ReopenDevices: titles, tabs, current keyboard. UI thread.
  void RefreshConnectionView();
  // Makes the model entry the current keyboard (-1: the entry of the device
  // selector's current type), tells the features and pages, queues task 5 and
  // StartFirmwareCheckTimer. UI thread.
  void SelectDevice(int modelEntry);
  // The current keyboard's command interface index after a re-opening.
  void RefreshDeviceIndex();
  // The device selector's choice (control 53, notification 1): tab strip and
  // header bars shown, tab 3 or 1 selected, task 4 queued when the picked
  // type differs from the current one (type 0 does nothing).
  void OnDevicePicked();
  // The selector's presence mark of one model (UI thread).
  void ShowDeviceState(int vid, int pid, bool present);
  // Targets of the start-up read of config.xml; null when not built.
  DeviceSelector* FrameDeviceSelector();
  FrameTexts* FrameTextTargets();
  KeyboardFrame frame_;
  // The current model's layout facts; replaced by SelectDevice (UI thread)
  // before it queues task 5, read by the worker: under featuresMutex_.
  DeviceFeatures features_;
  std::wstring layoutPath_;
  mutable std::mutex featuresMutex_;
  DeviceFeatures CurrentFeatures() const;
  // ==== end of the main window frame block

  // ---- features (KeyboardDlgFeatures.cpp) ----
  // A copy of the current keyboard; any thread.
  KeyboardSnapshot CurrentKeyboard() const;
  // The feature of class T, null when the list has none. Features live as long
  // as the window object.
  template <typename T>
  T* FindFeature() const {
    for (Feature* f : FeatureList())
      if (auto* t = dynamic_cast<T*>(f)) return t;
    return nullptr;
  }

  // ---- worker and tasks ----
  // Appends the id; any thread.
  void QueueTask(int id);
  bool IsTaskQueueEmpty() const { return tasks_.Empty(); }
  // Tasks 6, 7 and 10: closes an older busy dialog, records a new one, queues
  // the id and runs the dialog modally until the worker is done with the task.
  void QueueTaskWithBusyDialog(int id);
  // Runs a busy dialog (recorded or not) modally over `parent`; returns its result.
  UINT ShowBusyDialog(MWindow* parent);
  // Installs the worker's code for a task id (replacing the built-in one);
  // any thread, best before the worker starts (InitUI is the place). `run`
  // is called on the worker thread.
  void SetTaskRunner(int id, std::function<void()> run);
  // Hands a call to the user-interface thread (any thread; dropped when the
  // window is gone).
  void RunOnUiThread(std::function<void()> call);
  // Timer 300: task 12 (firmware check) 3 s from now; a restart within the
  // 3 s replaces the pending one.
  void StartFirmwareCheckTimer();
  // The handler of a page's control notifications (OnMessage by control id);
  // the frame's own ids 41-46 and 53 are handled here. UI thread.
  void SetControlHandler(UINT id, std::function<LRESULT(UINT code, WPARAM w, LPARAM l)> handler);
  // The handler of one of the main window's own messages that a page owns
  // (the macro recorder's keyboard events 0x0676, the key and macro menus
  // 0x0721 and 0x0723). The toolkit's handling follows. UI thread.
  void SetWindowMessageHandler(UINT msg, std::function<void(WPARAM w, LPARAM l)> handler);
  // Called after a key's stored action switched the key profile (the key
  // page reloads there). UI thread.
  void SetKeyProfileSwitchHandler(std::function<void(int profile)> handler);

  // ---- command line actions (KeyboardDlgCommands.cpp) ----
  // Runs a command handed over the activation channel (its text as the
  // channel carried it) on the worker and returns the result's text. Called on
  // the channel's thread; waits until the worker is done with it, or it was
  // dropped (no keyboard) or the window closed.
  std::string RunHandedCommand(const std::string& text);

  // ---- pop-ups ----
  // Modal message box centred on the screen; returns its result.
  int ShowMessageBox(const CString& text, const CString& caption, MWindow* parent, int style);
  // Closes the close-behaviour, custom-key, busy dialogs and the message box,
  // the menus, and hides the keyboard tip and combo lists.
  void CloseAllPopups();

  // ---- controller state shared with the pages ----
  DeviceManager& Devices() { return *deviceManager_; }
  DevicePresence* Presence() { return presence_.get(); }
  const ModelList& Models() const { return models_; }
  const SoftwareIdentity& Software() const { return software_; }
  bool dataProblemReported_ = false;       // the unwritable data folder was told (UI thread)
  std::atomic<int> currentDeviceType_{0};  // 0 none; < 200 first family
  std::atomic<int> selectedModel_{-1};     // index in Models()
  std::atomic<int> deviceIndex_{-1};       // DeviceManager index, -1 none

  // The dialogs while they run modally (null otherwise); UI thread.
  WaitDlg* BusyDialog() const { return busy_.get(); }
  CloseWindowTipDlg* ClosePrompt() const { return closePrompt_; }

  bool TrayAdded() const { return trayAdded_; }
  // Whether closing with "exit_mode" 1 can hide the window (a tray host
  // exists to bring it back); without one the window is minimised.
  bool CanHideToTray() const;

 protected:
  void RunNextTask() override;
  bool HasPendingWork() override { return !tasks_.Empty(); }
  // Ends the process at once with the code (tray menu, close path, external
  // exit); tests replace it.
  virtual void EndProcess(int code);
  // Runs the close-behaviour dialog modally; returns its result.
  virtual UINT RunCloseBehaviourDialog();

 private:
  struct Links;  // adapters between the device link and this window
  struct Context;  // the features' view of this window
  struct Host;     // the pages' view while they build
  struct Settings;  // the program-wide settings the settings tab changes

  void CreateFeatures();
  std::vector<Feature*> FeatureList() const;
  // Gives every page its steps in the frame (before the frame is built).
  void PlugFeaturePages();
  // Tells every feature and page that `keyboard` is now the current one.
  void AnnounceKeyboard(const KeyboardSnapshot& keyboard);
  // Worker: task 5 for every feature, other ids for the feature that owns them.
  void RunFeatureTask(int id);
  // The current keyboard may have lost its state (resume, replug): every
  // feature may send it again. UI thread.
  void RestoreKeyboardState();

  void InitWindow();
  void AddTrayIcon();
  void StartInputReader(int vid, int pid, int type);
  // Tells the user, once, that the data folder cannot be written.
  void ReportUnwritableData();
  // A damaged database was set aside (at `aside`) and a fresh one made: said once.
  void ReportDamagedData(const std::string& aside);
  static constexpr int kTextUnwritableData = 733;
  static constexpr int kTextDamagedData = 743;
  // Tells the user, at start, that the settings file cannot be used.
  void ReportUnusableSettings();
  static constexpr int kTextUnusableSettings = 734;
  // A message box with text `textId`, its "%s" replaced by `path`. UI thread.
  void ShowPathMessage(int textId, const std::wstring& path);
  void RestartReaders();
  void OnDeviceChange(bool arrival, const std::wstring& interfaceName);
  void OnKeyEventInput(int actionId);
  // The toolkit's 10 ms animation timer runs only while the window shows and a
  // page has something moving (WantAnimation): an idle window wakes nobody.
  void SetAnimationTicks(bool shown);
  void WantAnimation(const FeaturePage* page, bool on);
  void UpdateAnimationTicks();
  void OnTrayIcon(LPARAM mouseMessage);
  void OnTrayCommand(WPARAM item);
  void OnCloseButton();
  void ExitNow();
  void RemoveTrayIcon();
  void RunTask(int id);
  // Worker (task 15): every handed command waiting, in order.
  void RunHandedCommands();
  struct HandedCommand;
  std::mutex handedMutex_;  // guards handed_
  std::vector<std::shared_ptr<HandedCommand>> handed_;
  bool handedRefused_ = false;  // the worker has stopped (under handedMutex_)
  // Fails every handed command still waiting, and every later one.
  void RefuseHandedCommands();
  bool TaskClosesBusyDialog(int id) const;
  void FinishBusyTicket(unsigned ticket);

  KeyboardDevices devices_;
  DeviceManager* deviceManager_ = nullptr;
  TaskQueue tasks_;
  UiCallQueue uiCalls_{WM_RUNUICALLS};
  std::mutex runnersMutex_;  // guards taskRunners_
  std::map<int, std::function<void()>> taskRunners_;

  std::unique_ptr<WaitDlg> busy_;  // UI thread only
  // Busy dialogs replaced while their modal loop still runs further up the stack.
  std::vector<std::unique_ptr<WaitDlg>> retiredBusy_;
  CloseWindowTipDlg* closePrompt_ = nullptr;
  std::map<UINT, std::function<LRESULT(UINT, WPARAM, LPARAM)>> controlHandlers_;
  std::map<UINT, std::function<void(WPARAM, LPARAM)>> messageHandlers_;
  unsigned busyTicket_ = 0;        // ticket of busy_
  unsigned nextTicket_ = 0;

  ModelList models_;
  SoftwareIdentity software_;
  std::unique_ptr<Links> links_;
  bool windowShown_ = false;
  std::set<const FeaturePage*> animating_;  // pages with something moving
  std::unique_ptr<Context> context_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<FeatureSet> featureSet_;
  std::map<int, Feature*> taskOwners_;  // fixed after construction
  std::unique_ptr<DevicePresence> presence_;
  std::vector<std::unique_ptr<InputReader>> readers_;

  std::unique_ptr<platform::TrayIcon> tray_;
  std::unique_ptr<platform::SleepWatch> sleepWatch_;
  bool trayAdded_ = false;
  bool closed_ = false;
};
