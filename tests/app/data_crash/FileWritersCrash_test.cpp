// Writers of whole files (the settings file, the autostart entry, an exported
// profile) are killed at random points while they rewrite their file over and
// over with one of two versions; after every kill the file must be absent or
// one whole version, never a torn mix.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "app/data/ProfileDatabase.h"
#include "app/data/ProfileExchange.h"
#include "korinui/TextCodec.h"
#include "platform/Autostart.h"
#include "platform/SettingsStore.h"
#include "support/TempFolder.h"
#include "KilledWriter.h"

namespace {

using testsupport::ReadBytes;
using testsupport::TempFolder;

constexpr int kRuns = 120;

struct Writer {
  const char* name;
  // Writes version `i % 2` (child process); true when it was put in place.
  std::function<bool(int i)> write;
  // Empty when the file as the kill left it is acceptable; else what is wrong.
  std::function<std::string()> check;
};

// The child: writes until it is killed, reporting each completed write.
[[noreturn]] void WriteUntilKilled(const Writer& writer, int reportFd) {
  for (int32_t i = 0; i < 1000000; ++i) {
    if (!writer.write(i)) _exit(3);
    if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
  }
  _exit(0);
}

// Kills `kRuns` writers; every fourth from its start, the others after their
// first completed write. Fails the test at the first bad file.
void KillAndCheck(const Writer& writer) {
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> lifeMicros(0, 4000);
  int runsWithWrites = 0;
  for (int run = 0; run < kRuns; ++run) {
    bool any = false;
    const int status = crashcheck::RunKilledWriter([&](int fd) { WriteUntilKilled(writer, fd); }, sizeof(int32_t),
                                                   run % 4 != 0, lifeMicros(random), [&](const void*) { any = true; });
    ASSERT_TRUE(status >= 0 && WIFSIGNALED(status)) << writer.name << ": writer ended by itself, status " << status;
    if (any) ++runsWithWrites;
    const std::string problem = writer.check();
    ASSERT_EQ(problem, "") << writer.name << ", run " << run;
  }
  EXPECT_GT(runsWithWrites, kRuns / 2) << writer.name << ": the kills were all too early to matter";
}

// Two versions different in length and content, long enough that a kill can
// land in the middle of writing one.
std::string Version(int i, size_t size) { return std::string(size + static_cast<size_t>(i % 2) * 977, "ab"[i % 2]); }

TEST(FileWritersCrash, ASettingsFileIsNeverTorn) {
  TempFolder t;
  const platform::SettingsStore store(t / "cfg/ORVA 100/settings");
  constexpr size_t kSize = 256 * 1024;
  KillAndCheck({"settings",
                [&](int i) { return store.Write("LCID", "1033") && store.Write("blob", Version(i, kSize)); },
                [&]() -> std::string {
                  if (!std::filesystem::exists(store.Path())) return {};
                  // The store is created with no values before the first one goes in.
                  const auto lcid = store.Read("LCID");
                  const auto value = store.Read("blob");
                  if (!lcid) return value ? "the settings lost a value" : "";
                  if (*lcid != "1033") return "the settings lost a value";
                  if (value && *value != Version(0, kSize) && *value != Version(1, kSize))
                    return "a torn value of " + std::to_string(value->size()) + " bytes";
                  return {};
                }});
}

TEST(FileWritersCrash, AnAutostartEntryIsNeverTorn) {
  TempFolder t;
  // A long argument makes the entry long enough to be cut.
  const platform::Autostart entry(t / "autostart/keystrel.desktop",
                                  {"/usr/bin/keystrel", "--autostart", std::string(64 * 1024, 'x')});
  const std::string text = entry.EntryText();
  ASSERT_FALSE(text.empty());
  KillAndCheck({"autostart entry", [&](int i) { return entry.Set(i % 2 == 0); },
                [&]() -> std::string {
                  if (!std::filesystem::exists(t / "autostart/keystrel.desktop")) return {};
                  return ReadBytes(t / "autostart/keystrel.desktop") == text ? "" : "a torn entry";
                }});
}

TEST(FileWritersCrash, AnExportedProfileIsNeverTorn) {
  TempFolder t;
  std::filesystem::create_directories(t / "db");
  const std::wstring folder = korinui::Utf8ToWide(t / "");
  const std::wstring model = L"ORVA 100_V4";
  int profiles[2] = {0, 0};
  {
    ProfileDatabase db;
    ASSERT_TRUE(db.OpenDatabase(folder, model));
    for (int p = 0; p < 2; ++p) {
      profiles[p] = db.AddProfile(p ? L"Work" : L"Game", L"");
      ASSERT_GT(profiles[p], 0);
      for (int key = 4; key < 100; ++key) {
        KeyAssignmentRow row;
        row.profile = profiles[p];
        row.key_code = key;
        row.macro_type = 1;
        row.macro_value = key + p;
        row.macro_desc = L"key " + std::to_wstring(key + p);
        ASSERT_GT(db.SaveKeyAssignment(row), 0);
      }
    }
    for (int p = 0; p < 2; ++p)
      ASSERT_TRUE(ExportProfile(db, profiles[p], L"p", korinui::Utf8ToWide(t / ("reference" + std::to_string(p)))));
  }
  const std::string versions[2] = {ReadBytes(t / "reference0"), ReadBytes(t / "reference1")};
  ASSERT_NE(versions[0], versions[1]);
  const std::string path = t / "exported.xml";
  KillAndCheck({"export",
                [&](int i) {
                  static ProfileDatabase db;  // one per child, opened on its first write
                  static const bool open = db.OpenDatabase(folder, model);
                  return open && ExportProfile(db, profiles[i % 2], L"p", korinui::Utf8ToWide(path));
                },
                [&]() -> std::string {
                  if (!std::filesystem::exists(path)) return {};
                  const std::string now = ReadBytes(path);
                  return now == versions[0] || now == versions[1] ? "" : "a torn export";
                }});
}

}  // namespace
