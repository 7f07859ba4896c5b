// The command line: known switches, an unknown one refused with status 2 and
// a word on standard error, help and version printed, and --exit with no
// instance running saying so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/EntryPoint.h"
#include "support/TempFolder.h"

namespace {

EntryOptions Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "keystrel");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return ParseEntryOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(EntryOptions, SwitchesAndRefusals) {
  EXPECT_TRUE(Parse({"--simulate", "--autostart"}).simulate);
  EXPECT_TRUE(Parse({"--simulate", "--autostart"}).startedWithSession);
  EXPECT_TRUE(Parse({"--exit"}).exitRunning);
  EXPECT_TRUE(Parse({"-h"}).help);
  EXPECT_TRUE(Parse({"--version"}).version);
  EXPECT_TRUE(Parse({}).error.empty());
  EXPECT_EQ(Parse({"--simulate", "--smiulate", "x"}).error, "unknown option '--smiulate'");
}

TEST(EntryOptions, WhatTheyPrintAndReturn) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;  // a piece each must hold
  };
  const Case cases[] = {{{"--bogus"}, 2, "", "keystrel: unknown option '--bogus'"},
                        {{"--help"}, 0, "Usage: keystrel", ""},
                        {{"--version"}, 0, "keystrel 1.0.1", ""}};
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = RunEntryPoint(Parse(c.args));
    const std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << c.args[0];
    EXPECT_NE(out.find(c.out), std::string::npos) << c.args[0] << ": " << out;
    EXPECT_NE(err.find(c.err), std::string::npos) << c.args[0] << ": " << err;
  }
}

TEST(EntryOptions, ExitWithNothingRunningSaysSo) {
  testsupport::TempFolder runtime;
  testsupport::ScopedEnv env;
  env.Set("XDG_RUNTIME_DIR", runtime.path());
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunEntryPoint(Parse({"--exit"})), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no running instance"), std::string::npos);
}

}  // namespace
