// The test switch that plugs and unplugs simulated keyboards of a running
// program: its commands, and lines arriving through the named pipe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "app/device/SimulationControl.h"
#include "support/TempFolder.h"

namespace {

// Count takes the same mutex that the callback in SetUp locks, so the test thread can poll it
// while events are still being appended.
struct Events {
  std::mutex mutex;
  std::vector<platform::HidPresenceEvent> seen;
  size_t Count() {
    std::lock_guard lock(mutex);
    return seen.size();
  }
};

class SimulationControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The vendor and product ids attached here are the pair the commands below name, so a command
    // naming any other pair finds no keyboard.
    keyboard_ = bus_.Attach({0x24AE, 0x4076, DeviceFamily::First});
    bus_.Start([this](platform::HidPresenceEvent e, const std::wstring&) {
      std::lock_guard lock(events_.mutex);
      events_.seen.push_back(e);
    });
  }
  void TearDown() override { bus_.Stop(); }
  SimulatedHidBus bus_;
  std::shared_ptr<SimulatedKeyboard> keyboard_;
  Events events_;
};

TEST_F(SimulationControlTest, CommandsPlugAndUnplugKnownKeyboardsOnly) {
  struct Case {
    const char* line;
    bool done;
  };
  // Only the first two lines succeed, and the second shows that hex ids are read case aside; an
  // unknown product, an unknown verb, a missing id and an empty line all return false.
  const Case cases[] = {
      {"unplug 24AE 4076", true}, {"plug 24ae 4076", true}, {"unplug 24AE 9999", false},
      {"remove 24AE 4076", false}, {"plug", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(RunSimulationCommand(bus_, c.line), c.done) << c.line;
  // One event for each successful command; the four refused lines add none.
  EXPECT_EQ(events_.Count(), 2u);
}

TEST_F(SimulationControlTest, LinesThroughThePipeReachTheBus) {
  testsupport::TempFolder dir;
  const std::string path = dir / "control";
  auto control = StartSimulationControl(bus_, path);
  ASSERT_NE(control, nullptr);
  // A writer that comes, writes a line in two pieces, and goes.
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  // The first command is split across two writes, so the reader must join pieces up to the newline
  // before it runs a line.
  const std::string first = "unplug 24AE ", rest = "4076\nplug 24AE 4076\n";
  ASSERT_EQ(::write(fd, first.data(), first.size()), static_cast<ssize_t>(first.size()));
  ASSERT_EQ(::write(fd, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  ::close(fd);
  // Events come from the control's own reading, so poll for up to three seconds in 10 ms steps.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (events_.Count() < 2 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(events_.Count(), 2u);
  EXPECT_EQ(events_.seen[0], platform::HidPresenceEvent::Removal);
  EXPECT_EQ(events_.seen[1], platform::HidPresenceEvent::Arrival);
  const auto stopAt = std::chrono::steady_clock::now();
  // The writer has closed and no more lines come, yet stopping must not wait on the pipe.
  control.reset();  // a stop returns at once
  EXPECT_LT(std::chrono::steady_clock::now() - stopAt, std::chrono::milliseconds(200));
}

}  // namespace
