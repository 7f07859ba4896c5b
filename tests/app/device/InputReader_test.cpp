/*
 * Exercises InputReader, which opens a keyboard's input interface on the simulated bus, reads
 * reports on its own thread and posts decoded action ids to a KeyEventSink together with the model
 * type it was built with. DecodeKeyEventInput is checked on raw bytes alone. The run tests pair a
 * reader with a SimulatedRig and a RecordingSink, call RestartReader to open and start it, and use
 * Stop or destruction to end it. Handle counts on the simulated keyboard show that a running
 * reader holds exactly one extra handle and a stopped or destroyed reader holds none.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "app/device/InputReader.h"
#include "DeviceTestSupport.h"

namespace {

// Collects events posted from the reader's thread. The mutex guards the vector, and the condition
// variable lets the test thread wait for events instead of sleeping.
class RecordingSink : public KeyEventSink {
 public:
  void PostKeyEventInput(int deviceType, int actionId) override {
    std::lock_guard lock(mutex_);
    events_.emplace_back(deviceType, actionId);
    cv_.notify_all();
  }
  // Waits until at least count events have arrived; returns false after ms milliseconds, which the
  // tests turn into an assertion failure.
  bool WaitFor(size_t count, int ms = 2000) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return events_.size() >= count; });
  }
  // Returns a copy taken under the lock, so the reader thread can keep appending while the caller
  // compares.
  std::vector<std::pair<int, int>> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::pair<int, int>> events_;
};

}  // namespace

TEST(InputReaderDecode, OnlyReportIdFiveCarriesAnAction) {
  // Report id 5 decodes, and the action comes from the third byte: {05,00,2A,00} gives 0x2A,
  // {05,09,00,09} gives 0 because only the third byte is used, and a lone id byte gives 0. Any
  // other id, or no bytes, returns false and leaves action as passed in (-1).
  const struct {
    std::vector<uint8_t> bytes;
    bool decoded;
    int action;
  } cases[] = {
      {{0x05, 0x00, 0x2A, 0x00}, true, 0x2A},
      {{0x05, 0x09, 0x00, 0x09}, true, 0},
      {{0x05}, true, 0},
      {{0x04, 0x00, 0x2A, 0x00}, false, -1},
      {{}, false, -1},
  };
  for (const auto& c : cases) {
    int action = -1;
    EXPECT_EQ(DecodeKeyEventInput(c.bytes.data(), static_cast<int>(c.bytes.size()), action), c.decoded);
    EXPECT_EQ(action, c.action);
  }
}

TEST(InputReaderRun, ActionIdsReachTheWindowWithTheModelType) {
  SimulatedRig rig;
  RecordingSink sink;
  // Type 17 is attached to every event this reader posts, whatever the report carries.
  InputReader reader(rig.bus, sink, kVid, kPid, 17);
  reader.RestartReader();
  ASSERT_TRUE(reader.IsRunning());
  rig.keyboard->SendInput({0x04, 0x00, 0x33, 0x00});  // other report ids are ignored
  rig.keyboard->SendInputReport(0x21);
  rig.keyboard->SendInputReport(0);
  // Two events, not three: the report with id 4 produces none.
  ASSERT_TRUE(sink.WaitFor(2));
  reader.Stop();
  // Events keep the order in which the reports were sent.
  EXPECT_EQ(sink.Events(), (std::vector<std::pair<int, int>>{{17, 0x21}, {17, 0}}));
  EXPECT_FALSE(reader.IsRunning());
}

TEST(InputReaderRun, NoInputCollectionLeavesTheReaderIdle) {
  SimulatedRig rig;
  RecordingSink sink;
  // No device has these ids, so RestartReader finds nothing to open and starts no thread.
  InputReader other(rig.bus, sink, 0x1111, 0x2222, 5);
  other.RestartReader();
  EXPECT_FALSE(other.IsRunning());
  rig.bus->Unplug(*rig.keyboard);
  // Right ids, but the keyboard is unplugged: the reader stays idle in the same way.
  InputReader unplugged(rig.bus, sink, kVid, kPid, 5);
  unplugged.RestartReader();
  EXPECT_FALSE(unplugged.IsRunning());
}

TEST(InputReaderRun, StopAndRestartNeverLeaveAThreadOrHandle) {
  SimulatedRig rig;
  RecordingSink sink;
  // Baseline taken before any reader exists.
  const int managerHandles = rig.keyboard->OpenHandleCount();
  {
    InputReader reader(rig.bus, sink, kVid, kPid, 1);
    reader.RestartReader();
    EXPECT_EQ(rig.keyboard->OpenHandleCount(), managerHandles + 1);
    // A reader waiting in its read stops promptly.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto before = std::chrono::steady_clock::now();
    // A restart while the thread is blocked in its read has to end that read promptly and reopen
    // the device; the count stays at one extra handle, not two.
    reader.RestartReader();
    EXPECT_LT(MsBetween(before, std::chrono::steady_clock::now()), 500.0);
    EXPECT_EQ(rig.keyboard->OpenHandleCount(), managerHandles + 1);

    // Unplugged and plugged again: the restart finds the keyboard's new node.
    rig.bus->Unplug(*rig.keyboard);
    rig.bus->Plug(*rig.keyboard);
    reader.RestartReader();
    ASSERT_TRUE(reader.IsRunning());
    rig.keyboard->SendInputReport(9);
    ASSERT_TRUE(sink.WaitFor(1));
  }
  // Destroying the reader stops it and closes its handle.
  EXPECT_EQ(rig.keyboard->OpenHandleCount(), managerHandles);
}

TEST(InputReaderRun, AReaderAsleepInItsReadStopsAtOnce) {
  SimulatedRig rig;
  RecordingSink sink;
  InputReader reader(rig.bus, sink, kVid, kPid, 1);
  // Five rounds, so that a stop which is only sometimes slow still shows up.
  for (int round = 0; round < 5; ++round) {
    reader.RestartReader();
    ASSERT_TRUE(reader.IsRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // well inside its read
    const auto before = std::chrono::steady_clock::now();
    reader.Stop();
    // No polling slice to wait out: the stop wakes the read itself. The bound leaves room for
    // a loaded machine's late wake-up, far inside any slice a poll would use.
    EXPECT_LT(MsBetween(before, std::chrono::steady_clock::now()), 100.0) << "round " << round;
    EXPECT_FALSE(reader.IsRunning());
  }
}

TEST(InputReaderRun, AKeyboardThatGoesEndsItsReaderUntilTheNextRestart) {
  SimulatedRig rig;
  RecordingSink sink;
  const int managerHandles = rig.keyboard->OpenHandleCount();
  InputReader reader(rig.bus, sink, kVid, kPid, 1);
  reader.RestartReader();
  ASSERT_TRUE(reader.IsRunning());
  rig.bus->Unplug(*rig.keyboard);
  // The failed read ends the thread instead of reading the dead handle again.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (reader.IsRunning() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(reader.IsRunning());
  rig.bus->Plug(*rig.keyboard);
  reader.RestartReader();
  ASSERT_TRUE(reader.IsRunning());
  rig.keyboard->SendInputReport(7);
  ASSERT_TRUE(sink.WaitFor(1));
  reader.Stop();
  // Back to the baseline after Stop, so the handle on the unplugged node was closed too, not only
  // the new one.
  EXPECT_EQ(rig.keyboard->OpenHandleCount(), managerHandles);
}
