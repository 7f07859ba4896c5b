/*
 * These tests check the settings store, a text file "ORVA 100/settings" under XDG_CONFIG_HOME that
 * holds key=value lines. They cover how stored values are parsed, what is returned and written
 * when the store is missing, unreadable or cannot be created, and how the language is chosen at
 * start from the store or from LANG. They also cover the data and program folders and
 * CreateDirectoryTree. Each read goes to the file on disk, so a test can change the file or the
 * environment between calls and see the effect.
 */
#include "app/data/AppFolders.h"
#include "app/shell/AppLanguage.h"
#include "app/shell/AppRegistry.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::ReadBytes;
using testsupport::ScopedEnv;
using testsupport::TempFolder;
using testsupport::WriteBytes;

namespace {

// A private config home with the locale cleared, so only LANG decides.
class StartupSettings : public ::testing::Test {
 protected:
  StartupSettings() {
    env_.Set("XDG_CONFIG_HOME", home_.path())
        .Set("LANGUAGE", std::nullopt)
        .Set("LC_ALL", std::nullopt)
        .Set("LC_MESSAGES", std::nullopt)
        .Set("LANG", "en_US.UTF-8");
  }
  // The store lives in a folder named for the product inside the private config home.
  std::string Folder() const { return home_ / "ORVA 100"; }
  std::string File() const { return home_ / "ORVA 100/settings"; }
  // The folder is made first, so a case can write its file into a tree that remove_all has just
  // emptied.
  void Store(const std::string& body) {
    std::filesystem::create_directories(Folder());
    WriteBytes(File(), body);
  }
  // The settings path made unopenable: a folder stands where the file belongs.
  void Block() { std::filesystem::create_directories(File()); }

  // home_ is declared before env_, so env_ is destroyed first and the environment goes back before
  // the folder is removed.
  TempFolder home_;
  ScopedEnv env_;
};

}  // namespace

// Each case starts from a fresh folder. "12abc" reads as 12 because only the leading digits count.
// "  -7" reads as -7 because leading blanks and a sign are accepted. An empty, non-numeric or
// over-long value reads as 0. Here "LCID=" followed by 127 ones is longer than the value buffer,
// so it reads as 0 rather than saturating. "99999999999" is past the int range and gives
// 2147483647.
TEST_F(StartupSettings, LanguageIdReadsAndFallbacks) {
  struct Case {
    const char* name;
    std::optional<std::string> body;  // nullopt: no settings file at all
    int expect;
  };
  const Case cases[] = {
      {"first run", std::nullopt, 0},
      {"stored English", "LCID=1033\n", 1033},
      {"stored Chinese", "LCID=2052\n", 2052},
      {"other language kept", "LCID=1031\n", 1031},
      {"not a number", "LCID=abc\n", 0},
      {"leading number", "LCID=12abc\n", 12},
      {"blanks and sign", "LCID=  -7\n", -7},
      {"empty", "LCID=\n", 0},
      {"too long for the value buffer", "LCID=" + std::string(127, '1') + "\n", 0},
      {"overflow saturates", "LCID=99999999999\n", 2147483647},
  };
  for (const auto& c : cases) {
    // Removing the folder keeps one case's file from reaching the next one, and leaves the
    // first-run case with no file at all.
    std::filesystem::remove_all(Folder());
    if (c.body) Store(*c.body);
    EXPECT_EQ(ReadLanguageId(), c.expect) << c.name;
  }
}

// Even a plain read creates the settings file.
TEST_F(StartupSettings, FirstReadCreatesTheStore) {
  EXPECT_EQ(ReadRegistryInt(L"exit_mode"), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(File()));
}

TEST_F(StartupSettings, UnopenableStoreFallsBackAndIsNotWritten) {
  Block();
  // A missing file reads as 0 in the first test, but a store that cannot be opened reads as 2052,
  // the fallback language.
  EXPECT_EQ(ReadLanguageId(), 2052);
  EXPECT_EQ(ReadRegistryInt(L"exit_mode"), 0);
  SaveLanguageId(1033);
  WriteRegistryString(L"exit_mode", L"1");
  EXPECT_TRUE(std::filesystem::is_directory(File()));
  // Writes fail quietly. The folder stays in place, and no temporary file is left beside it.
  EXPECT_FALSE(std::filesystem::exists(File() + ".tmp"));
}

TEST_F(StartupSettings, StoreThatCannotBeCreatedFallsBack) {
  WriteBytes(Folder(), "a file where the folder belongs");
  EXPECT_EQ(ReadLanguageId(), 2052);
  EXPECT_EQ(ReadRegistryInt(L"exit_mode"), 0);
  SaveLanguageId(1033);
  // The file standing where the folder belongs is left byte for byte as it was.
  EXPECT_EQ(ReadBytes(Folder()), "a file where the folder belongs");
}

TEST_F(StartupSettings, ValuesAreStoredAsDecimalText) {
  SaveLanguageId(1033);
  WriteRegistryString(L"exit_mode", L"2");
  EXPECT_EQ(ReadLanguageId(), 1033);
  EXPECT_EQ(ReadRegistryInt(L"exit_mode"), 2);
  const std::string text = ReadBytes(File());
  EXPECT_NE(text.find("LCID=1033\n"), std::string::npos);
  EXPECT_NE(text.find("exit_mode=2\n"), std::string::npos);
  // Writing one key leaves the other key's line intact.
  WriteRegistryString(L"exit_mode", L"0");
  EXPECT_EQ(ReadRegistryInt(L"exit_mode"), 0);
  EXPECT_EQ(ReadLanguageId(), 1033);
}

TEST_F(StartupSettings, LanguageSettlesFromStoreOrLocale) {
  struct Case {
    const char* name;
    std::optional<std::string> body;
    const char* lang;
    int expect;
    std::optional<std::string> stored;  // what "LCID" holds afterwards; nullopt: no file written
  };
  // Without a stored value, LANG decides. zh_CN and zh_SG give 2052, while zh_TW, German and
  // anything else give 1033. A readable stored value wins over the locale, even one outside those
  // two, and garbage is replaced. Every case expects the settled value to be written back.
  const Case cases[] = {
      {"first run, German system", std::nullopt, "de_DE.UTF-8", 1033, "1033"},
      {"first run, simplified Chinese", std::nullopt, "zh_CN.UTF-8", 2052, "2052"},
      {"first run, Singapore Chinese", std::nullopt, "zh_SG", 2052, "2052"},
      {"first run, traditional Chinese", std::nullopt, "zh_TW.UTF-8", 1033, "1033"},
      {"garbage is overwritten", "LCID=abc\n", "zh_CN.UTF-8", 2052, "2052"},
      {"stored value wins over locale", "LCID=1033\n", "zh_CN.UTF-8", 1033, "1033"},
      {"stored other language kept", "LCID=1031\n", "en_US", 1031, "1031"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(Folder());
    if (c.body) Store(*c.body);
    // LANG is set per case, before settling, since SettleLanguageAtStart reads it then.
    env_.Set("LANG", c.lang);
    EXPECT_EQ(SettleLanguageAtStart(), c.expect) << c.name;
    EXPECT_EQ(CurrentLanguageId(), c.expect) << c.name;
    EXPECT_NE(ReadBytes(File()).find("LCID=" + *c.stored + "\n"), std::string::npos) << c.name;
  }
}

TEST_F(StartupSettings, UnopenableStoreGivesChineseAndStoresNothing) {
  Block();
  env_.Set("LANG", "en_US.UTF-8");
  // Even with an English locale, an unopenable store settles on 2052, and the blocking folder is
  // left alone.
  EXPECT_EQ(SettleLanguageAtStart(), 2052);
  EXPECT_TRUE(std::filesystem::is_directory(File()));
}

TEST(StartupAppFolders, DataFolderFollowsXdgDataHome) {
  ScopedEnv env;
  env.Set("HOME", "/home/tester").Set("XDG_DATA_HOME", "/srv/data");
  // The folder ends with a slash and uses XDG_DATA_HOME when it is set; otherwise
  // HOME/.local/share is used.
  EXPECT_EQ(GetAppDataFolder(), L"/srv/data/ORVA 100 Files/");
  env.Set("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(GetAppDataFolder(), L"/home/tester/.local/share/ORVA 100 Files/");
}

TEST(StartupAppFolders, ProgramFolderIsTheResourceRootBesideTheExecutable) {
  // KEYSTREL_BIN_DIR is the build's binary folder, and the language files must sit there.
  const std::wstring expect = std::filesystem::path(KEYSTREL_BIN_DIR).wstring() + L"/";
  EXPECT_EQ(GetProgramFolder(), expect);
  EXPECT_TRUE(std::filesystem::exists(GetProgramFolder() + L"language/1033.lan"));
}

TEST(StartupAppFolders, CreateDirectoryTreeCases) {
  TempFolder t;
  WriteBytes(t / "file", "x");
  std::filesystem::create_directories(t / "exists");
  struct Case {
    const char* name;
    std::string path;
    bool expect;
  };
  const Case cases[] = {
      {"already a folder", t / "exists", true},
      {"nested new folders", t / "a/b/c/db", true},
      {"trailing slash", t / "x/y/", true},
      {"a file in the folder's place", t / "file", false},
      {"below a file", t / "file/db", false},
      {"empty path", "", false},
  };
  // Successful cases must also leave a real folder behind. The failing cases are a file in the
  // way, a path below a file, and an empty path.
  for (const auto& c : cases) {
    EXPECT_EQ(CreateDirectoryTree(std::filesystem::path(c.path).wstring()), c.expect) << c.name;
    if (c.expect) {
      EXPECT_TRUE(std::filesystem::is_directory(c.path)) << c.name;
    }
  }
  // The failed attempts did not replace the plain file.
  EXPECT_TRUE(std::filesystem::is_regular_file(t / "file"));
}
