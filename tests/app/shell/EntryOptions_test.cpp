// The command line: known switches, an unknown one refused with status 2 and
// a word on standard error, help and version printed, and --exit with no
// instance running saying so; the keyboard actions and their values, and how
// they travel to a running instance.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/EntryPoint.h"
#include "platform/ActivationChannel.h"
#include "support/TempFolder.h"

namespace {

// Puts the program name in front as argv[0], as a real command line has it; the char pointers
// point into the by-value `args` vector, which lives until ParseEntryOptions returns, so they stay
// valid for the whole call.
EntryOptions Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "keystrel");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return ParseEntryOptions(static_cast<int>(argv.size()), argv.data());
}

// Each switch sets its own flag, and an empty argument list gives no error; with a misspelled
// switch after a valid one, the error names the misspelled text itself and not the "x" that
// follows it.
TEST(EntryOptions, SwitchesAndRefusals) {
  EXPECT_TRUE(Parse({"--simulate", "--autostart"}).simulate);
  EXPECT_TRUE(Parse({"--simulate", "--autostart"}).startedWithSession);
  EXPECT_TRUE(Parse({"--exit"}).exitRunning);
  EXPECT_TRUE(Parse({"-h"}).help);
  EXPECT_TRUE(Parse({"--version"}).version);
  EXPECT_TRUE(Parse({}).error.empty());
  EXPECT_EQ(Parse({"--simulate", "--smiulate", "x"}).error, "unknown option '--smiulate'");
}

// Each case checks the exit status and that stdout and stderr each contain a piece; an empty piece
// matches any output, because find of an empty string returns 0, so "" means that stream is not
// checked.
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
    // Both streams are captured before the run, so anything the entry point prints ends up in the
    // captured text.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = RunEntryPoint(Parse(c.args));
    // Both captures are read and ended before any EXPECT, so gtest's own failure output does not
    // land in the text under test.
    const std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << c.args[0];
    EXPECT_NE(out.find(c.out), std::string::npos) << c.args[0] << ": " << out;
    EXPECT_NE(err.find(c.err), std::string::npos) << c.args[0] << ": " << err;
  }
}

// With XDG_RUNTIME_DIR pointing at an empty temporary folder, no running instance can be found
// there; the status 1 is what sets this apart from the 2 of a refused option.
TEST(EntryOptions, ExitWithNothingRunningSaysSo) {
  testsupport::TempFolder runtime;
  testsupport::ScopedEnv env;
  env.Set("XDG_RUNTIME_DIR", runtime.path());
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunEntryPoint(Parse({"--exit"})), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no running instance"), std::string::npos);
}

// The mode number, brightness and speed land in that order; speed 0 stays a value and does not
// become absent like the nullopt fields of the link commands.
TEST(CommandLineOptions, ActionsAndTheirValues) {
  const EntryOptions mode = Parse({"--simulate", "--mode", "5", "--brightness", "2", "--speed", "0"});
  ASSERT_TRUE(mode.command);
  EXPECT_TRUE(mode.error.empty());
  EXPECT_TRUE(mode.simulate);
  EXPECT_EQ(*mode.command, (DeviceCommand{DeviceCommand::Kind::Mode, 5, 2, 0, ""}));
  EXPECT_EQ(Parse({"--profile", "3"}).command->number, 3);
  EXPECT_EQ(Parse({"--list"}).command->kind, DeviceCommand::Kind::List);
  // A relative file is made absolute here: the running instance works elsewhere.
  const EntryOptions exported = Parse({"--export", "2", "sub/../p.xml"});
  ASSERT_TRUE(exported.command);
  // "sub/../p.xml" must come out as current_path()/"p.xml", so the parser both makes the path
  // absolute and collapses the "..".
  EXPECT_EQ(exported.command->file, (std::filesystem::current_path() / "p.xml").string());
  // An absolute path is kept as given, space included.
  EXPECT_EQ(Parse({"--import", "/tmp/a b.xml"}).command->file, "/tmp/a b.xml");
  EXPECT_EQ(*Parse({"--link-profile", "2", "org.gimp.GIMP"}).command,
            (DeviceCommand{DeviceCommand::Kind::LinkProfile, 2, std::nullopt, std::nullopt, "org.gimp.GIMP"}));
  EXPECT_EQ(*Parse({"--unlink-profile", "3"}).command,
            (DeviceCommand{DeviceCommand::Kind::UnlinkProfile, 3, std::nullopt, std::nullopt, ""}));
  // on and off become 1 and 0 in the command's number.
  EXPECT_EQ(Parse({"--follow-apps", "on"}).command->number, 1);
  EXPECT_EQ(Parse({"--follow-apps", "off"}).command->number, 0);
}

// Exact texts for a missing value, letters, a negative number, trailing junk, and overflow
// (99999999999 is above 2147483647, the largest 32-bit int); also for modifiers without --mode, a
// second action, and bad file or application names.
TEST(CommandLineOptions, WrongValuesAreRefused) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--mode"}, "'--mode' needs a number"},
      {{"--mode", "x"}, "'--mode' takes a number, not 'x'"},
      {{"--mode", "-1"}, "'--mode' takes a number, not '-1'"},
      {{"--mode", "3x"}, "'--mode' takes a number, not '3x'"},
      {{"--mode", "99999999999"}, "'--mode' takes a number, not '99999999999'"},
      {{"--brightness", "2"}, "'--brightness' goes with '--mode'"},
      {{"--profile", "2", "--speed", "1"}, "'--speed' goes with '--mode'"},
      {{"--mode", "2", "--list"}, "one action at a time ('--list' after another)"},
      {{"--export", "2"}, "'--export' needs a file name"},
      {{"--export", "x", "f.xml"}, "'--export' takes a profile number, not 'x'"},
      {{"--import", ""}, "'' is not a usable file name"},
      {{"--link-profile", "2"}, "'--link-profile' needs an application name"},
      {{"--link-profile", "x", "gimp"}, "'--link-profile' takes a profile number, not 'x'"},
      {{"--link-profile", "2", "a;b"}, "'a;b' is not an application name"},
      {{"--link-profile", "2", ""}, "'' is not an application name"},
      {{"--unlink-profile"}, "'--unlink-profile' needs a profile number"},
      {{"--follow-apps", "yes"}, "'--follow-apps' takes on or off, not 'yes'"},
      {{"--follow-apps"}, "'--follow-apps' needs on or off"},
  };
  // args[0] is streamed so that a failing case shows which option it was.
  for (const auto& [args, error] : cases) EXPECT_EQ(Parse(args).error, error) << args[0];
}

// Each command goes through FormatDeviceCommand, the activation line and both parsers, and must
// come back equal; the export file name holds a newline, quotes, shell characters and a non-ASCII
// letter.
TEST(CommandLineOptions, CommandsAndResultsSurviveTheChannel) {
  const DeviceCommand commands[] = {
      {DeviceCommand::Kind::Mode, 7, 4, std::nullopt, ""},
      {DeviceCommand::Kind::Export, 12, std::nullopt, std::nullopt, "/tmp/we ird\n%20 \"$(x)\";`y`/é.xml"},
      {DeviceCommand::Kind::List, 0, std::nullopt, std::nullopt, ""},
      {DeviceCommand::Kind::LinkProfile, 2, std::nullopt, std::nullopt, "org.gimp.GIMP"},
      {DeviceCommand::Kind::FollowApps, 0, std::nullopt, std::nullopt, ""},
  };
  for (const DeviceCommand& c : commands) {
    // Through the channel's own line format, as a running instance receives it.
    const auto line = platform::FormatActivationRequest({platform::ActivationRequest::Kind::Command, 0,
                                                         FormatDeviceCommand(c)});
    // The line must hold exactly one newline, at its end, so the newline inside the file name has
    // to be encoded rather than passed through raw.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    const auto request = platform::ParseActivationRequest(line);
    ASSERT_TRUE(request);
    EXPECT_EQ(ParseDeviceCommand(request->command), c);
  }
  const CommandResult result{3, "a\tb\n", "x\n"};
  // Tabs and newlines in a result's texts survive a format and parse round trip.
  EXPECT_EQ(ParseCommandResult(FormatCommandResult(result)), result);
  // The literals are split after each "\x1f" because a hex escape takes every hex digit that
  // follows it: "\x1f" "b" written as one literal would become a single, different escape. The
  // cases are empty input, a kind alone, an unknown kind, and non-numbers in the number and
  // following fields.
  for (const char* bad : {"", "mode", "paint\x1f" "1\x1f\x1f\x1f", "mode\x1f" "x\x1f\x1f\x1f", "mode\x1f" "1\x1f" "b\x1f\x1f"})
    EXPECT_FALSE(ParseDeviceCommand(bad)) << bad;
}

}  // namespace
