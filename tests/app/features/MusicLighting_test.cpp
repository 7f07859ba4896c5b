// Music-reactive lighting: the level rule, and the whole road from a tone played
// on the sound server's default output to MusicLevel reports, with the recording
// stream open only while the lighting tab shows a music mode.
#include <gtest/gtest.h>
#include <pulse/simple.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "FakeLightingView.h"
#include "FeatureTestSupport.h"
#include "app/features/music/MusicLighting.h"
#include "support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

// The cases pin the rule: only the sample ten from the end counts, shifted right by 8 with its
// sign dropped, times the sensitivity, truncated and capped at 255. A block shorter than ten
// samples gives 0.
TEST(MusicLevel, FollowsTheSampleTenFromTheEndTimesTheSensitivity) {
  struct Case {
    const char* what;
    std::vector<int16_t> block;
    float sensitivity;
    int level;
  };
  // Builds n copies of `elsewhere` and puts `at` ten from the end, index 54 for the default 64. A
  // block under ten samples gets no `at` at all.
  auto block = [](int16_t at, int16_t elsewhere, size_t n = 64) {
    std::vector<int16_t> b(n, elsewhere);
    if (n >= 10) b[n - 10] = at;
    return b;
  };
  // "other samples do not count" fills every sample with -32768 except index 54, which stays 0, so
  // even sensitivity 4.0 gives 0. "ten values" puts the sample at index 0. -32768 >> 8 is -128, so
  // full-scale negative reads 128 and 4.0 times it, 512, is capped.
  const Case cases[] = {
      {"silence", block(0, 0), 1.0f, 0},
      {"full-scale negative", block(-32768, 0), 1.0f, 128},
      {"full-scale positive", block(32767, 0), 1.0f, 127},
      {"capped", block(-32768, 0), 4.0f, 255},
      {"no sensitivity", block(-32768, 0), 0.0f, 0},
      {"truncated", block(1000, 0), 1.5f, 4},  // 1000 >> 8 = 3, 4.5 -> 4
      {"other samples do not count", block(0, -32768), 4.0f, 0},
      {"ten values", block(-32768, 0, 10), 1.0f, 128},
      {"fewer than ten values", std::vector<int16_t>(9, -32768), 1.0f, 0},
      {"empty", {}, 1.0f, 0},
  };
  // The case name is streamed into the failure message so a failing row can be told apart.
  for (const Case& c : cases)
    EXPECT_EQ(MusicLevelOf(c.block.data(), c.block.size(), c.sensitivity), c.level) << c.what;
}

// ---- against a sound server ----

// Runs a command and returns its output.
std::string RunCommand(const std::string& command) {
  // Returns an empty string when popen fails. Only stdout is read, so each command redirects
  // whatever it must not mix in.
  std::string out;
  // fgets stops at each newline or after 255 bytes, and each piece is appended, so long lines come
  // through whole.
  if (FILE* p = popen(command.c_str(), "r")) {
    std::array<char, 256> buf{};
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    pclose(p);
  }
  return out;
}

// Recording streams of this process on the server (other tests may record too).
int SourceOutputs() {
  // With no server or no pactl the listing is empty and the count is 0.
  const std::string out = RunCommand("pactl list source-outputs 2>/dev/null");
  // Matching this process's id keeps streams of other processes from moving the count, so tests
  // compare against a baseline rather than zero.
  const std::string mine = "application.process.id = \"" + std::to_string(getpid()) + "\"";
  int count = 0;
  // Searching again from one past each hit counts every stream that carries this id.
  for (size_t at = out.find(mine); at != std::string::npos; at = out.find(mine, at + 1)) ++count;
  return count;
}

// echo runs only when `pactl info` succeeds, so the output is "yes\n" exactly when a server
// answers.
bool ServerAvailable() { return RunCommand("pactl info >/dev/null 2>&1 && echo yes") == "yes\n"; }

// Plays a constant sample on the default output until stopped.
class Tone {
 public:
  // The writer thread captures `this`, so the destructor must stop and join it before the members
  // go.
  explicit Tone(int16_t value) {
    // 16-bit little-endian stereo at 44100 Hz; every sample of both channels gets `value`.
    const pa_sample_spec spec{PA_SAMPLE_S16LE, 44100, 2};
    thread_ = std::thread([this, value, spec] {
      int error = 0;
      pa_simple* out = pa_simple_new(nullptr, "keystrel-test", PA_STREAM_PLAYBACK, nullptr, "tone", &spec,
                                     nullptr, nullptr, &error);
      // If no playback stream can be opened, the thread ends quietly and the tone is simply
      // absent. Waits on its level then time out.
      if (!out) return;
      // 4410 stereo frames, 0.1 s. The blocking write paces the loop, so `stop_` is seen within
      // about one chunk.
      std::vector<int16_t> chunk(4410 * 2, value);
      while (!stop_) pa_simple_write(out, chunk.data(), chunk.size() * sizeof(int16_t), &error);
      pa_simple_free(out);
    });
  }
  // Setting `stop_` before the join lets the loop end after its current write.
  ~Tone() {
    stop_ = true;
    thread_.join();
  }

 private:
  // Written by the destructor and read by the playing thread.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The members are built in declaration order: `lighting_` takes `ctx_`, and `music_` takes both.
// Their order must stay ahead of the initializers that use them.
class MusicCapture : public ::testing::Test {
 protected:
  MusicCapture() : ctx_(DeviceFamily::First), lighting_(ctx_), music_(ctx_, lighting_) {}
  // The skip comes first, so the fixture does no setup when no sound server is reachable.
  void SetUp() override {
    if (!ServerAvailable()) GTEST_SKIP() << "no sound server";
    DeviceFeatures f;
    f.default_mode = 3;
    // Mode 10 is the one ChooseMusic selects. Mode 3 is the default and the non-music mode the
    // tests switch to.
    f.modes = {{L"803", 3, 0x3}, {L"810", 10, 0x200}};
    ctx_.features = f;
    // The view is attached before KeyboardLoaded so that loading can show its state there.
    lighting_.SetView(&view_);
    KeyboardProtocol protocol = ctx_.Keyboard();
    lighting_.KeyboardLoaded(ctx_.Current(), protocol);
  }
  void TearDown() override { music_.WindowClosing(); }

  // The view is set first and then the feature is told a mode was picked, as a user's choice would
  // arrive. Per this file's comments, progress 50, 100 and 200 give sensitivity 1.0, 2.0 and 4.0.
  void ChooseMusic(int sensitivityProgress) {
    view_.music = {1, sensitivityProgress, 33};
    view_.SelectMode(10);
    lighting_.OnLightModeSelected(2);
  }
  // The levels of the MusicLevel reports received so far.
  std::vector<int> Levels() const {
    // The size check keeps `r[6]` in range. Only reports with this five-byte start count, and byte
    // 6 is the level.
    std::vector<int> levels;
    for (const auto& r : ctx_.Sent())
      if (r.size() > 6 && r[0] == 0x07 && r[1] == 0x23 && r[2] == 0x45 && r[3] == 0x67 && r[4] == 0x89)
        levels.push_back(r[6]);
    return levels;
  }
  // Waits until a level report satisfying `want` arrives.
  bool WaitForLevel(const std::function<bool(int)>& want, int seconds) {
    // Each round clears the reports and then waits 150 ms, so only reports sent in that round are
    // looked at. This keeps old levels from before a change, such as a new sensitivity, from
    // matching.
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
      ctx_.rig.keyboard->ClearReports();
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      for (int level : Levels())
        if (want(level)) return true;
    }
    return false;
  }

  TestFeatureContext ctx_;
  LightingFeature lighting_;
  MusicLighting music_;
  FakeLightingView view_;
};

// The baseline absorbs any of this process's streams still open, so only the change caused here is
// measured.
TEST_F(MusicCapture, RecordsOnlyWhileTheTabShowsAMusicMode) {
  const int before = SourceOutputs();
  ChooseMusic(100);
  // Picking a music mode with the tab hidden must not open a stream.
  EXPECT_FALSE(music_.Recording());  // the tab is not shown
  EXPECT_EQ(SourceOutputs(), before);
  lighting_.SetTabShown(true);
  EXPECT_TRUE(music_.Recording());
  EXPECT_TRUE(WaitForLevel([](int) { return true; }, 5));
  EXPECT_EQ(SourceOutputs(), before + 1);
  // Another mode: the stream is gone, not paused.
  view_.SelectMode(3);
  lighting_.OnLightModeSelected(2);
  EXPECT_FALSE(music_.Recording());
  EXPECT_EQ(SourceOutputs(), before);
  // Clearing and then waiting 200 ms leaves only reports sent after the switch, and there must be
  // none.
  ctx_.rig.keyboard->ClearReports();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(Levels().empty());
  // Back to music, then the tab is left.
  ChooseMusic(100);
  EXPECT_TRUE(music_.Recording());
  lighting_.SetTabShown(false);
  EXPECT_FALSE(music_.Recording());
  EXPECT_EQ(SourceOutputs(), before);
}

TEST_F(MusicCapture, AToneOfKnownAmplitudeGivesItsLevel) {
  ChooseMusic(100);  // progress 100: sensitivity 2.0
  lighting_.SetMusicSensitivity(50);  // 1.0
  lighting_.SetTabShown(true);
  // With nothing playing, the default output's monitor carries silence. Another sound on the
  // machine would keep this from matching.
  EXPECT_TRUE(WaitForLevel([](int level) { return level == 0; }, 5)) << "silence";
  {
    // -32768 >> 8 gives a magnitude of 128; at sensitivity 1.0 that is the level expected.
    Tone tone(-32768);
    EXPECT_TRUE(WaitForLevel([](int level) { return level == 128; }, 5));
    lighting_.SetMusicSensitivity(200);  // 4.0
    // The tone stops at the end of this block, before TearDown.
    EXPECT_TRUE(WaitForLevel([](int level) { return level == 255; }, 5));
  }
}

// Unplug and replug, each followed by Reopen, while recording: capture keeps running, and levels
// reach the keyboard again once it is back.
TEST_F(MusicCapture, AKeyboardPulledWhileLevelsFlowGetsThemAgainWhenBack) {
  ChooseMusic(100);
  lighting_.SetTabShown(true);
  ASSERT_TRUE(WaitForLevel([](int) { return true; }, 5));
  ctx_.rig.bus->Unplug(*ctx_.rig.keyboard);
  ctx_.rig.Reopen();  // as the window's worker does on the removal
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // levels go nowhere meanwhile
  // Losing the keyboard does not end capture.
  EXPECT_TRUE(music_.Recording());
  ctx_.rig.bus->Plug(*ctx_.rig.keyboard);
  ctx_.rig.Reopen();
  EXPECT_TRUE(WaitForLevel([](int) { return true; }, 5)) << "no levels after the keyboard came back";
}

// A sound server of the test's own, so that it can be killed and started again.
class PrivateServer {
 public:
  explicit PrivateServer(const std::string& dir) : dir_(dir) {}
  ~PrivateServer() { Kill(); }
  // The child points the runtime paths at `dir_`, so the server's socket and state stay in the
  // temporary folder. The parent then polls its address every 50 ms for up to 10 s. If fork or
  // exec fails, nothing ever answers and Start returns false.
  bool Start() {
    pid_ = fork();
    if (pid_ == 0) {
      // Set in the child only, so the test process's own environment is untouched.
      setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
      setenv("PULSE_RUNTIME_PATH", dir_.c_str(), 1);
      // Off the session bus, where the shared server already holds its name.
      setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir_ + "/no-bus").c_str(), 1);
      const std::string socket = "module-native-protocol-unix socket=" + dir_ + "/native";
      // `--daemonize=no` keeps the server as this child, so `pid_` is the process to kill and
      // reap. `--exit-idle-time=-1` keeps it alive with no clients. The null sink "private" is the
      // default output the test expects.
      execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--system=false",
             "--use-pid-file=no", "--disable-shm", "--load=module-null-sink sink_name=private", ("--load=" + socket).c_str(),
             static_cast<char*>(nullptr));
      // _exit leaves the forked copy without running the parent's destructors or flushing its
      // buffers.
      _exit(127);
    }
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
      if (RunCommand("PULSE_SERVER=" + Address() + " pactl info >/dev/null 2>&1 && echo yes") == "yes\n") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Returns early unless a server was forked, so the destructor after an explicit Kill does
  // nothing.
  void Kill() {
    if (pid_ <= 0) return;
    // SIGKILL gives the server no chance to tidy up; waitpid then reaps the child.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    // A socket file outlives a killed server, so it is removed before any later Start binds the
    // same path.
    std::filesystem::remove(dir_ + "/native");
  }
  std::string Address() const { return "unix:" + dir_ + "/native"; }

 private:
  std::string dir_;
  pid_t pid_ = -1;
};

// The test builds its own feature objects because it needs its own server that it can kill and
// restart.
TEST(MusicServerRestart, FollowsTheDefaultOutputAndComesBackWithTheServer) {
  if (RunCommand("command -v pulseaudio").empty()) GTEST_SKIP() << "no pulseaudio";
  testsupport::TempFolder home;
  PrivateServer server(home.path());
  ASSERT_TRUE(server.Start());
  testsupport::ScopedEnv env;
  // Points this process's sound clients at the private server, so the stream under test opens
  // there.
  env.Set("PULSE_SERVER", server.Address());

  TestFeatureContext ctx(DeviceFamily::First);
  LightingFeature lighting(ctx);
  MusicLighting music(ctx, lighting);
  FakeLightingView view;
  DeviceFeatures f;
  // With mode 10 as the only mode and the default, loading the keyboard lands on the music mode.
  // Showing the tab then starts recording.
  f.default_mode = 10;
  f.modes = {{L"810", 10, 0x200}};
  ctx.features = f;
  lighting.SetView(&view);
  KeyboardProtocol protocol = ctx.Keyboard();
  lighting.KeyboardLoaded(ctx.Current(), protocol);
  lighting.OnLightModeSelected(2);
  lighting.SetTabShown(true);
  // Counts every report sent, not only level reports, after a clear; three within the window means
  // reports are flowing.
  auto levelsWithin = [&](int seconds) {
    ctx.rig.keyboard->ClearReports();
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (ctx.Sent().size() >= 3) return true;
    }
    return false;
  };
  ASSERT_TRUE(levelsWithin(5));
  // The private server's only sink at first is "private", so recording starts from its monitor.
  EXPECT_EQ(music.RecordingSource(), "private.monitor");
  // The user switches the output: the stream follows to the new one's monitor.
  const std::string pactl = "PULSE_SERVER=" + server.Address() + " pactl ";
  // A second null sink made the default stands in for the user switching outputs.
  RunCommand(pactl + "load-module module-null-sink sink_name=headphones >/dev/null");
  RunCommand(pactl + "set-default-sink headphones");
  const auto end = Clock::now() + std::chrono::seconds(5);
  // Polls up to 5 s, as the move to the new monitor happens only after the server announces the
  // change.
  while (Clock::now() < end && music.RecordingSource() != "headphones.monitor")
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(music.RecordingSource(), "headphones.monitor");
  EXPECT_TRUE(levelsWithin(5));
  server.Kill();
  // The first wait lets reports already under way arrive before the clear. The second, empty
  // window is the one that counts.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ctx.rig.keyboard->ClearReports();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(ctx.Sent().empty());  // no server: nothing flows, nothing breaks
  // Start again on the same socket path. Levels must come back without the test touching `music`
  // again.
  ASSERT_TRUE(server.Start());
  EXPECT_TRUE(levelsWithin(5));
  // Called by hand here because no fixture TearDown does it for these locals.
  music.WindowClosing();
}

}  // namespace
