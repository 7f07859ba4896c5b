/*
 * Starts programs through the GIO desktop opener and the program starter with names full of shell
 * characters, and checks that each program gets exactly one unchanged path and no arguments and
 * that no other command runs. The test scripts write their argument count and their own path into
 * a file beside them, and the test polls for that file because the program starts apart from the
 * test. The last test checks that the X11 paster leaves the clipboard empty after a paste.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "korinui/TextCodec.h"
#include "platform/DesktopOpener.h"
#include "platform/ProgramStarter.h"
#include "platform/TextPaster.h"

namespace {

// Polls every 10 ms until the file exists or `ms` runs out, and returns whether it appeared.
bool WaitForFile(const std::filesystem::path& p, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (std::filesystem::exists(p)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

TEST(DeviceDesktopOpener, StartsAProgramByItsPathAlone) {
  // The process id in the folder name keeps concurrent runs from sharing files.
  const auto dir = std::filesystem::temp_directory_path() / ("keystrel-opener-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // A path with shell characters is still one program path.
  const auto program = dir / "start me; touch injected";
  {
    // The script writes its argument count into "ran" in its own folder, found from the path it
    // was started by.
    std::ofstream out(program);
    out << "#!/bin/sh\necho \"$#\" > \"$(dirname \"$0\")/ran\"\n";
  }
  ::chmod(program.c_str(), 0755);
  platform::GioDesktopOpener opener;
  ASSERT_TRUE(opener.OpenProgramOrFile(korinui::Utf8ToWide(program.string())));
  ASSERT_TRUE(WaitForFile(dir / "ran", 5000));
  // The file exists as soon as the shell opens it for the redirect, maybe before echo writes. The
  // pause keeps the read from finding it empty, which would leave args at -1.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(dir / "ran");
  int args = -1;
  in >> args;
  // Zero arguments shows that the path was not split at its space or at the ";".
  EXPECT_EQ(args, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "injected"));
  EXPECT_FALSE(std::filesystem::exists("injected"));
  // An empty path is refused.
  EXPECT_FALSE(opener.OpenProgramOrFile(L""));
  std::filesystem::remove_all(dir);
}

// Every path that starts a program (a key's "start a program", the installer
// hand-off) with the hostile names a profile or a download could carry: each
// arrives as the program's own path, one argument, unchanged, and runs nothing
// else.
TEST(DeviceDesktopOpener, HostileNamesArriveAsOneUnchangedPath) {
  const auto dir = std::filesystem::temp_directory_path() / ("keystrel-hostile-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The last name makes a 200-character file name that also holds a command substitution.
  const std::string hostile[] = {
      "it's \"quoted\"",          "$(touch pwned)",      "`touch pwned`", "a; touch pwned",
      "line\ntouch pwned",         "-rf --help",          "| touch pwned &", "${IFS}touch${IFS}pwned",
      std::string(200, 'L') + "$(touch pwned)",
  };
  // The old PATH is kept so each bare-name start and the end of the test can restore it.
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  ::setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);
  platform::GioDesktopOpener opener;
  int index = 0;
  for (const std::string& name : hostile) {
    // Each name is started three ways: by full path through the opener, by bare name found through
    // PATH, and through StartProgramIn with the sub folder. `index` gives every attempt its own
    // sub folder, so records never mix.
    for (int way = 0; way < 3; ++way, ++index) {
      SCOPED_TRACE(name + " way " + std::to_string(way));
      const auto sub = dir / std::to_string(index);
      std::filesystem::create_directories(sub);
      const auto program = sub / name;
      {
        std::ofstream out(program);
        // The record holds the argument count, a newline, then $0, the path the script was run by.
        out << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$0\" > \"$(dirname \"$0\")/record\"\n";
      }
      ::chmod(program.c_str(), 0755);
      if (way == 0) {
        ASSERT_TRUE(opener.OpenProgramOrFile(korinui::Utf8ToWide(program.string())));
      } else if (way == 1) {
        ::setenv("PATH", (sub.string() + ":" + savedPath).c_str(), 1);  // by its bare name
        ASSERT_TRUE(opener.OpenProgramOrFile(korinui::Utf8ToWide(name)));
      } else {
        ASSERT_TRUE(platform::StartProgramIn(program.string(), sub.string()));
      }
      ASSERT_TRUE(WaitForFile(sub / "record", 5000));
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      std::ifstream in(sub / "record");
      const std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Even the bare-name way must reach the script as its full path, with no arguments.
      EXPECT_EQ(record, "0\n" + program.string());
      EXPECT_FALSE(std::filesystem::exists(sub / "pwned"));
    }
  }
  ::setenv("PATH", savedPath.c_str(), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  std::filesystem::remove_all(dir);
}

// Needs an X display. The clipboard is read through SDL after the paste; SDL_GetClipboardText
// returns a copy that must be freed with SDL_free.
TEST(DeviceTextPaster, ClipboardIsEmptyAfterThePaste) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  platform::X11TextPaster paster;
  EXPECT_TRUE(paster.PasteText(L"pasted text"));
  char* now = SDL_GetClipboardText();
  ASSERT_NE(now, nullptr);
  EXPECT_STREQ(now, "");
  SDL_free(now);
}
