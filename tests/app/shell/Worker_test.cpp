// The worker, its task queue and the busy dialog, on the simulated keyboards.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/data/ProfileDatabase.h"
#include "app/device/DevicePresence.h"
#include "app/features/update/UpdateFeature.h"
#include "app/shell/CThreadBasic.h"
#include "app/shell/TaskQueue.h"
#include "app/shell/WaitDlg.h"
#include "ControllerFixture.h"
#include "SimLog.h"

using namespace controllertest;
namespace win = korinui::win;

namespace {

// A worker whose task only counts its passes and whose pending flag the test sets by hand; the
// destructor calls JoinThread before the atomic members the thread touches are destroyed.
class CountingThread : public CThreadBasic {
 public:
  ~CountingThread() override { JoinThread(); }
  void RunNextTask() override { ++calls; }
  bool HasPendingWork() override { return pending; }
  std::atomic<int> calls{0};
  std::atomic<bool> pending{false};
};

// StartThread(1, 5) runs in loop mode with a 5 ms period, so the test can tell sleeping from
// polling by the pass count alone.
TEST(CThreadBasic, IdleThreadSleepsUntilWokenAndStopsInTime) {
  CountingThread t;
  t.StartThread(1, 5);
  EXPECT_TRUE(t.IsThreadRunning());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // One pass at start, then asleep: no polling while there is nothing to do.
  EXPECT_EQ(t.calls.load(), 1);
  // One wake with nothing pending gives exactly one more pass: the count goes from 1 to 2 and
  // stays there.
  t.WakeThread();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(t.calls.load(), 2);
  t.pending = true;
  t.WakeThread();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Over 100 ms at a 5 ms period about 20 passes fit; asking for more than 5 leaves room for a
  // slow scheduler.
  EXPECT_GT(t.calls.load(), 5);  // polls at its period while work is pending
  // The stop must succeed inside its 1000 ms limit and leave the thread not running.
  EXPECT_TRUE(t.StopThread(1000));
  EXPECT_FALSE(t.IsThreadRunning());
}

// In loop mode 0 the 50 ms wait spans about ten 5 ms periods, yet only the single starting pass
// may run.
TEST(CThreadBasic, LoopModeZeroRunsOnce) {
  CountingThread t;
  t.StartThread(0, 5);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(t.StopThread(1000));
  EXPECT_EQ(t.calls.load(), 1);
}

// Peek on an empty queue is false and PopFront on it does nothing; otherwise Peek returns the
// oldest task without removing it, and tasks leave in push order.
TEST(TaskQueue, FifoWithPeekLeavingTheFront) {
  TaskQueue q;
  EXPECT_FALSE(q.Peek());
  q.PopFront();  // harmless on empty
  q.Push({5, 0});
  q.Push({7, 3});
  EXPECT_EQ(q.Peek(), (QueuedTask{5, 0}));
  EXPECT_EQ(q.Size(), 2u);
  q.PopFront();
  EXPECT_EQ(q.Peek(), (QueuedTask{7, 3}));
  q.PopFront();
  EXPECT_TRUE(q.Empty());
}

// With nothing attached the device type stays 0, the window still takes input and no feature
// report is logged.
TEST_F(ControllerTest, StartWithNoKeyboardStaysDisconnectedAndSendsNothing) {
  OpenWindow();
  ASSERT_NE(dlg_->Presence(), nullptr);
  EXPECT_FALSE(dlg_->Presence()->Connected());
  EXPECT_EQ(dlg_->currentDeviceType_.load(), 0);
  EXPECT_TRUE(TakesInputAgain());
  EXPECT_TRUE(dlg_->IsWindowVisible());
  EXPECT_TRUE(LogLines(LogPath(), "feature").empty());
}

// If the call blocks, the watchdog polls `returned` every 10 ms for up to 500 rounds (about 5 s),
// then cancels the busy dialog on the UI thread and sets timedOut, so a hang shows as a failure
// instead of stalling the run.
TEST_F(ControllerTest, TaskQueuedWhileDisconnectedIsDroppedAndItsBusyDialogCloses) {
  OpenWindow();
  std::atomic<int> ran{0};
  dlg_->SetTaskRunner(KeyboardDef::kTaskSendLighting, [&] { ++ran; });
  bool timedOut = false;
  std::atomic<bool> returned{false};
  std::thread watchdog([&, d = dlg_.get()] {
    for (int i = 0; i < 500 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (returned) return;
    d->RunOnUiThread([&, d] {
      if (d->BusyDialog()) {
        timedOut = true;
        d->BusyDialog()->DoCancel();
      }
    });
  });
  // Disconnected, the task must be dropped: the call returns within 2 s, the runner never runs,
  // the queue is empty and no busy dialog remains.
  const auto start = std::chrono::steady_clock::now();
  dlg_->QueueTaskWithBusyDialog(KeyboardDef::kTaskSendLighting);
  const auto took = std::chrono::steady_clock::now() - start;
  returned = true;
  EXPECT_FALSE(timedOut);
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_EQ(ran.load(), 0);
  EXPECT_EQ(dlg_->BusyDialog(), nullptr);
  EXPECT_TRUE(dlg_->IsTaskQueueEmpty());
  Settle();
  EXPECT_TRUE(TakesInputAgain());
  // `returned` is already true here, so the watchdog leaves at its next 10 ms poll and the join
  // cannot wait long.
  watchdog.join();
}

TEST_F(ControllerTest, BusyDialogWhoseTaskEndedBeforeItWasShownClosesAtOnce) {
  Manager::InitGdiplus();
  WaitDlg dlg;
  // The task is marked finished before the dialog exists; ShowModal must still return IDOK at once
  // instead of waiting for an end that already happened.
  dlg.TaskFinished();
  ASSERT_TRUE(dlg.CreateOver(nullptr));
  EXPECT_EQ(dlg.GetWindowTextW(), L"WaitDlg");
  EXPECT_EQ(dlg.GetWindowRect().Width(), WaitDlg::kSize);
  EXPECT_EQ(dlg.ShowModal(SW_SHOW), static_cast<UINT>(IDOK));
}

// Eight back-to-back rounds: each call returns within 2 s with no busy dialog left, and after
// Settle all 8 runs are counted.
TEST_F(ControllerTest, QuickTasksAlwaysReleaseTheirBusyDialog) {
  AttachKeyboards();
  OpenWindow();
  ASSERT_TRUE(dlg_->Presence()->Connected());
  std::atomic<int> ran{0};
  dlg_->SetTaskRunner(KeyboardDef::kTaskSendLighting, [&] { ++ran; });
  for (int i = 0; i < 8; ++i) {
    const auto start = std::chrono::steady_clock::now();
    dlg_->QueueTaskWithBusyDialog(KeyboardDef::kTaskSendLighting);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "round " << i;
    EXPECT_EQ(dlg_->BusyDialog(), nullptr);
  }
  Settle();
  EXPECT_EQ(ran.load(), 8);
  EXPECT_TRUE(TakesInputAgain());
}

TEST_F(ControllerTest, BusyDialogIsCentredOnTheMainWindowWithItsAnimation) {
  AttachKeyboards();
  OpenWindow();
  std::atomic<bool> release{false};
  // The runner spins until the UI callback sets `release`, so the busy dialog is certain to be up
  // when its geometry is read.
  dlg_->SetTaskRunner(KeyboardDef::kTaskSendLighting, [&] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  CRect busyRect, mainRect;
  bool hadAnimation = false;
  dlg_->RunOnUiThread([&] {
    WaitDlg* busy = dlg_->BusyDialog();
    ASSERT_NE(busy, nullptr);
    busyRect = busy->GetWindowRect();
    mainRect = dlg_->GetWindowRect();
    hadAnimation = busy->GetControl(WaitDlg::kIdAnimation) != nullptr;
    release = true;
  });
  dlg_->QueueTaskWithBusyDialog(KeyboardDef::kTaskSendLighting);
  EXPECT_EQ(busyRect.Width(), 102);
  EXPECT_EQ(busyRect.Height(), 102);
  // The dialog is 102 by 102, so adding 51 gives its centre; with the main window at left 0 and
  // 1200 wide, the dialog's left must be 549.
  EXPECT_EQ(busyRect.left + 51, mainRect.left + mainRect.Width() / 2);
  EXPECT_EQ(busyRect.top + 51, mainRect.top + mainRect.Height() / 2);
  EXPECT_TRUE(hadAnimation);
}

// Selects the first first-family model and stores an active lighting row.
class ConnectedController : public ControllerTest {
 protected:
  // Profile 1 gets rows for modes 2 and 3 (update when present, add otherwise, so reruns leave no
  // duplicates) with mode 3 active; the first model, whose type must be below 200, is selected and
  // the keyboard's recorded reports are cleared.
  void SetUp() override {
    AttachKeyboards();
    OpenWindow();
    ASSERT_TRUE(dlg_->Presence()->Connected());
    auto& db = ProfileDatabase::Instance();
    db.OpenDatabase(GetAppDataFolder(), kModelName);
    for (int mode : {2, 3}) {
      LightModeRow row, existing;
      row.profile = 1;
      row.name = L"100";
      row.mode = mode;
      row.brightness = 4;
      row.speed = 2;
      if (db.GetLightMode(1, mode, existing))
        db.UpdateLightMode(1, mode, row);
      else
        db.AddLightMode(row);
    }
    db.SetActiveLightMode(1, 3);
    const PresenceModel& first = models_.front();
    ASSERT_LT(first.type, 200);
    dlg_->currentDeviceType_ = first.type;
    dlg_->deviceIndex_ = manager_->IndexOf(first.vid, first.pid);
    ASSERT_GE(dlg_->deviceIndex_.load(), 0);
    Settle();
    keyboards_.front()->ClearReports();
  }
};

TEST_F(ConnectedController, LoadTaskSendsTheActiveModeAndFirmwareTaskReadsTheVersion) {
  dlg_->QueueTask(KeyboardDef::kTaskLoadDevice);
  Settle();
  const auto features = LogLines(LogPath(), "feature");
  ASSERT_FALSE(features.empty());
  // 07 FF FF, mode - 1, brightness, speed, 00, slot 00, padded to 64 bytes.
  EXPECT_EQ(features.back(), Bytes({0x07, 0xFF, 0xFF, 0x02, 0x04, 0x02, 0x00, 0x00}, 64));

  // The version set on the simulated keyboard must come back through a "07 02" get request into
  // UpdateFeature unchanged.
  keyboards_.front()->SetFirmwareVersion(0x0213);
  dlg_->QueueTask(KeyboardDef::kTaskFirmwareCheck);
  Settle();
  const auto gets = LogLines(LogPath(), "get");
  ASSERT_FALSE(gets.empty());
  EXPECT_EQ(gets.back().substr(0, 5), "07 02");
  ASSERT_NE(dlg_->FindFeature<UpdateFeature>(), nullptr);
  EXPECT_EQ(dlg_->FindFeature<UpdateFeature>()->FirmwareVersion(), 0x0213);
}

TEST_F(ConnectedController, PlugAndUnplugQueueExactlyOneTaskEach) {
  std::atomic<int> arrivals{0}, removals{0};
  dlg_->SetTaskRunner(KeyboardDef::kTaskReopenOnArrival, [&] { ++arrivals; });
  dlg_->SetTaskRunner(KeyboardDef::kTaskReopenOnRemoval, [&] { ++removals; });
  // Another keyboard stays attached, so the removal's task is run, not dropped.
  ASSERT_GE(keyboards_.size(), 2u);
  bus_->Unplug(*keyboards_.back());
  Settle();
  EXPECT_EQ(removals.load(), 1);
  EXPECT_EQ(arrivals.load(), 0);
  bus_->Plug(*keyboards_.back());
  Settle();
  EXPECT_EQ(arrivals.load(), 1);
  EXPECT_EQ(removals.load(), 1);
  const PresenceModel& last = models_.back();
  EXPECT_GE(manager_->IndexOf(last.vid, last.pid), 0);
}

TEST_F(ConnectedController, FirmwareTimerRestartsOnAnotherSelectionWithinItsDelay) {
  std::atomic<int> checks{0};
  dlg_->SetTaskRunner(KeyboardDef::kTaskFirmwareCheck, [&] { ++checks; });
  dlg_->StartFirmwareCheckTimer();
  win::PumpFor(1500);
  dlg_->StartFirmwareCheckTimer();
  // At 3.5 s no check ran, so the restart at 1.5 s replaced the first timer; one check then
  // arrives within 2.5 s, and 3.5 s more brings no second one.
  win::PumpFor(2000);  // 3.5 s after the first start: the first was replaced
  EXPECT_EQ(checks.load(), 0);
  EXPECT_TRUE(PumpUntil([&] { return checks.load() == 1; }, 2500));
  win::PumpFor(3500);
  EXPECT_EQ(checks.load(), 1);
}

}  // namespace
