// Starting with the session: the autostart entry written and removed, its Exec
// line quoting each argument so it reaches the program unchanged, and an entry
// the desktop's own validator accepts.
#include "platform/Autostart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/AtomicFile.h"
#include "support/TempFolder.h"

namespace {

TEST(Autostart, ExecArgumentsAreQuotedAndEscapedForTheEntry) {
  struct Case {
    std::string argument, written;
  };
  const Case cases[] = {
      {"/usr/bin/keystrel", "/usr/bin/keystrel"},
      {"--autostart", "--autostart"},
      {"/opt/my apps/keystrel", "\"/opt/my apps/keystrel\""},
      {"/a/$HOME`x`", "\"/a/\\\\$HOME\\\\`x\\\\`\""},
      {"/a/\"q\"", "\"/a/\\\\\"q\\\\\"\""},
      {"/a\\b", "\"/a\\\\\\\\b\""},
      {"/100%", "/100%%"},
      {"/it's", "\"/it's\""},
      {"", "\"\""},
      {"/a\nb", ""},  // cannot be written
  };
  for (const Case& c : cases) EXPECT_EQ(platform::DesktopExecArgument(c.argument), c.written) << c.argument;
}

TEST(Autostart, OnWritesAValidEntryAndOffRemovesIt) {
  testsupport::TempFolder home;
  const std::string entry = home.path() + "/config/autostart/keystrel.desktop";
  const platform::Autostart autostart(entry, {"/opt/key strel/keystrel", "--autostart"});
  EXPECT_FALSE(autostart.IsEnabled());
  ASSERT_TRUE(autostart.Set(true));  // the folders are made
  EXPECT_TRUE(autostart.IsEnabled());
  const auto text = platform::ReadWholeFile(entry, 4096);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("\nExec=\"/opt/key strel/keystrel\" --autostart\n"), std::string::npos);
  if (std::system("command -v desktop-file-validate >/dev/null") == 0) {
    EXPECT_EQ(std::system(("desktop-file-validate '" + entry + "'").c_str()), 0);
  }
  ASSERT_TRUE(autostart.Set(true));  // again: replaced, not doubled
  ASSERT_TRUE(autostart.Set(false));
  EXPECT_FALSE(autostart.IsEnabled());
  EXPECT_TRUE(autostart.Set(false));  // already off

  // An argument that cannot be written leaves the switch off.
  const platform::Autostart broken(entry, {"/a\nb"});
  EXPECT_FALSE(broken.Set(true));
  EXPECT_FALSE(broken.IsEnabled());
}

}  // namespace
