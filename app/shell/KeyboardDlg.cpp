/*
 * Drives the main window: it builds the features, links device presence and input readers to the
 * window, and runs one worker thread that takes queued tasks in order. Work from other threads
 * reaches the window only through posted messages or uiCalls_, which runs on WM_RUNUICALLS. A task
 * may carry a busy ticket, which pairs it with the modal wait dialog shown while it runs. Close
 * tears things down in a fixed order before the window goes, and ExitNow ends the process at once.
 */
#include "app/shell/KeyboardDlg.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/data/ConfigReader.h"
#include "app/data/LightFrameDatabase.h"
#include "app/data/Localization.h"
#include "app/data/ProfileDatabase.h"
#include "app/device/DevicePresence.h"
#include "app/device/InputReader.h"
#include "app/device/KeyboardProtocol.h"
#include "app/features/Feature.h"
#include "app/shell/FeatureList.h"
#include "app/shell/KeyboardDlgFeatures.h"
#include "app/data/AppFolders.h"
#include "app/data/AppIdentity.h"
#include "app/shell/AppRegistry.h"
#include "app/shell/CUIMessageBox.h"
#include "app/shell/CloseWindowTipDlg.h"
#include "app/shell/PresenceModels.h"
#include "app/features/keys/ProfileDeviceSources.h"
#include "app/shell/WaitDlg.h"
#include "korinui/MControl.h"
#include "korinui/Notify.h"
#include "korinui/MImage.h"
#include "korinui/Manager.h"
#include "base/TextCodec.h"
#include "korinui/WindowSystem.h"
#include "platform/DesktopOpener.h"
#include "platform/HidHotplugMonitor.h"
#include "platform/SleepWatch.h"
#include "platform/TrayIcon.h"

namespace win = korinui::win;

namespace {
// How long Close waits for the worker to stop.
constexpr int kWorkerStopMs = 1000;
// Pause on the worker after a task that closes a busy dialog, before the window is enabled again.
constexpr int kBusyPauseMs = 100;
// Period of the animation timer while the window is shown and some page animates.
constexpr UINT kAnimationTickMs = 10;
}  // namespace

// The device link's view of this window. Calls from other threads only post.
struct KeyboardDlg::Links final : PresenceEventSink,
                                  DeviceStateSink,
                                  KeyEventSink,
                                  DeviceFilterRegistry,
                                  InputReaderHost {
  explicit Links(KeyboardDlg& dlg) : dlg_(dlg) {}

  // An arrival queues the arrival reopen; every other event queues the removal reopen.
  void OnPresenceEvent(PresenceEventKind event) override {
    dlg_.QueueTask(event == PresenceEventKind::Arrival ? kTaskReopenOnArrival : kTaskReopenOnRemoval);
  }
  void SetDeviceState(int vid, int pid, bool present) override {
    // ShowDeviceState touches the window, so it is handed to the UI thread.
    dlg_.RunOnUiThread([&dlg = dlg_, vid, pid, present] { dlg.ShowDeviceState(vid, pid, present); });
  }
  void PostKeyEventInput(int deviceType, int actionId) override {
    // Posts straight to the window with hwnd_, set in InitWindow before LoadConfig can start any
    // reader.
    win::PostMessage(hwnd_, WM_KEYEVENTINPUT, static_cast<WPARAM>(deviceType), static_cast<LPARAM>(actionId));
  }
  void AddDeviceIdFilter(int vid, int pid, const std::wstring& name, const std::wstring& idPattern) override {
    dlg_.deviceManager_->AddFilter(vid, pid, name, idPattern);
  }
  void StartInputReader(int vid, int pid, int type) override { dlg_.StartInputReader(vid, pid, type); }
  // Only recorded: InitWindow starts the hotplug monitor after LoadConfig if this was called.
  void RegisterDeviceNotifications() override { notificationsWanted_ = true; }

  KeyboardDlg& dlg_;
  HWND hwnd_ = nullptr;  // fixed before any reader starts
  bool notificationsWanted_ = false;
  platform::GioDesktopOpener opener_;  // the frame's website and store buttons
};

// Uses the injected device manager or, if none, the shared instance, and takes its HID access when
// none was given. Features are made here, before the window exists.
KeyboardDlg::KeyboardDlg(KeyboardDevices devices) : devices_(std::move(devices)) {
  deviceManager_ = devices_.manager ? devices_.manager : &DeviceManager::Instance();
  if (!devices_.access) devices_.access = deviceManager_->Access();
  CreateFeatures();
}

// The sleep watch goes first so no wake callback arrives, then the worker is joined before the
// readers and presence monitor it may use are stopped.
KeyboardDlg::~KeyboardDlg() {
  sleepWatch_.reset();
  // The worker must not outlive the members it uses.
  JoinThread();
  for (auto& reader : readers_) reader->Stop();
  if (devices_.presence) devices_.presence->Stop();
  uiCalls_.SetWindow(nullptr);
}

// ---------------------------------------------------------------- start-up

BOOL KeyboardDlg::OnInitDialog() {
  MDialog::OnInitDialog();
  LightFrameDatabase::Instance().OpenLightFrames(GetProgramFolder());
  InitWindow();

  // The first reopen runs here on the UI thread so the view starts correct; another is queued once
  // the worker runs.
  presence_->ReopenDevices();
  RefreshConnectionView();

  SetTimer(kTimerSoftwareCheck, kSoftwareCheckDelayMs);
  ReportUnusableSettings();
  SetAnimationTicks(true);
  // Started only if not already running.
  if (!IsThreadRunning()) StartThread(1, kDefaultPeriodMs);
  QueueTask(kTaskReopenOnArrival);
  return 1;
}

void KeyboardDlg::InitWindow() {
  // Set first, so RunOnUiThread calls made from here on reach this window.
  uiCalls_.SetWindow(GetSafeHwnd());
  links_ = std::make_unique<Links>(*this);
  links_->hwnd_ = GetSafeHwnd();
  AddTrayIcon();
  // Keyboards forget their lighting over a suspend: it is sent again on waking.
  sleepWatch_ = platform::SleepWatch::Create([this] { RunOnUiThread([this] { RestoreKeyboardState(); }); });
  SetIcon(GetProgramFolder() + L"Keystrel.png");

  LoadConfig(GetProgramFolder(), models_, software_, links_.get(), FrameDeviceSelector(), FrameTextTargets(),
             links_.get());
  // Built after LoadConfig because it needs the models read there; a reopen can restart every
  // reader.
  presence_ = std::make_unique<DevicePresence>(*deviceManager_, ToPresenceModels(models_), *links_, *links_,
                                               [this] { RestartReaders(); });
  if (links_->notificationsWanted_) {
    // An injected monitor is kept; otherwise one watches the command usage page and usage.
    if (!devices_.presence)
      devices_.presence = std::make_shared<platform::HidHotplugMonitor>(
          platform::HidUsagePair{DeviceManager::kCommandUsagePage, DeviceManager::kCommandUsage});
    devices_.presence->Start([this](platform::HidPresenceEvent event, const std::wstring& name) {
      const bool arrival = event == platform::HidPresenceEvent::Arrival;
      // Monitor events come from another thread and are handed to the UI thread.
      RunOnUiThread([this, arrival, name] { OnDeviceChange(arrival, name); });
    });
  }
}

void KeyboardDlg::AddTrayIcon() {
  platform::TrayIconSpec spec;
  spec.id = "keystrel";
  spec.title = base::WideToUtf8(kAppName);
  // Pixels are copied row by row into argb (32 x 32 gives 1024 values). If the image fails to
  // load, the spec carries no pixels.
  if (auto image = MImage::LoadFromFile(GetProgramFolder() + L"Keystrel.png")) {
    spec.width = image->Width();
    spec.height = image->Height();
    spec.argb.reserve(static_cast<size_t>(spec.width) * static_cast<size_t>(spec.height));
    for (int y = 0; y < spec.height; ++y)
      for (int x = 0; x < spec.width; ++x) spec.argb.push_back(image->GetPixel(x, y));
  }
  spec.menu = {{static_cast<int>(kTrayMenuCloseBehaviour), base::WideToUtf8(GetText(10))},
               {static_cast<int>(kTrayMenuExit), base::WideToUtf8(GetText(11))}};
  HWND hwnd = GetSafeHwnd();
  platform::TrayIconCallbacks callbacks;
  // Tray clicks become posted messages, so they are handled on the UI thread like any other
  // message.
  callbacks.activate = [hwnd] { win::PostMessage(hwnd, WM_TRAYICON, 0, WM_LBUTTONDOWN); };
  callbacks.menuItem = [hwnd](int id) { win::PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(id), 0); };
  tray_ = platform::TrayIcon::Create(std::move(spec), std::move(callbacks));
  // Stays false when the tray icon could not be created.
  trayAdded_ = tray_ != nullptr;
}

void KeyboardDlg::RemoveTrayIcon() {
  trayAdded_ = false;
  tray_.reset();
}

// Hiding needs both a tray icon and a host that shows it.
bool KeyboardDlg::CanHideToTray() const { return tray_ && tray_->HasHost(); }

void KeyboardDlg::StartInputReader(int vid, int pid, int type) {
  auto reader = std::make_unique<InputReader>(devices_.access, *links_, vid, pid, type);
  reader->RestartReader();
  readers_.push_back(std::move(reader));
}

void KeyboardDlg::RestartReaders() {
  for (auto& reader : readers_) reader->RestartReader();
}

void KeyboardDlg::OnDeviceChange(bool arrival, const std::wstring& interfaceName) {
  // Ignored before presence exists and after Close.
  if (!presence_ || closed_) return;
  presence_->OnDeviceChange(arrival ? platform::HidPresenceEvent::Arrival : platform::HidPresenceEvent::Removal,
                            interfaceName);
}

void KeyboardDlg::OnKeyEventInput(int actionId) {
  // Every feature sees the action id and decides for itself.
  for (Feature* feature : FeatureList()) feature->KeyAction(actionId);
}

// ---------------------------------------------------------------- worker

void KeyboardDlg::QueueTask(int id) {
  // Ticket 0 means no busy dialog waits on this task.
  tasks_.Push({id, 0});
  WakeThread();
}

// Blocks the UI thread in the busy dialog's modal loop until the task finishes. A dialog already
// shown belongs to an outer call still in its loop, so it is destroyed but parked in retiredBusy_.
// Example: the outer call holds ticket 1 and a nested call takes ticket 2; task 1's finish no
// longer matches busyTicket_ and is ignored.
void KeyboardDlg::QueueTaskWithBusyDialog(int id) {
  if (busy_) {
    busy_->DestroyWindow();
    retiredBusy_.push_back(std::move(busy_));
  }
  busy_ = std::make_unique<WaitDlg>();
  busyTicket_ = ++nextTicket_;
  WaitDlg* mine = busy_.get();
  // Recorded before the task is queued, so the task's end always finds it.
  tasks_.Push({id, busyTicket_});
  WakeThread();
  ShowBusyDialog(this);
  if (busy_.get() == mine) {
    busy_.reset();
    busyTicket_ = 0;
  } else {
    // A newer busy dialog replaced this one while it ran; its modal loop has
    // ended now, so the object can go.
    std::erase_if(retiredBusy_, [mine](const std::unique_ptr<WaitDlg>& d) { return d.get() == mine; });
  }
}

UINT KeyboardDlg::ShowBusyDialog(MWindow* parent) {
  WaitDlg* dlg = busy_.get();
  // Returns -1 when there is no dialog or the window is closed.
  if (!dlg || closed_) return static_cast<UINT>(-1);
  if (!dlg->GetSafeHwnd() && !dlg->CreateOver(parent)) return static_cast<UINT>(-1);
  return dlg->ShowModal(SW_SHOW);
}

void KeyboardDlg::FinishBusyTicket(unsigned ticket) {
  // A stale ticket finishes nothing.
  if (busy_ && ticket == busyTicket_) busy_->TaskFinished();
}

void KeyboardDlg::SetTaskRunner(int id, std::function<void()> run) {
  // Locked because the worker reads taskRunners_ in RunTask.
  std::lock_guard lock(runnersMutex_);
  taskRunners_[id] = std::move(run);
}

void KeyboardDlg::RunOnUiThread(std::function<void()> call) { uiCalls_.Post(std::move(call)); }

bool KeyboardDlg::TaskClosesBusyDialog(int id) const {
  // These tasks close a busy dialog even when queued without a ticket.
  return id == kTaskUploadKeys || id == kTaskSendLighting || id == kTaskFactoryReset;
}

void KeyboardDlg::RunNextTask() {
  // (The platform's timers are already fine-grained: nothing to raise here.)
  const auto front = tasks_.Peek();
  if (!front) return;
  const int id = front->id;
  const unsigned ticket = front->busyTicket;
  auto finishBusy = [this, ticket] {
    if (ticket) RunOnUiThread([this, ticket] { FinishBusyTicket(ticket); });
  };

  // A reopen task reopens the devices first, so the connection check below sees the new state.
  if (id == kTaskReopenOnArrival || id == kTaskReopenOnRemoval) {
    presence_->ReopenDevices();
    RunOnUiThread([this] { RefreshConnectionView(); });
  }
  if (!presence_->Connected()) {
    // Dropped: nothing to send to. Its busy dialog still closes.
    tasks_.PopFront();
    finishBusy();
    return;
  }
  // The window is disabled for the task's length, through the UI thread.
  RunOnUiThread([this] { EnableWindow(0); });
  RunTask(id);
  if (ticket || TaskClosesBusyDialog(id)) {
    finishBusy();
    std::this_thread::sleep_for(std::chrono::milliseconds(kBusyPauseMs));
  }
  RunOnUiThread([this] { EnableWindow(1); });
  tasks_.PopFront();
}

// The runner is copied under the lock and run outside it, so SetTaskRunner is not held up for a
// task's length. An installed but empty runner takes the id and does nothing.
void KeyboardDlg::RunTask(int id) {
  std::function<void()> runner;
  bool installed = false;
  {
    std::lock_guard lock(runnersMutex_);
    if (const auto it = taskRunners_.find(id); it != taskRunners_.end()) {
      runner = it->second;
      installed = true;
    }
  }
  if (installed) {
    if (runner) runner();
    return;
  }
  // Selection runs on the UI thread with -1.
  if (id == kTaskSelectDevice)
    RunOnUiThread([this] { SelectDevice(-1); });
  else if (id == task::kRunCommands)
    RunHandedCommands();
  else if (id != kTaskReopenOnArrival && id != kTaskReopenOnRemoval)
    RunFeatureTask(id);  // 2 and 3 ran in RunNextTask
}

void KeyboardDlg::StartFirmwareCheckTimer() { SetTimer(kTimerFirmwareCheck, kFirmwareCheckDelayMs); }

// ---------------------------------------------------------------- pop-ups

int KeyboardDlg::ShowMessageBox(const CString& text, const CString& caption, MWindow* parent, int style) {
  CUIMessageBox box(text, caption, style);
  // Returns -1 when the box cannot be created.
  if (!box.CreateFor(parent)) return -1;
  return static_cast<int>(box.ShowModal(SW_SHOWNORMAL));
}

void KeyboardDlg::CloseAllPopups() {
  // Pop-ups are found by caption: most get WM_CLOSE, a message box gets IDCANCEL in wParam, and
  // tip and combo windows are only hidden.
  for (MWindow* w : Manager::GetWindows()) {
    HWND h = w->GetSafeHwnd();
    if (!h || !win::IsWindow(h) || w == this) continue;
    const CString caption = w->GetWindowTextW();
    if (caption == L"CloseWindowTipDlg" || caption == L"CustomKeyDlg" || caption == L"FilePathDlg" ||
        caption == L"LinkAppDlg" ||
        caption == L"WaitDlg")
      win::PostMessage(h, WM_CLOSE, 0, 0);
    else if (caption == L"MessageBox")
      win::PostMessage(h, WM_CLOSE, IDCANCEL, 0);
    else if (caption == L"Menu Window")
      win::PostMessage(h, WM_CLOSE, 0, 0);
    else if (caption == L"KeyboardTip Window" || caption == L"ComboWnd")
      win::ShowWindow(h, SW_HIDE);
  }
}

UINT KeyboardDlg::RunCloseBehaviourDialog() {
  CloseWindowTipDlg dlg;
  if (!dlg.CreateFor(this)) return static_cast<UINT>(-1);
  // Points to the stack dialog only while its modal loop runs.
  closePrompt_ = &dlg;
  const UINT result = dlg.ShowModal(SW_SHOW);
  closePrompt_ = nullptr;
  return result;
}

// ---------------------------------------------------------------- close

void KeyboardDlg::OnCloseButton() {
  int mode = ReadRegistryInt(L"exit_mode");
  // Only the two stored choices are honoured; anything else (a damaged or
  // hand-edited file) asks again rather than quitting unasked.
  if (mode != kExitModeHide && mode != kExitModeQuit) {
    // The dialog stores the choice; it is read again afterwards, and any value but 1 ends the
    // program.
    RunCloseBehaviourDialog();
    mode = ReadRegistryInt(L"exit_mode");
  }
  if (mode != kExitModeHide) {
    ExitNow();
    return;
  }
  // Without a tray host nothing could bring a hidden window back.
  ShowWindow(CanHideToTray() ? SW_HIDE : SW_MINIMIZE);
}

void KeyboardDlg::ExitNow() {
  RemoveTrayIcon();
  // Ends the process without Close.
  EndProcess(0);
}

void KeyboardDlg::EndProcess(int code) {
  // _exit skips stream flushing and destructors, so all C streams are flushed here.
  std::fflush(nullptr);
  ::_exit(code);
}

void KeyboardDlg::Close() {
  // Repeated calls do nothing. The order is sleep watch, features warned, worker stopped, handed
  // commands refused, readers, presence monitor, tray, busy dialog, UI calls, then the window.
  if (closed_) return;
  closed_ = true;
  sleepWatch_.reset();
  for (Feature* feature : FeatureList()) feature->WindowClosing();
  StopThread(kWorkerStopMs);
  RefuseHandedCommands();
  for (auto& reader : readers_) reader->Stop();
  readers_.clear();
  if (devices_.presence) devices_.presence->Stop();
  RemoveTrayIcon();
  models_.clear();
  if (busy_) busy_->DestroyWindow();
  uiCalls_.SetWindow(nullptr);
  DestroyWindow();
}

// ---------------------------------------------------------------- messages

void KeyboardDlg::OnTrayIcon(LPARAM mouseMessage) {
  // A left press or double click brings the window back.
  if (mouseMessage == WM_LBUTTONDOWN || mouseMessage == WM_LBUTTONDBLCLK) {
    win::SetForegroundWindow(GetSafeHwnd());
    // A window minimised in place of the tray comes back restored.
    ShowWindow(IsIconic() ? SW_RESTORE : SW_SHOWNORMAL);
    InvalidateRect(GetClientRect());
    BringToTop();
  }
  // The right button's menu is the one the tray host shows from the bus.
}

void KeyboardDlg::OnTrayCommand(WPARAM item) {
  // Every WM_COMMAND lands here; ids other than the two tray items are ignored.
  if (item == kTrayMenuExit) {
    ExitNow();
  } else if (item == kTrayMenuCloseBehaviour) {
    CloseAllPopups();
    RunCloseBehaviourDialog();
    // The close button's tooltip shows the stored choice: text 172 for quit, 171 otherwise.
    if (MControl* close = GetControl(kIdCloseButton))
      close->SetTooltip(GetText(ReadRegistryInt(L"exit_mode") == kExitModeQuit ? 172 : 171).c_str());
  }
}

LRESULT KeyboardDlg::OnWindowMessage(UINT msg, WPARAM w, LPARAM l) {
  // Handled messages still reach MDialog afterwards, except these two, which return 0.
  switch (msg) {
    case WM_RUNUICALLS:
      uiCalls_.RunPending();
      return 0;
    case WM_CLOSE:
      // However the window is asked to close, the threads stop first.
      Close();
      return 0;
    case WM_SHOWWINDOW:
      // Nothing animates while the window is hidden: no ticks either.
      SetAnimationTicks(w != 0);
      break;
    case WM_SIZE:
      if (w == SIZE_MINIMIZED) SetAnimationTicks(false);
      else if (IsWindowVisible()) SetAnimationTicks(true);
      break;
    case WM_COMMAND:
      OnTrayCommand(w);
      break;
    case WM_KEYEVENTINPUT:
      OnKeyEventInput(static_cast<int>(l));
      break;
    case WM_TRAYICON:
      OnTrayIcon(l);
      break;
    case WM_EXTERNALEXIT:
      // Only lParam 610 ends the program; other values are ignored.
      if (l == kExternalExitCode) ExitNow();
      break;
    case WM_LANGUAGECHANGED:
      RefreshTexts();
      // The tray icon is rebuilt only if one exists.
      if (trayAdded_) {
        // The menu's texts follow the language.
        RemoveTrayIcon();
        AddTrayIcon();
      }
      break;
    default:
      // Other messages go to the features' handlers; an empty handler is skipped.
      if (const auto it = messageHandlers_.find(msg); it != messageHandlers_.end() && it->second) it->second(w, l);
      break;
  }
  return MDialog::OnWindowMessage(msg, w, l);
}

LRESULT KeyboardDlg::OnMessage(UINT id, UINT code, WPARAM w, LPARAM l) {
  using korinui::kNotifyClick, korinui::kNotifyPress;
  switch (id) {
    case kIdCloseButton:
      if (code == kNotifyClick) OnCloseButton();
      return 0;
    case kIdMinimizeButton:
      if (code == kNotifyClick) OnMinimize();
      return 0;
    case kIdWebsiteButton:
    case kIdStoreButton:
      // The opener lives in Links, so before InitWindow these buttons do nothing.
      if (code == kNotifyClick && links_)
        links_->opener_.OpenAddress(id == kIdWebsiteButton ? software_.website_url : software_.store_url);
      return 0;
    case kIdTabStrip:
      if (code == kNotifyClick) OnTabSelected(static_cast<int>(w));  // the strip sends the index in wParam
      return 0;
    case kIdDeviceSelector:
      if (code == kNotifyPress) OnDevicePicked();
      return 0;
    default:
      break;
  }
  // Controls the frame does not handle go to the features' handlers; an unknown id returns 0.
  if (const auto it = controlHandlers_.find(id); it != controlHandlers_.end() && it->second)
    return it->second(code, w, l);
  return 0;
}

void KeyboardDlg::SetWindowMessageHandler(UINT msg, std::function<void(WPARAM, LPARAM)> handler) {
  // One handler per message; a later call replaces the earlier one.
  messageHandlers_[msg] = std::move(handler);
}

void KeyboardDlg::SetControlHandler(UINT id, std::function<LRESULT(UINT, WPARAM, LPARAM)> handler) {
  controlHandlers_[id] = std::move(handler);
}

void KeyboardDlg::SetAnimationTicks(bool shown) {
  windowShown_ = shown;
  UpdateAnimationTicks();
}

void KeyboardDlg::WantAnimation(const FeaturePage* page, bool on) {
  // Ticks run while any page is in the set. Example: two pages turned on and one off still leaves
  // ticks running.
  if (on)
    animating_.insert(page);
  else
    animating_.erase(page);
  UpdateAnimationTicks();
}

void KeyboardDlg::UpdateAnimationTicks() {
  // Ticks need all three: window shown, some page animating, and not closed.
  if (windowShown_ && !animating_.empty() && !closed_)
    SetMTimer(kAnimationTickMs);
  else
    MDialog::manager_.KillMTimer();
}

LRESULT KeyboardDlg::OnLButtonDown(UINT, CPoint) {
  // A press on the background moves the window: the paint manager starts that
  // drag itself, and only for a press no control takes. Starting one here for
  // every press would swallow the release of a button's click.
  return 0;
}

LRESULT KeyboardDlg::OnTimer(UINT id) {
  // Both timers fire once: each is killed before its task is queued. The firmware timer is set
  // again through StartFirmwareCheckTimer.
  if (id == kTimerSoftwareCheck) {
    KillTimer(kTimerSoftwareCheck);
    QueueTask(kTaskSoftwareCheck);
  } else if (id == kTimerFirmwareCheck) {
    KillTimer(kTimerFirmwareCheck);
    QueueTask(kTaskFirmwareCheck);
  }
  return 0;
}
