/*
 * Checks ProfileDatabase against a real per-model SQLite file in a scratch folder. The fixture
 * opens the file in SetUp. Each test drives the public API, then checks results through the API,
 * through the filesystem, or through Query, which reads with a second connection and so sees only
 * what reached the file. The tests cover schema creation, profile, key, light and macro storage,
 * rollback when a trigger aborts an insert, setting aside a damaged file, calls on a closed object
 * and two threads writing at once.
 */
#include "app/data/ProfileDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DataTestSupport.h"
#include "app/data/SQLiteDB.h"
#include "app/data/SQLiteStatement.h"
#include "korinui/TextCodec.h"

namespace {

// The model name selects the file through DatabasePath, so FilePath, OpenDatabase and
// DeleteDatabaseFile all resolve to the same file only while every test passes this one value.
const std::wstring kModel = L"ORVA 100_V4";

class ProfileDatabaseTest : public ::testing::Test {
 protected:
  // The db subfolder must exist before OpenDatabase runs; the closed-object test below shows that
  // opening fails without it.
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    folder_.MakeDbFolder();
    ASSERT_TRUE(db_.OpenDatabase(folder_.WidePath(), kModel));
  }
  // Recomputes the path with the same DatabasePath the object uses, so Query and the filesystem
  // checks touch exactly the file the object opened.
  std::string FilePath() const { return korinui::WideToUtf8(ProfileDatabase::DatabasePath(folder_.WidePath(), kModel)); }

  // Runs a single-value query on a connection of its own.
  std::string Query(const std::string& sql) const {
    SQLiteDB raw;
    // Each failure stage returns its own marker, which never equals an expected count or word, so
    // a broken query shows up as a mismatch that names where it stopped.
    if (!raw.Open(FilePath(), "", 0x10002)) return "<no open>";
    SQLiteStatement s;
    // Only the first column of the first row is read, so a count(*) query arrives as text such as
    // "0".
    if (raw.Prepare(s, sql.c_str()) != 0 || s.Step() != 100) return "<no row>";
    const char* text = s.ColumnText(0);
    return text ? text : "<null>";
  }

  // Members are destroyed in reverse declaration order, so db_ goes before the folder that holds
  // its file.
  DataTestFolder folder_;
  ProfileDatabase db_;
};

}  // namespace

TEST_F(ProfileDatabaseTest, FreshFileHasEveryTableEmptyInWalMode) {
  for (const char* table : {"t_configdata", "t_profile_data", "t_key_macro_data", "t_key_otherdata", "t_macro_data",
                            "t_macrorecord", "t_light_data", "t_key_light_data"}) {
    // The table name is streamed into the failure message, so a non-empty table is named in the
    // output.
    EXPECT_EQ(Query(std::string("SELECT count(*) FROM ") + table), "0") << table;
  }
  // WAL mode is why the reset test also looks for the "-wal" and "-shm" side files.
  EXPECT_EQ(Query("PRAGMA journal_mode"), "wal");
  EXPECT_TRUE(db_.IsOpenFlag());
}

TEST_F(ProfileDatabaseTest, FirstProfileListLoadCreatesTheDefaults) {
  // What the profile list does when it finds no profile.
  std::vector<ProfileRow> rows;
  ASSERT_EQ(db_.ListProfiles(rows), 0);
  // On a fresh file the profile ids start at 1 and rise by one with each AddProfile.
  EXPECT_EQ(db_.AddProfile(L"Profile 1", L""), 1);
  // This runs after only profile 1 exists, and the count below finds all 11 default rows under
  // profile 1.
  db_.WriteDefaultConfig();
  EXPECT_EQ(db_.AddProfile(L"Profile 2", L""), 2);
  EXPECT_EQ(db_.AddProfile(L"Profile 3", L""), 3);
  EXPECT_TRUE(db_.SetActiveProfile(1));

  ASSERT_EQ(db_.ListProfiles(rows), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].profile, i + 1);
    EXPECT_EQ(rows[i].name, L"Profile " + std::to_wstring(i + 1));
    // After SetActiveProfile(1), status 1 marks only the first row; the other two rows stay 0.
    EXPECT_EQ(rows[i].status, i == 0 ? 1 : 0);
    EXPECT_EQ(rows[i].app, L"");
    EXPECT_EQ(rows[i].type, 0);
  }
  EXPECT_EQ(db_.GetActiveProfile(), 1);
  EXPECT_EQ(Query("SELECT count(*) FROM t_configdata WHERE profile = 1"), "11");
  // The expected string fixes both the default keys and their config_id order.
  EXPECT_EQ(Query("SELECT group_concat(key || '=' || value, ',') FROM t_configdata ORDER BY config_id"),
            "version=1.0.1,keyboard_layout=1,fn_layer=0,lightmode=1,sleep_light=1,userlight=0,"
            "customlight_run=0,gamemode=0,disable_alttab=0,disable_altf4=0,disable_win=0");
}

TEST_F(ProfileDatabaseTest, ProfileOperations) {
  const int a = db_.AddProfile(L"A", L"");
  const int b = db_.AddProfile(L"B", L"");
  ASSERT_GT(a, 0);
  ASSERT_GT(b, a);
  // The name starts as "stale" so the failed lookup below can show that GetProfileName clears its
  // output to empty instead of leaving the old value.
  std::wstring name = L"stale";
  EXPECT_TRUE(db_.RenameProfile(b, L"Renamed"));
  EXPECT_TRUE(db_.GetProfileName(b, name));
  EXPECT_EQ(name, L"Renamed");
  EXPECT_TRUE(db_.DeleteProfile(a));
  EXPECT_FALSE(db_.GetProfileName(a, name));
  EXPECT_EQ(name, L"");

  EXPECT_TRUE(db_.SetActiveProfile(b));
  EXPECT_EQ(db_.GetActiveProfile(), b);
  // An unknown profile clears every mark and still counts as success.
  EXPECT_TRUE(db_.SetActiveProfile(99));
  // With no row marked, GetActiveProfile falls back to 0.
  EXPECT_EQ(db_.GetActiveProfile(), 0);
}

TEST_F(ProfileDatabaseTest, TextsSurviveAsUtf8) {
  // The text mixes accented Latin, the XML special characters, CJK and a character outside the
  // Basic Multilingual Plane, so every kind of conversion is exercised.
  const std::wstring text = L"Prof\u00eel <&>'\" \u4e2d\u6587 \U0001F3AE";
  const int id = db_.AddProfile(text, L"");
  std::wstring back;
  ASSERT_TRUE(db_.GetProfileName(id, back));
  EXPECT_EQ(back, text);
  // The raw column holds the UTF-8 bytes, so any other reader of the file sees the same text.
  EXPECT_EQ(Query("SELECT name FROM t_profile_data"), korinui::WideToUtf8(text));
}

TEST_F(ProfileDatabaseTest, SaveKeyAssignmentCases) {
  // Seeds the row for profile 1, layer 0, key 0x04 with description "old". The cases below run in
  // order on this one row, and each starts from the state the previous case left.
  ASSERT_GT(db_.SaveKeyAssignment(Key(1, 0x04, 2, 5, L"old")), 0);
  struct Case {
    const char* name;
    KeyAssignmentRow row;
    bool newId;         // a new key_id comes back
    bool rowAfter;      // (1, 0, 0x04) has a row afterwards
    std::wstring desc;  // and this macro_desc
  };
  KeyAssignmentRow second = Key(1, 0x04, 2, 0);
  second.macro_value2 = 7;  // value 0 but value2 set: still an assignment
  // Trace: key code 0 returns 0 and leaves "old"; the second case replaces the row with "new"; the
  // third keeps a row because macro_value2 is 7; the last has both values 0, so the row is removed
  // and the table ends empty.
  const Case cases[] = {
      {"key code 0 touches nothing", Key(1, 0, 2, 9, L"x"), false, true, L"old"},
      {"replaces the key's row", Key(1, 0x04, 3, 2, L"new"), true, true, L"new"},
      {"second value alone is kept", second, true, true, L""},
      {"both values 0 restore the default", Key(1, 0x04, 2, 0), false, false, L""},
  };
  for (const Case& c : cases) {
    // SaveKeyAssignment returns a key_id above 0 when it stores a row, and 0 when it stores
    // nothing, whether it skipped the call or removed the row.
    EXPECT_EQ(db_.SaveKeyAssignment(c.row) > 0, c.newId) << c.name;
    KeyAssignmentRow got;
    ASSERT_EQ(db_.GetKeyAssignment(1, 0, 0x04, got), c.rowAfter) << c.name;
    if (c.rowAfter) {
      EXPECT_EQ(got.macro_desc, c.desc) << c.name;
    }
    EXPECT_EQ(Query("SELECT count(*) FROM t_key_macro_data WHERE key_code = 4"), c.rowAfter ? "1" : "0") << c.name;
  }
  EXPECT_EQ(Query("SELECT count(*) FROM t_key_macro_data"), "0");
}

// The trigger refuses only inserts whose macro_desc is 'boom'. The old row must come back
// unchanged in every column, so any removal of it has to be undone together with the failed
// insert.
TEST_F(ProfileDatabaseTest, SaveKeyAssignmentKeepsTheOldRowWhenTheInsertFails) {
  KeyAssignmentRow old = Key(1, 0x2C, 2, 5, L"old");
  old.layout_value = 3;
  old.layout_desc = L"space";
  old.macro_value2 = 8;
  old.macro_value3 = 9;
  ASSERT_GT(db_.SaveKeyAssignment(old), 0);
  {
    // The block closes this second connection before db_ writes again.
    SQLiteDB raw;
    ASSERT_TRUE(raw.Open(FilePath(), "", 0x10002));
    ASSERT_EQ(raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON t_key_macro_data WHEN NEW.macro_desc = 'boom' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              0);
  }
  // A refused insert yields 0, the same result as "nothing stored".
  EXPECT_EQ(db_.SaveKeyAssignment(Key(1, 0x2C, 3, 1, L"boom")), 0);
  KeyAssignmentRow got;
  ASSERT_TRUE(db_.GetKeyAssignment(1, 0, 0x2C, got));
  EXPECT_EQ(got.profile, 1);
  EXPECT_EQ(got.fn_layer, 0);
  EXPECT_EQ(got.key_code, 0x2C);
  EXPECT_EQ(got.layout_value, 3);
  EXPECT_EQ(got.layout_desc, L"space");
  EXPECT_EQ(got.macro_type, 2);
  EXPECT_EQ(got.macro_value, 5);
  EXPECT_EQ(got.macro_value2, 8);
  EXPECT_EQ(got.macro_value3, 9);
  EXPECT_EQ(got.macro_desc, L"old");
  // The connection is usable afterwards (no transaction left open).
  EXPECT_GT(db_.SaveKeyAssignment(Key(1, 0x2C, 3, 1, L"fine")), 0);
}

TEST_F(ProfileDatabaseTest, KeyListsAndActionData) {
  // Profile 1 layer 0 gets keys 0x04 and 0x05, profile 2 layer 0 gets 0x05, and profile 1 layer 1
  // gets 0x06; hence 2 rows for (1, 0) below.
  db_.SaveKeyAssignment(Key(1, 0x04, 2, 5));
  db_.SaveKeyAssignment(Key(1, 0x05, 3, 2, L"Macro"));
  db_.SaveKeyAssignment(Key(2, 0x05, 3, 2, L"Macro"));
  KeyAssignmentRow layer1 = Key(1, 0x06, 2, 5);
  layer1.fn_layer = 1;
  db_.SaveKeyAssignment(layer1);
  std::vector<KeyAssignmentRow> rows;
  EXPECT_EQ(db_.ListKeyAssignments(1, 0, rows), 2);
  EXPECT_TRUE(db_.RenameMacroInKeys(2, L"Renamed"));
  KeyAssignmentRow got;
  ASSERT_TRUE(db_.GetKeyAssignment(2, 0, 0x05, got));
  EXPECT_EQ(got.macro_desc, L"Renamed");
  // Clears both layers of profile 1, as the two zero counts show, and leaves profile 2's single
  // row.
  db_.DeleteProfileKeys(1);
  EXPECT_EQ(db_.ListKeyAssignments(1, 0, rows), 0);
  EXPECT_EQ(db_.ListKeyAssignments(1, 1, rows), 0);
  EXPECT_EQ(db_.ListKeyAssignments(2, 0, rows), 1);

  const int id = db_.AddOtherData(L"https://example.invalid/", L"param", 9);
  ASSERT_GT(id, 0);
  std::wstring desc = L"keep", param = L"keep";
  int type = -1;
  // An id with no row still returns true and leaves all three outputs untouched, unlike
  // GetProfileName, which clears its output.
  EXPECT_TRUE(db_.GetOtherData(id + 1, desc, param, type));
  EXPECT_EQ(desc, L"keep");
  EXPECT_EQ(param, L"keep");
  EXPECT_EQ(type, -1);
  EXPECT_TRUE(db_.GetOtherData(id, desc, param, type));
  EXPECT_EQ(desc, L"https://example.invalid/");
  EXPECT_EQ(param, L"param");
  EXPECT_EQ(type, 9);
}

TEST_F(ProfileDatabaseTest, LightModes) {
  EXPECT_EQ(db_.CountLightModes(1), 0);
  for (int mode = 1; mode <= 3; ++mode) {
    // Profile 1 gets modes 1 to 3, named "401" to "403", all with color_value 0xFFFFFF. Only mode
    // 3 gets config_func 0x100, which the list check at the end looks for in rows[2].
    LightModeRow row{0, 1, std::to_wstring(400 + mode), mode, 4, 2, 0, 1, 0, 0xFFFFFF, mode == 3 ? 0x100 : 3, 0, 0};
    EXPECT_GT(db_.AddLightMode(row), 0);
  }
  EXPECT_EQ(db_.CountLightModes(1), 3);
  EXPECT_EQ(db_.CountLightModes(2), 0);
  EXPECT_TRUE(db_.SetActiveLightMode(1, 2));
  EXPECT_EQ(db_.GetActiveLightMode(1), 2);

  // The first four fields and the last one (id 99, profile 7, name "999", mode 77, status 0) are
  // ignored by the update. Only the eight settings fields are written, here 1, 3, 5, 6, 7, 8, 9
  // and 10.
  LightModeRow change{99, 7, L"999", 77, 1, 3, 5, 6, 7, 8, 9, 10, 0};
  EXPECT_TRUE(db_.UpdateLightMode(1, 2, change));
  LightModeRow got;
  ASSERT_TRUE(db_.GetLightMode(1, 2, got));
  // Key, profile, name, mode and status stay; the settings change.
  EXPECT_EQ(got.profile, 1);
  EXPECT_EQ(got.name, L"402");
  EXPECT_EQ(got.mode, 2);
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ((std::vector<int>{got.brightness, got.speed, got.direction, got.colorful, got.colorindex,
                              got.color_value, got.config_func, got.reserved}),
            (std::vector<int>{1, 3, 5, 6, 7, 8, 9, 10}));
  // A mode the profile does not have yields false.
  EXPECT_FALSE(db_.GetLightMode(1, 9, got));

  std::vector<LightModeRow> rows;
  // The list comes back in mode order: rows[2] is mode 3 and rows[0] is mode 1.
  ASSERT_EQ(db_.ListLightModes(1, rows), 3);
  EXPECT_EQ(rows[2].config_func, 0x100);
  EXPECT_EQ(rows[0].color_value, 0xFFFFFF);
}

TEST_F(ProfileDatabaseTest, KeyLightSlots) {
  std::vector<KeyLightRow> slot;
  // One hundred rows, key codes 1 to 100, in slot 129; odd keys get 0xFFFF00 and even keys 0.
  for (int key = 1; key <= 100; ++key) slot.push_back({0, 1, 129, key, key % 2 ? 0xFFFF00 : 0});
  // AddKeyLights returns the number of rows it was given; the closed-object test shows it returns
  // that count even without a file.
  EXPECT_EQ(db_.AddKeyLights(slot), 100);
  EXPECT_EQ(db_.AddKeyLights({}), 0);
  std::vector<KeyLightRow> rows;
  ASSERT_EQ(db_.ListKeyLights(129, rows), 100);
  EXPECT_EQ(rows[0].key_code, 1);
  EXPECT_EQ(rows[0].key_rgb, 0xFFFF00);
  // Rows are kept per slot, so slot 128 stays empty.
  EXPECT_EQ(db_.ListKeyLights(128, rows), 0);
  EXPECT_TRUE(db_.DeleteKeyLights(129));
  EXPECT_EQ(db_.ListKeyLights(129, rows), 0);
}

TEST_F(ProfileDatabaseTest, MacrosAndEvents) {
  // A new macro starts with play_times 1, delay_type 1, delay_time 0 and link_count 0.
  const int id = db_.AddMacro(L"Macro 1");
  ASSERT_GT(id, 0);
  MacroRow macro;
  ASSERT_TRUE(db_.GetMacro(id, macro));
  EXPECT_EQ((std::vector<int>{macro.play_times, macro.delay_type, macro.delay_time, macro.link_count}),
            (std::vector<int>{1, 1, 0, 0}));
  macro.play_times = 5;
  macro.delay_type = 3;
  macro.delay_time = 40;
  // Writes only the playback fields; the name and link_count are left as they were.
  EXPECT_TRUE(db_.UpdateMacroPlayback(macro));
  int times = 0;
  EXPECT_TRUE(db_.GetMacroPlayTimes(id, times));
  EXPECT_EQ(times, 5);
  // A missing macro id yields false.
  EXPECT_FALSE(db_.GetMacroPlayTimes(id + 50, times));
  EXPECT_TRUE(db_.RenameMacro(id, L"Other"));
  std::vector<MacroRow> macros;
  ASSERT_EQ(db_.ListMacros(macros), 1);
  EXPECT_EQ(macros[0].name, L"Other");
  EXPECT_EQ(macros[0].delay_time, 40);

  // Stored out of order, read by record_index; type 1 rows are not key events.
  db_.AddMacroEvents({{0, id, 1, 3, L"d", 68, 0}, {0, id, 2, 1, L"b", 66, 10}, {0, id, 3, 2, L"c", 67, 20}});
  EXPECT_GT(db_.AddMacroEvent({0, id, 1, 0, L"a", 65, 5}), 0);
  std::vector<MacroEventRow> events;
  // The events are sorted by record_index, so a (0), b (1), c (2) and d (3) come back as "abcd"
  // whatever the insert order.
  ASSERT_EQ(db_.ListMacroEvents(id, events), 4);
  std::wstring order;
  for (const MacroEventRow& e : events) order += e.desc;
  EXPECT_EQ(order, L"abcd");
  EXPECT_EQ(events[1].value, 66);
  EXPECT_EQ(events[1].delay_time, 10);
  // Of the four events only b (type 2) and c (type 3) are counted; a and d have type 1.
  EXPECT_EQ(db_.CountMacroKeyEvents(id), 2);
  EXPECT_TRUE(db_.DeleteMacroEvents(id));
  EXPECT_EQ(db_.CountMacroKeyEvents(id), 0);
}

TEST_F(ProfileDatabaseTest, DeleteMacroRemovesItsEventsAndKeysInEveryProfile) {
  const int id = db_.AddMacro(L"Shared");
  const int other = db_.AddMacro(L"Other");
  db_.AddMacroEvents({{0, id, 2, 0, L"a", 65, 0}, {0, other, 2, 0, L"b", 66, 0}});
  db_.SaveKeyAssignment(Key(1, 0x04, 3, id));
  db_.SaveKeyAssignment(Key(2, 0x05, 3, id));
  db_.SaveKeyAssignment(Key(2, 0x06, 3, other));
  db_.SaveKeyAssignment(Key(2, 0x07, 2, id));  // a key code equal to the id, not a macro

  // The key rows with macro_type 3 and value id are expected to go in both profiles. Key 0x06
  // points at the other macro and key 0x07 has type 2, so both survive, as do the other macro's
  // events.
  EXPECT_TRUE(db_.DeleteMacro(id));
  KeyAssignmentRow got;
  EXPECT_FALSE(db_.GetKeyAssignment(1, 0, 0x04, got));
  EXPECT_FALSE(db_.GetKeyAssignment(2, 0, 0x05, got));
  EXPECT_TRUE(db_.GetKeyAssignment(2, 0, 0x06, got));
  EXPECT_TRUE(db_.GetKeyAssignment(2, 0, 0x07, got));
  std::vector<MacroEventRow> events;
  EXPECT_EQ(db_.ListMacroEvents(id, events), 0);
  EXPECT_EQ(db_.ListMacroEvents(other, events), 1);
  MacroRow macro;
  EXPECT_FALSE(db_.GetMacro(id, macro));
}

TEST_F(ProfileDatabaseTest, FactoryResetRebuildsAnEmptyFile) {
  db_.AddProfile(L"A", L"");
  // The file must be closed before it is deleted; IsOpenFlag confirms that.
  db_.CloseDatabase();
  EXPECT_FALSE(db_.IsOpenFlag());
  db_.DeleteDatabaseFile(folder_.WidePath(), kModel);
  // With WAL journaling the main file and both side files must all be gone, or the reopen could
  // pick up old pages.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    EXPECT_FALSE(std::filesystem::exists(FilePath() + suffix)) << suffix;
  }
  // Reopening after the delete builds a new empty schema.
  ASSERT_TRUE(db_.OpenDatabase(folder_.WidePath(), kModel));
  std::vector<ProfileRow> rows;
  EXPECT_EQ(db_.ListProfiles(rows), 0);
}

TEST_F(ProfileDatabaseTest, ReopeningAnExistingFileKeepsItsData) {
  db_.AddProfile(L"Kept", L"");
  EXPECT_TRUE(db_.OpenDatabase(folder_.WidePath(), kModel));  // keeps the connection
  db_.CloseDatabase();
  // A separate instance sees the row only if it was written to the file, not just held by db_.
  ProfileDatabase second;
  ASSERT_TRUE(second.OpenDatabase(folder_.WidePath(), kModel));
  std::wstring name;
  EXPECT_TRUE(second.GetProfileName(1, name));
  EXPECT_EQ(name, L"Kept");
}

// A disk fault or a half-copied backup: the user's data is kept aside under a
// name that says so, and the program gets a fresh database to work with.
TEST(ProfileDatabaseDamaged, AJunkOrTruncatedFileIsKeptAsideAndAFreshOneMade) {
  struct Case {
    const char* what;
    bool truncated;  // else random bytes
  };
  // Two kinds of damage, each in its own scratch folder, so the cases cannot see each other's
  // files.
  for (const Case& c : {Case{"random bytes", false}, Case{"a real database cut in half", true}}) {
    SCOPED_TRACE(c.what);
    DataTestFolder folder;
    folder.MakeDbFolder();
    const std::string path = korinui::WideToUtf8(ProfileDatabase::DatabasePath(folder.WidePath(), kModel));
    std::string bytes;
    if (c.truncated) {
      {
        ProfileDatabase full;
        ASSERT_TRUE(full.OpenDatabase(folder.WidePath(), kModel));
        // 400 profiles with names of about 210 characters push the file past 64 KiB, so halving it
        // cuts through real pages.
        for (int i = 0; i < 400; ++i) full.AddProfile(L"profile " + std::wstring(200, L'x') + std::to_wstring(i), L"");
      }  // closed: everything is in the main file
      const auto size = std::filesystem::file_size(path);
      ASSERT_GT(size, 64u * 1024u);
      // The file is cut to half its size in place.
      std::filesystem::resize_file(path, size / 2);
    } else {
      // A fixed seed makes the 32 KiB of junk identical on every run.
      std::srand(7);
      for (int i = 0; i < 32 * 1024; ++i) bytes.push_back(static_cast<char>(std::rand()));
      std::ofstream(path, std::ios::binary) << bytes;
    }
    std::ifstream in(path, std::ios::binary);
    // The damaged bytes are captured before opening, so the later comparison proves the set-aside
    // copy matches them byte for byte.
    const std::string damaged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    ProfileDatabase db;
    ASSERT_TRUE(db.OpenDatabase(folder.WidePath(), kModel));
    const std::string aside = db.SetAsidePath();
    ASSERT_FALSE(aside.empty());
    // rfind with start position 0 is a prefix test: the set-aside name must begin with the
    // database path followed by ".damaged-".
    EXPECT_EQ(aside.rfind(path + ".damaged-", 0), 0u) << aside;
    std::ifstream kept(aside, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), damaged);
    // The fresh file works and is not set aside again.
    EXPECT_GT(db.AddProfile(L"new", L""), 0);
    std::vector<ProfileRow> rows;
    EXPECT_EQ(db.ListProfiles(rows), 1);
    db.CloseDatabase();
    ASSERT_TRUE(db.OpenDatabase(folder.WidePath(), kModel));
    // SetAsidePath reports only what this open set aside; a healthy reopen leaves it empty, and
    // the one new profile is still there.
    EXPECT_TRUE(db.SetAsidePath().empty());
    EXPECT_EQ(db.ListProfiles(rows), 1);
  }
}

TEST_F(ProfileDatabaseTest, AHealthyFileIsNeverSetAside) {
  db_.AddProfile(L"Kept", L"");
  db_.CloseDatabase();
  ASSERT_TRUE(db_.OpenDatabase(folder_.WidePath(), kModel));
  EXPECT_TRUE(db_.SetAsidePath().empty());
  std::vector<ProfileRow> rows;
  EXPECT_EQ(db_.ListProfiles(rows), 1);
}

TEST(ProfileDatabaseClosed, MissingDbFolderGivesEmptyResults) {
  DataTestFolder folder;  // no db subfolder
  ProfileDatabase db;
  // Without the db subfolder the open fails. Every call after it then gives its empty result: 0,
  // false or an empty list.
  EXPECT_FALSE(db.OpenDatabase(folder.WidePath(), kModel));
  EXPECT_FALSE(db.IsOpenFlag());
  std::vector<ProfileRow> profiles;
  std::vector<KeyAssignmentRow> keys;
  std::vector<MacroRow> macros;
  std::wstring name;
  EXPECT_EQ(db.ListProfiles(profiles), 0);
  EXPECT_EQ(db.AddProfile(L"A", L""), 0);
  EXPECT_FALSE(db.RenameProfile(1, L"B"));
  EXPECT_FALSE(db.GetProfileName(1, name));
  EXPECT_FALSE(db.SetActiveProfile(1));
  EXPECT_EQ(db.GetActiveProfile(), 0);
  EXPECT_EQ(db.SaveKeyAssignment(Key(1, 4, 2, 5)), 0);
  EXPECT_EQ(db.ListKeyAssignments(1, 0, keys), 0);
  EXPECT_EQ(db.AddMacro(L"M"), 0);
  EXPECT_EQ(db.ListMacros(macros), 0);
  EXPECT_EQ(db.CountLightModes(1), 0);
  EXPECT_EQ(db.GetActiveLightMode(1), 0);
  EXPECT_EQ(db.AddKeyLights({{0, 1, 128, 4, 1}}), 1);  // counts what it was given
  // These calls return nothing; here they only have to run on a closed object without failing the
  // test.
  db.AddMacroEvents({{0, 1, 2, 0, L"a", 65, 0}});
  db.WriteDefaultConfig();
  EXPECT_FALSE(db.DeleteMacro(1));
}

TEST(ProfileDatabaseSingleton, IsOneInstance) {
  EXPECT_EQ(&ProfileDatabase::Instance(), &ProfileDatabase::Instance());
}

TEST_F(ProfileDatabaseTest, TwoThreadsWritingAtOnce) {
  // The user-interface thread edits keys and profiles while the worker stores
  // macros; every operation is whole, so nothing is lost or interleaved.
  constexpr int kRounds = 150;
  const int macro = db_.AddMacro(L"Worker");
  for (const wchar_t* name : {L"One", L"Two", L"Three"}) ASSERT_GT(db_.AddProfile(name, L""), 0);
  std::thread keys([&] {
    for (int i = 0; i < kRounds; ++i) {
      // Key codes cycle through 0x04 to 0x0D, ten distinct keys, and each save replaces that key's
      // row; so the final count is 10 and a reader never sees more.
      db_.SaveKeyAssignment(Key(1, 4 + i % 10, 2, 1 + i));
      // The active profile cycles 1, 2, 3 while the other thread reads and writes.
      db_.SetActiveProfile(1 + i % 3);
    }
  });
  std::thread worker([&] {
    for (int i = 0; i < kRounds; ++i) {
      // Each round adds one type 2 and one type 3 event, and both count as key events: 2 × 150 =
      // 300 at the end.
      db_.AddMacroEvents({{0, macro, 2, 2 * i, L"down", 65, 1}, {0, macro, 3, 2 * i + 1, L"up", 65, 1}});
      std::vector<KeyAssignmentRow> rows;
      db_.ListKeyAssignments(1, 0, rows);
      EXPECT_LE(rows.size(), 10u);
    }
  });
  keys.join();
  worker.join();
  std::vector<KeyAssignmentRow> rows;
  EXPECT_EQ(db_.ListKeyAssignments(1, 0, rows), 10);
  EXPECT_EQ(db_.CountMacroKeyEvents(macro), 2 * kRounds);
  // Switching the active profile is whole too: one profile is active, the last one set.
  EXPECT_EQ(Query("SELECT count(*) FROM t_profile_data WHERE status = 1"), "1");
  // The last round has i = 149; 149 % 3 is 2, so profile 3 is expected to be active.
  EXPECT_EQ(db_.GetActiveProfile(), 1 + (kRounds - 1) % 3);
}

TEST_F(ProfileDatabaseTest, ReplacingMacroStepsIsAllOrNothing) {
  const int id = db_.AddMacro(L"Steps");
  const int other = db_.AddMacro(L"Other");
  db_.AddMacroEvents({{0, id, 2, 0, L"a", 65, 0}, {0, other, 2, 0, L"b", 66, 0}});
  // Rows keep the order given and belong to the macro named, whatever they say.
  ASSERT_TRUE(db_.ReplaceMacroEvents(id, {{0, other, 2, 0, L"x", 88, 30}, {0, other, 3, 1, L"x", 88, 0}}));
  std::vector<MacroEventRow> events;
  ASSERT_EQ(db_.ListMacroEvents(id, events), 2);
  EXPECT_EQ(events[0].desc + events[1].desc, L"xx");
  EXPECT_EQ(events[0].delay_time, 30);
  EXPECT_EQ(db_.ListMacroEvents(other, events), 1);

  // An insert that fails keeps the old steps.
  ASSERT_EQ(db_.Exec("CREATE TRIGGER refuse BEFORE INSERT ON t_macrorecord WHEN NEW.value = 999 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
            0);
  // The first new row (value 89) would be inserted before the second (value 999) is refused. The
  // old "x" rows must remain and "y" must not, so removal and inserts are undone together.
  EXPECT_FALSE(db_.ReplaceMacroEvents(id, {{0, id, 2, 0, L"y", 89, 0}, {0, id, 2, 1, L"z", 999, 0}}));
  ASSERT_EQ(db_.ListMacroEvents(id, events), 2);
  EXPECT_EQ(events[0].desc, L"x");
}
