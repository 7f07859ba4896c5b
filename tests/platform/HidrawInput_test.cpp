// The real input path on a pipe, which polls and hangs up as a hidraw node
// does when its keyboard is pulled.
#include "platform/HidrawInput.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using platform::HidrawInput;
using platform::UniqueFd;

struct Pipe {
  UniqueFd read, write;
  Pipe() {
    int fds[2];
    if (::pipe(fds) == 0) {
      read = UniqueFd(fds[0]);
      write = UniqueFd(fds[1]);
    }
  }
  void Put(std::initializer_list<uint8_t> bytes) {
    const std::vector<uint8_t> v(bytes);
    ASSERT_EQ(::write(write.get(), v.data(), v.size()), static_cast<ssize_t>(v.size()));
  }
};

double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

TEST(HidrawInput, ReportsArriveAndLongOnesAreCut) {
  Pipe pipe;
  HidrawInput input(std::move(pipe.read));
  uint8_t buf[4] = {};
  pipe.Put({0x05, 0x00, 0x21, 0x00});
  EXPECT_EQ(input.Read(buf, sizeof buf), 4);
  EXPECT_EQ(buf[2], 0x21);
  pipe.Put({0x05, 0x00, 0x22});
  EXPECT_EQ(input.Read(buf, 2), 2);
}

TEST(HidrawInput, ACancelWakesAReadBlockedWithNoDataWithinMilliseconds) {
  Pipe pipe;
  HidrawInput input(std::move(pipe.read));
  std::promise<void> reading;
  std::chrono::steady_clock::time_point cancelledAt;
  std::thread canceller([&] {
    reading.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    cancelledAt = std::chrono::steady_clock::now();
    input.Cancel();
  });
  uint8_t buf[4];
  reading.set_value();
  const int n = input.Read(buf, sizeof buf);
  const double late = MsSince(cancelledAt);
  canceller.join();
  EXPECT_EQ(n, 0);
  EXPECT_LT(late, 100.0);  // a loaded machine may wake the thread late; a polling slice would show
  // It stays cancelled: a reader that comes round again leaves at once.
  pipe.Put({0x05, 0, 1, 0});
  EXPECT_EQ(input.Read(buf, sizeof buf), 0);
}

TEST(HidrawInput, AHangUpIsAGoneNodeAfterWhatWasQueued) {
  Pipe pipe;
  HidrawInput input(std::move(pipe.read));
  pipe.Put({0x05, 0, 9, 0});
  pipe.write.Close();
  uint8_t buf[4];
  EXPECT_EQ(input.Read(buf, sizeof buf), 4);
  EXPECT_LT(input.Read(buf, sizeof buf), 0);
  EXPECT_FALSE(HidrawInput::Open("/nonexistent/hidraw99"));
}

}  // namespace
