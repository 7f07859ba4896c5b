// Writes that run out of room: each writer runs in a child process whose file
// size limit stops every write past the old file's size (as a full disk
// does), must say it failed, keep the old data and go on running.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/data/ProfileDatabase.h"
#include "app/data/ProfileExchange.h"
#include "korinui/TextCodec.h"
#include "platform/SettingsStore.h"
#include "support/TempFolder.h"

namespace {

using testsupport::ReadBytes;
using testsupport::TempFolder;

// Runs `write` in a child limited to files of `limit` bytes; the child's exit
// status: 0 when `write` reported failure and returned, 1 when it claimed
// success, other values when it died.
int ExitOfLimitedWriter(off_t limit, const std::function<bool()>& write) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of killing
    rlimit r{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(9);
    _exit(write() ? 1 : 0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

const std::wstring kModel = L"ORVA 100_V4";

TEST(FullDisk, WritersSayTheyFailedAndKeepTheOldData) {
  TempFolder t;
  std::filesystem::create_directories(t / "db");
  const std::wstring folder = korinui::Utf8ToWide(t / "");
  const std::string big(200 * 1024, 'z');

  // The old data: a settings file, an export and a macro's steps.
  const platform::SettingsStore store(t / "cfg/settings");
  ASSERT_TRUE(store.Write("LCID", "1033"));
  int profile = 0, macro = 0;
  {
    ProfileDatabase db;
    ASSERT_TRUE(db.OpenDatabase(folder, kModel));
    profile = db.AddProfile(L"Game", L"");
    for (int key = 4; key < 200; ++key) {
      KeyAssignmentRow row;
      row.profile = profile;
      row.key_code = key;
      row.macro_type = 1;
      row.macro_value = key;
      row.macro_desc = L"a long enough description of key " + std::to_wstring(key);
      ASSERT_GT(db.SaveKeyAssignment(row), 0);
    }
    macro = db.AddMacro(L"m");
    ASSERT_TRUE(db.ReplaceMacroEvents(macro, {{0, macro, 2, 0, L"A", 0x41, 10}, {0, macro, 3, 1, L"A", 0x41, 0}}));
  }
  const std::string exportPath = t / "profile.xml";
  testsupport::WriteBytes(exportPath, "<old/>");
  const std::string oldSettings = ReadBytes(store.Path());
  const std::string dbPath = korinui::WideToUtf8(ProfileDatabase::DatabasePath(folder, kModel));
  const auto dbSize = static_cast<off_t>(std::filesystem::file_size(dbPath));

  // Files may reach `limit` bytes: the database its present size (pages
  // may be rewritten, none added), the others 1 KB.
  struct Case {
    const char* name;
    off_t limit;
    std::function<bool()> write;
  };
  const Case cases[] = {
      {"settings", 1024, [&] { return store.Write("blob", big); }},
      {"export", 1024,
       [&] {
         ProfileDatabase db;
         return db.OpenDatabase(folder, kModel) && ExportProfile(db, profile, L"Game", korinui::Utf8ToWide(exportPath));
       }},
      {"macro steps", dbSize,
       [&] {
         ProfileDatabase db;
         if (!db.OpenDatabase(folder, kModel)) return false;
         std::vector<MacroEventRow> rows;
         for (int i = 0; i < 3000; ++i) rows.push_back({0, macro, 2 + i % 2, i, L"step " + std::to_wstring(i), 0x41, 5});
         return db.ReplaceMacroEvents(macro, rows);
       }},
  };
  for (const Case& c : cases) EXPECT_EQ(ExitOfLimitedWriter(c.limit, c.write), 0) << c.name;

  EXPECT_EQ(ReadBytes(store.Path()), oldSettings);
  EXPECT_EQ(ReadBytes(exportPath), "<old/>");
  ProfileDatabase db;
  ASSERT_TRUE(db.OpenDatabase(folder, kModel));
  std::vector<MacroEventRow> events;
  db.ListMacroEvents(macro, events);
  EXPECT_EQ(events.size(), 2u);  // the old steps, whole
  // With room again, the same writes succeed.
  EXPECT_TRUE(store.Write("blob", big));
  EXPECT_TRUE(ExportProfile(db, profile, L"Game", korinui::Utf8ToWide(exportPath)));
}

}  // namespace
