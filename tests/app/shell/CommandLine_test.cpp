// The shipped program running each command line action against the simulated
// keyboard with and without a window (the same bytes, once), its refusals and
// the doctor.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ProgramProcess.h"
#include "support/TempFolder.h"

using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace {

// ---------------------------------------------------------------- the program

struct ProgramRun {
  // Stays -1 until WaitProgram reports a status.
  int status = -1;
  std::string out, err;
};

// A file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ProgramCommands : public ::testing::Test {
 protected:
  // A private runtime, config and data home, plus English messages, keep the exact error texts
  // comparable. LC_ALL is unset so that LANG decides the language. The simulation offers one
  // model, and no device is denied access.
  ProgramCommands() {
    env_.Set("XDG_RUNTIME_DIR", root_ / "run")
        .Set("XDG_CONFIG_HOME", root_ / "config")
        .Set("XDG_DATA_HOME", root_ / "data")
        .Set("LANGUAGE", "en")
        .Set("LC_ALL", std::nullopt)
        .Set("LANG", "en_US.UTF-8")
        .Set("KEYSTREL_SIM_MODELS", "24AE:4076")
        .Set("KEYSTREL_SIM_DENY", std::nullopt);
    // Only the run folder is created here; the config and data folders are left for the program to
    // create.
    std::filesystem::create_directories(root_ / "run");
  }
  // Kills and reaps a window instance that is still running, so none outlives its test.
  ~ProgramCommands() override {
    if (window_ > 0) {
      ::kill(window_, SIGKILL);
      ::waitpid(window_, nullptr, 0);
    }
  }

  // Output goes to "<name>.out" and "<name>.err" under root_.
  pid_t Start(std::vector<std::string> args, const std::string& name) {
    return programtest::StartProgram(std::move(args), root_ / (name + ".out"), root_ / (name + ".err"));
  }

  ProgramRun Program(std::vector<std::string> args) {
    // A single counter for the whole process gives every run its own output files, within a test
    // and across tests.
    static int n = 0;
    const std::string name = "run" + std::to_string(++n);
    ProgramRun run;
    // Waits up to 60000 ms for the program to end.
    run.status = programtest::WaitProgram(Start(std::move(args), name), 60000);
    run.out = ReadFile(root_ / (name + ".out"));
    run.err = ReadFile(root_ / (name + ".err"));
    return run;
  }

  // The window instance, ready once its channel takes requests.
  bool StartWindow() {
    window_ = Start({"--simulate"}, "window");
    return window_ > 0 && programtest::WaitForWindow(20000);
  }

  // The keyboard's log without its reads and times: what was sent, in order.
  static std::vector<std::string> Sent(const std::filesystem::path& log) {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(log));
    for (std::string line; std::getline(in, line);) {
      const size_t kind = line.find(' ');
      if (kind == std::string::npos || line.compare(kind + 1, 4, "get ") == 0) continue;
      lines.push_back(line.substr(kind + 1));
    }
    return lines;
  }

  // Waits until the log holds `count` sent lines (the window's worker may still be writing).
  static std::vector<std::string> SentAtLeast(const std::filesystem::path& log, size_t count) {
    // Polls for up to 10 s in 50 ms steps. If the count is never reached it returns what is there,
    // so the comparison that follows fails and shows the lines.
    for (int waited = 0; waited < 10000; waited += 50) {
      if (Sent(log).size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Sent(log);
  }

  TempFolder root_;
  ScopedEnv env_;
  pid_t window_ = -1;
};

}  // namespace

TEST_F(ProgramCommands, EachActionSendsTheSameBytesOnceWithOrWithoutAWindow) {
  const std::vector<std::vector<std::string>> actions = {
      {"--mode", "5", "--brightness", "1"}, {"--profile", "2"}, {"--import", "PLACEHOLDER"}};
  // A profile file to import, written by the program itself.
  const std::string file = (root_ / "exported.xml");
  env_.Set("KEYSTREL_SIM_LOG", (root_ / "alone.log"));
  const ProgramRun exported = Program({"--simulate", "--export", "1", file});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_NE(ReadFile(file).find("<profile>"), std::string::npos);

  std::vector<std::vector<std::string>> alone;
  for (auto args : actions) {
    if (args[0] == "--import") args[1] = file;
    // The log is removed before each action, so every entry of alone holds that action's lines
    // only.
    std::filesystem::remove(root_ / "alone.log");
    args.insert(args.begin(), "--simulate");
    const ProgramRun run = Program(args);
    EXPECT_EQ(run.status, 0) << args[1] << ": " << run.err;
    alone.push_back(Sent(root_ / "alone.log"));
    EXPECT_FALSE(alone.back().empty()) << args[1];
  }

  // The same actions handed to a running window: its worker sends them.
  env_.Set("KEYSTREL_SIM_LOG", (root_ / "window.log"));
  // The window instance starts without the data that the solo runs left behind.
  std::filesystem::remove_all(root_ / "data");
  ASSERT_TRUE(StartWindow());
  for (size_t i = 0; i < actions.size(); ++i) {
    auto args = actions[i];
    if (args[0] == "--import") args[1] = file;
    // Whatever the window sent at its start is done before the action.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Lines already in the log are counted first, so only what this action adds is compared.
    const size_t before = Sent(root_ / "window.log").size();
    const ProgramRun run = Program(args);
    EXPECT_EQ(run.status, 0) << args[0] << ": " << run.err;
    // The slice after `before` must equal the solo lines exactly. A second send of the same bytes
    // would make it longer and fail the comparison.
    const std::vector<std::string> now = SentAtLeast(root_ / "window.log", before + alone[i].size());
    const std::vector<std::string> added(now.begin() + static_cast<long>(before), now.end());
    EXPECT_EQ(added, alone[i]) << args[0];
  }
  const ProgramRun list = Program({"--list"});
  EXPECT_EQ(list.status, 0);
  // rfind with position 0 is a starts-with test on the first listed keyboard.
  EXPECT_EQ(list.out.rfind("ORVA 100\tfirst family\t/sim/hidraw", 0), 0u) << list.out;
  EXPECT_NE(list.out.find("\tfirmware 1.0\n"), std::string::npos) << list.out;
}

TEST_F(ProgramCommands, FailuresSayWhyAndChangeNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Status 1 marks a refusal by the keyboard or the file system; status 2 marks a usage error.
  // Only the parse errors add the hint line.
  const Case cases[] = {
      {{"--simulate", "--mode", "99"}, 1, "keystrel: this keyboard has no lighting mode 99\n"},
      {{"--simulate", "--mode", "1", "--brightness", "9"}, 2, "keystrel: brightness must be 0 to 4\n"},
      {{"--simulate", "--profile", "42"}, 1, "keystrel: there is no key profile 42\n"},
      {{"--simulate", "--import", "/nonexistent/p.xml"}, 1, "keystrel: could not read /nonexistent/p.xml\n"},
      {{"--simulate", "--export", "1", "/nonexistent/p.xml"}, 1, "keystrel: could not write /nonexistent/p.xml\n"},
      {{"--mode", "x"}, 2, "keystrel: '--mode' takes a number, not 'x'\nTry 'keystrel --help'.\n"},
      {{"--bogus"}, 2, "keystrel: unknown option '--bogus'\nTry 'keystrel --help'.\n"},
  };
  env_.Set("KEYSTREL_SIM_LOG", (root_ / "k.log"));
  for (const Case& c : cases) {
    std::filesystem::remove(root_ / "k.log");
    const ProgramRun run = Program(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[1];
    EXPECT_EQ(run.err, c.err) << c.args[1];
    // Each refused action sends nothing to the keyboard.
    EXPECT_TRUE(Sent(root_ / "k.log").empty()) << c.args[1];
  }
  // No keyboard at all: status 3, with and without a window.
  env_.Set("KEYSTREL_SIM_MODELS", "FFFF:FFFF");
  for (const char* action : {"--list", "--profile"}) {
    std::vector<std::string> args = {"--simulate", action};
    if (std::string(action) == "--profile") args.push_back("1");
    const ProgramRun run = Program(args);
    EXPECT_EQ(run.status, 3) << action;
    EXPECT_EQ(run.err, "keystrel: no keyboard is connected\n") << action;
  }
  ASSERT_TRUE(StartWindow());
  // Handed to the running window without --simulate, the action still reports status 3 and the
  // same text.
  const ProgramRun handed = Program({"--mode", "2"});
  EXPECT_EQ(handed.status, 3);
  EXPECT_EQ(handed.err, "keystrel: no keyboard is connected\n");
}

TEST_F(ProgramCommands, DoctorNamesAKeyboardThatMayNotBeOpened) {
  // The denied id is lowercase while the models list is uppercase, and the doctor still names that
  // keyboard.
  env_.Set("KEYSTREL_SIM_DENY", "24ae:4076");
  const ProgramRun denied = Program({"--simulate", "--doctor"});
  EXPECT_EQ(denied.status, 1);
  EXPECT_NE(denied.out.find("keyboard ORVA 100:"), std::string::npos) << denied.out;
  EXPECT_NE(denied.out.find("does not open: Permission denied"), std::string::npos) << denied.out;
  EXPECT_NE(denied.out.find("ORVA 100 is connected, but this user may not open it."), std::string::npos);
  EXPECT_NE(denied.out.find("rule ORVA 100:"), std::string::npos);
  EXPECT_NE(denied.out.find("data folder:"), std::string::npos);
  // The same keyboard with access: it opens and nothing is advised.
  env_.Set("KEYSTREL_SIM_DENY", std::nullopt);
  const ProgramRun fine = Program({"--simulate", "--doctor"});
  EXPECT_EQ(fine.status, 0) << fine.out;
  EXPECT_NE(fine.out.find(", opens"), std::string::npos) << fine.out;
  EXPECT_EQ(fine.out.find("may not open"), std::string::npos) << fine.out;
}

TEST_F(ProgramCommands, ProfilesAreLinkedToApplicationsWithOrWithoutAWindow) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  // Links accumulate, separated by ";", and a name differing only in case ("GIMP") is not added
  // again. Unlinking clears the list, and an unknown profile 42 fails with status 1.
  const Case alone[] = {
      {{"--link-profile", "2", "gimp"}, 0, "key profile 2 (Profile 2) follows gimp\n", ""},
      {{"--link-profile", "2", "Firefox"}, 0, "key profile 2 (Profile 2) follows gimp;Firefox\n", ""},
      {{"--link-profile", "2", "GIMP"}, 0, "key profile 2 (Profile 2) follows gimp;Firefox\n", ""},
      {{"--unlink-profile", "2"}, 0, "key profile 2 (Profile 2) is linked to no application\n", ""},
      {{"--link-profile", "42", "gimp"}, 1, "", "keystrel: there is no key profile 42\n"},
      {{"--follow-apps", "off"}, 0, "the key profile no longer follows the application in front\n", ""},
      {{"--follow-apps", "on"}, 0, "the key profile follows the application in front\n", ""},
  };
  env_.Set("KEYSTREL_SIM_LOG", (root_ / "k.log"));
  for (const Case& c : alone) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--simulate");
    const ProgramRun run = Program(args);
    EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(run.out, c.out) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(run.err, c.err) << c.args[0] << " " << c.args[1];
  }
  // One log covers every case, and none of them sends anything.
  EXPECT_TRUE(Sent(root_ / "k.log").empty()) << "linking sends nothing";
  // The setting needs no keyboard.
  env_.Set("KEYSTREL_SIM_MODELS", "FFFF:FFFF");
  // Turning the setting off succeeds with no keyboard connected.
  EXPECT_EQ(Program({"--simulate", "--follow-apps", "off"}).status, 0);
  env_.Set("KEYSTREL_SIM_MODELS", "24AE:4076");

  // Handed to a running window, which stores it as well.
  ASSERT_TRUE(StartWindow());
  // Gives the window 1.5 s to finish its start before the request is handed to it.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const ProgramRun handed = Program({"--link-profile", "3", "krita"});
  EXPECT_EQ(handed.status, 0) << handed.err;
  EXPECT_EQ(handed.out, "key profile 3 (Profile 3) follows krita\n");
  ::kill(window_, SIGTERM);
  ::waitpid(window_, nullptr, 0);
  // Reset so the destructor does not kill or wait for the window again.
  window_ = -1;
  // The later solo run lists krita before gimp, which shows the window stored krita.
  const ProgramRun after = Program({"--simulate", "--link-profile", "3", "gimp"});
  EXPECT_EQ(after.out, "key profile 3 (Profile 3) follows krita;gimp\n");
}
