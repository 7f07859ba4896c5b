/*
 * Tests a settings file of name=value lines and the atomic file replacement beneath it, each test
 * in a fresh temporary folder. Values may hold any bytes: line breaks and backslashes are escaped
 * so each value stays on one line, names compare without case, and lines the store does not
 * understand survive a rewrite byte for byte. Probe sorts a store into Missing, Denied or Open,
 * and a denied store is neither read nor written. A write that cannot finish keeps the old bytes,
 * and writes from several threads are all kept.
 */
#include "platform/AtomicFile.h"
#include "platform/SettingsStore.h"

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include <string>
#include <thread>
#include <vector>

using platform::SettingsStore;
using testsupport::FileSizeLimit;
using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;
using Access = SettingsStore::Access;

namespace {

// Files in a folder, hidden ones included.
size_t FolderEntries(const std::string& folder) {
  size_t n = 0;
  // directory_iterator skips "." and "..", so a folder holding only "cfg" counts 1.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// Two folder levels that do not exist yet, one with a space in its name; the first Write in a test
// has to create them.
std::string StorePath(const TempFolder& t) { return t / "cfg/ORVA 100/settings"; }

}  // namespace

TEST(SettingsStore, ValuesRoundTripIncludingAwkwardText) {
  TempFolder t;
  const SettingsStore store(StorePath(t));
  const std::pair<const char*, std::string> cases[] = {
      {"LCID", "2052"},
      {"exit_mode", ""},
      {"with_equals", "a=b=c"},
      {"line_breaks", "one\ntwo\r\nthree"},
      {"backslashes", "C:\\dir\\n"},
      {"utf8", "\xE9\x85\x8D\xE7\xBD\xAE"},
  };
  for (const auto& [name, value] : cases) ASSERT_TRUE(store.Write(name, value)) << name;
  for (const auto& [name, value] : cases) EXPECT_EQ(store.Read(name), value) << name;
  // A missing name is nullopt, which differs from the empty string the exit_mode case stores.
  EXPECT_EQ(store.Read("absent"), std::nullopt);
  // Each value stays on its own line, so a hand edit cannot mix them up.
  const std::string text = ReadBytes(store.Path());
  EXPECT_NE(text.find("LCID=2052\n"), std::string::npos);
  // The text is saved with its line breaks written as escapes, and the backslashes case, which
  // holds a literal backslash and n, still reads back unchanged, so the two encodings stay apart.
  EXPECT_NE(text.find("line_breaks=one\\ntwo\\r\\nthree\n"), std::string::npos);
}

TEST(SettingsStore, NamesCompareWithoutCaseAndRewriteKeepsForeignLines) {
  TempFolder t;
  const SettingsStore store(StorePath(t));
  ASSERT_TRUE(store.Create());
  WriteBytes(store.Path(), "# note by hand\nLCID=1033\nnot a value line\nlcid=9999\nexit_mode=1\n");
  // Of "LCID=1033" and "lcid=9999", the first line matching without case wins.
  EXPECT_EQ(store.Read("lcid"), "1033");  // the first of two equal names wins
  ASSERT_TRUE(store.Write("Lcid", "2052"));
  // The write replaces the first matching line in place, spelled as given ("Lcid"), and drops the
  // later duplicate; the comment and the line without '=' stay where they were.
  EXPECT_EQ(ReadBytes(store.Path()), "# note by hand\nLcid=2052\nnot a value line\nexit_mode=1\n");
}

TEST(SettingsStore, JunkAroundTheValuesIsKeptByteForByte) {
  // Bytes a crashed editor or another program may have left: NULs, broken
  // UTF-8, a line without '=', Windows line ends, no final line break.
  TempFolder t;
  const SettingsStore store(StorePath(t));
  ASSERT_TRUE(store.Create());
  // The length 44 is given because the text starts with NUL bytes, which would end a string built
  // from a plain char pointer.
  const std::string junk("\0\0\xff\xfe garbage\nLCID=1033\r\n\x80=\x81\nexit_mode\nlast=1", 44);
  WriteBytes(store.Path(), junk);
  EXPECT_EQ(store.Read("LCID"), "1033");
  // "exit_mode" with no '=' is not a value line, so the name reads as absent.
  EXPECT_EQ(store.Read("exit_mode"), std::nullopt);
  EXPECT_EQ(store.Read("last"), "1");
  ASSERT_TRUE(store.Write("exit_mode", "2"));
  // Lines it does not understand stay as they were; its own values stay too
  // (a Windows line end becomes a plain one).
  EXPECT_EQ(ReadBytes(store.Path()),
            std::string("\0\0\xff\xfe garbage\nLCID=1033\n\x80=\x81\nexit_mode\nlast=1\nexit_mode=2\n", 56));
}

TEST(SettingsStore, UnstorableNamesAreRefusedWithoutTouchingTheFile) {
  TempFolder t;
  const SettingsStore store(StorePath(t));
  ASSERT_TRUE(store.Write("LCID", "1033"));
  const std::string before = ReadBytes(store.Path());
  // Names that are empty, hold '=', a line feed or a carriage return, or start with '#' are all
  // refused.
  for (const char* name : {"", "a=b", "two\nlines", "cr\r", "#comment"})
    EXPECT_FALSE(store.Write(name, "1")) << name;
  EXPECT_EQ(ReadBytes(store.Path()), before);
}

TEST(SettingsStore, ProbeTellsMissingFromDenied) {
  struct Case {
    const char* name;
    void (*prepare)(const TempFolder&);
    Access expect;
  };
  const Case cases[] = {
      {"nothing yet", [](const TempFolder&) {}, Access::Missing},
      {"folder without file",
       [](const TempFolder& t) { std::filesystem::create_directories(t / "cfg/ORVA 100"); },
       Access::Missing},
      {"file where the folder belongs",
       [](const TempFolder& t) {
         std::filesystem::create_directories(t / "cfg");
         WriteBytes(t / "cfg/ORVA 100", "x");
       },
       Access::Denied},
      {"folder where the file belongs",
       [](const TempFolder& t) { std::filesystem::create_directories(t / "cfg/ORVA 100/settings"); },
       Access::Denied},
      {"readable file",
       [](const TempFolder& t) {
         std::filesystem::create_directories(t / "cfg/ORVA 100");
         WriteBytes(t / "cfg/ORVA 100/settings", "LCID=1033\n");
       },
       Access::Open},
  };
  for (const auto& c : cases) {
    // Each case gets its own folder, so no case sees what another prepared.
    TempFolder t;
    c.prepare(t);
    EXPECT_EQ(SettingsStore(StorePath(t)).Probe(), c.expect) << c.name;
  }
}

TEST(SettingsStore, DeniedStoreIsNeitherReadNorWritten) {
  TempFolder t;
  std::filesystem::create_directories(StorePath(t));  // a folder in the file's place
  const SettingsStore store(StorePath(t));
  EXPECT_FALSE(store.Create());
  EXPECT_FALSE(store.Write("LCID", "1033"));
  EXPECT_EQ(store.Read("LCID"), std::nullopt);
  // The folder in the file's place is left as it was.
  EXPECT_TRUE(std::filesystem::is_directory(StorePath(t)));
}

TEST(SettingsStore, PermissionsClosedByTheUserDenyTheStore) {
  if (testsupport::RunningAsRoot()) GTEST_SKIP() << "root passes every permission check";
  TempFolder t;
  const SettingsStore store(StorePath(t));
  ASSERT_TRUE(store.Write("LCID", "1033"));
  ASSERT_EQ(::chmod(store.Path().c_str(), 0400), 0);
  EXPECT_EQ(store.Probe(), Access::Denied);
  EXPECT_FALSE(store.Write("LCID", "2052"));
  ASSERT_EQ(::chmod(store.Path().c_str(), 0600), 0);
  // The file is writable again, but its folder is not, and that alone also makes the store Denied.
  ASSERT_EQ(::chmod((t / "cfg/ORVA 100").c_str(), 0500), 0);
  EXPECT_EQ(store.Probe(), Access::Denied);
  EXPECT_FALSE(store.Write("LCID", "2052"));
  // Permissions are restored, so the value can be read and the folder can be removed.
  ASSERT_EQ(::chmod((t / "cfg/ORVA 100").c_str(), 0700), 0);
  EXPECT_EQ(store.Read("LCID"), "1033");
}

TEST(SettingsStore, FailedReplacementKeepsTheOldValues) {
  TempFolder t;
  const SettingsStore store(StorePath(t));
  ASSERT_TRUE(store.Write("LCID", "1033"));
  ASSERT_TRUE(store.Write("exit_mode", "1"));
  const std::string before = ReadBytes(store.Path());
  {
    // No byte can be written (as on a full disk, and binding even for root).
    const FileSizeLimit full(0);
    EXPECT_FALSE(store.Write("LCID", "2052"));
  }
  EXPECT_EQ(ReadBytes(store.Path()), before);
  EXPECT_EQ(store.Read("LCID"), "1033");
  // Besides the old bytes, the top folder must still hold only "cfg".
  EXPECT_EQ(FolderEntries(t.path()), 1u) << "a temporary was left behind";
}

TEST(SettingsStore, WritesFromSeveralThreadsAreAllKept) {
  TempFolder t;
  const SettingsStore store(StorePath(t));
  ASSERT_TRUE(store.Create());
  std::vector<std::thread> threads;
  for (int w = 0; w < 4; ++w) {
    threads.emplace_back([&store, w] {
      // Four threads each write their own name 25 times; each name must end at "24", so no write
      // can drop another thread's value.
      for (int i = 0; i < 25; ++i) store.Write("value" + std::to_string(w), std::to_string(i));
    });
  }
  for (auto& th : threads) th.join();
  for (int w = 0; w < 4; ++w) EXPECT_EQ(store.Read("value" + std::to_string(w)), "24") << w;
}

TEST(SettingsStoreAtomicFile, ReplacementKeepsPermissionsAndLeavesNoTemporary) {
  TempFolder t;
  const std::string path = t / "file";
  ASSERT_TRUE(platform::ReplaceFileAtomically(path, "one"));
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // A file created fresh gets 0600; a later replacement keeps the 0640 set here.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(platform::ReplaceFileAtomically(path, "two"));
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadBytes(path), "two");
  EXPECT_EQ(FolderEntries(t.path()), 1u);
  // A path that names a folder is never replaced.
  EXPECT_FALSE(platform::ReplaceFileAtomically(t.path(), "a folder is not replaced"));
}

TEST(SettingsStoreAtomicFile, NoOtherFileIsEverOverwritten) {
  // Files of the user's whose names a fixed temporary name could take.
  TempFolder t;
  const std::string path = t / "profile.xml";
  for (const char* other : {"profile.xml.tmp", ".profile.xml.tmp", "profile.tmp"}) WriteBytes(t / other, other);
  ASSERT_TRUE(platform::ReplaceFileAtomically(path, "exported"));
  EXPECT_EQ(ReadBytes(path), "exported");
  for (const char* other : {"profile.xml.tmp", ".profile.xml.tmp", "profile.tmp"}) EXPECT_EQ(ReadBytes(t / other), other);
  // The three neighbours and profile.xml itself, and nothing more.
  EXPECT_EQ(FolderEntries(t.path()), 4u);
  // A name as long as a folder entry may be still gets its temporary.
  const std::string longest = t / std::string(255, 'n');
  EXPECT_TRUE(platform::ReplaceFileAtomically(longest, "long"));
  EXPECT_EQ(ReadBytes(longest), "long");
}

TEST(SettingsStoreAtomicFile, WholeFileReadsRespectTheLimit) {
  TempFolder t;
  WriteBytes(t / "f", std::string(100, 'x'));
  EXPECT_EQ(platform::ReadWholeFile(t / "f", 100).value_or(""), std::string(100, 'x'));
  // The limit includes its value: 100 bytes read under a limit of 100, while 99 gives nullopt, as
  // do a missing file and a folder.
  EXPECT_EQ(platform::ReadWholeFile(t / "f", 99), std::nullopt);
  EXPECT_EQ(platform::ReadWholeFile(t / "missing", 100), std::nullopt);
  EXPECT_EQ(platform::ReadWholeFile(t.path(), 100), std::nullopt);
}
