/*
 * Tests ExportProfile and ImportProfile, which move one profile's layer-0 key assignments, and the
 * macros those keys run, between ProfileDatabase instances through an XML file. ExchangeDb gives
 * each side its own scratch folder and database. ExchangeTest seeds a "Home" profile and offers
 * helpers to add an assigned macro and to export it. The tests compare exported bytes with a
 * fixture and with literal text, and check how imports reuse or recreate macros. They also check
 * which keys are refused, how the profile name comes from the file name, and how bad,
 * foreign-encoded, huge or missing files are reported through ProfileImport.
 */
#include "app/data/ProfileExchange.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "app/data/ProfileDatabase.h"
#include "korinui/TextCodec.h"

namespace {

const std::wstring kModel = L"ORVA 100_V4";
// These five characters are the ones XML escapes, so every text that carries them must survive
// escaping on export and unescaping on import.
const std::wstring kSpecial = L"<&>'\"";

// Returns the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Binary mode keeps "\r\n" and arbitrary byte sequences exactly as given.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A profile database of its own in a scratch folder.
class ExchangeDb {
 public:
  // A constructor cannot fail a test, so the open result is kept in ok_ for tests to ASSERT on.
  ExchangeDb() {
    folder_.MakeDbFolder();
    ok_ = db_.OpenDatabase(folder_.WidePath(), kModel);
  }
  bool ok() const { return ok_; }
  ProfileDatabase& db() { return db_; }
  std::wstring File(const std::string& name) const { return korinui::Utf8ToWide(folder_.Path() + name); }
  // Imports a file holding `bytes`.
  bool ImportBytes(const std::string& bytes, ProfileImport& result) {
    // Every call overwrites the same "import.xml", so each call imports only the bytes just given.
    const std::wstring path = File("import.xml");
    WriteBytes(korinui::WideToUtf8(path), bytes);
    return ImportProfile(db_, path, result);
  }
  int Macros() {
    std::vector<MacroRow> rows;
    return db_.ListMacros(rows);
  }
  int Profiles() {
    std::vector<ProfileRow> rows;
    return db_.ListProfiles(rows);
  }

 private:
  DataTestFolder folder_;
  ProfileDatabase db_;
  bool ok_ = false;
};

class ExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.ok());
    profile_ = home_.db().AddProfile(L"Home", L"");
    ASSERT_GT(profile_, 0);
  }
  // A macro with two events, assigned to `keys`.
  int AddAssignedMacro(const std::wstring& name, std::initializer_list<int> keys) {
    // Fields in order: id 0, play_times 2, delay_type 3, delay_time 15, link_count 0, then the
    // name; the round-trip test expects {2, 3, 15, 0} back.
    MacroRow macro{0, 2, 3, 15, 0, name};
    const int id = home_.db().AddMacroWithSettings(macro);
    // Two events, type 2 at record index 0 and type 3 at index 1, both with value 65, delays 10
    // and 0.
    home_.db().AddMacroEvents({{0, id, 2, 0, name + L" down", 65, 10}, {0, id, 3, 1, name + L" up", 65, 0}});
    // Each listed key runs the macro: macro_type 3 with the macro id as its value.
    for (int key : keys) home_.db().SaveKeyAssignment(Key(profile_, key, 3, id, name));
    return id;
  }
  std::wstring Export(const char* fileName) {
    const std::wstring path = home_.File(fileName);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(ExportProfile(home_.db(), profile_, L"Home", path));
    return path;
  }

  ExchangeDb home_;
  int profile_ = 0;
};

}  // namespace

TEST_F(ExchangeTest, ExportWritesTheExactBytes) {
  ExchangeDb db;
  ASSERT_TRUE(db.ok());
  const int profile = db.db().AddProfile(L"unused", L"");
  // The first macro in a fresh database gets id 1, which the events on the next line rely on.
  ASSERT_EQ(db.db().AddMacroWithSettings({0, 2, 3, 15, 0, L"Run \"fast\""}), 1);
  db.db().AddMacroEvents({{0, 1, 2, 0, L"<", 65, 10}, {0, 1, 3, 1, L">", 65, 0}});
  db.db().SaveKeyAssignment(Key(profile, 4, 2, 5, L"A&B"));
  KeyAssignmentRow second = Key(profile, 5, 3, 1, L"Macro 'x'");
  second.layout_value = 7;
  second.layout_desc = L"five";
  second.macro_value3 = -2;
  db.db().SaveKeyAssignment(second);
  KeyAssignmentRow otherLayer = Key(profile, 6, 2, 5, L"layer 1");
  otherLayer.fn_layer = 1;  // only layer 0 is exported
  db.db().SaveKeyAssignment(otherLayer);

  const std::wstring path = db.File("golden.xml");
  // The name written comes from this argument, not from the stored "unused", and it carries
  // characters that must be escaped and encoded.
  ASSERT_TRUE(ExportProfile(db.db(), profile, L"Game <1> \u00fc", path));
  EXPECT_EQ(ReadBytes(korinui::WideToUtf8(path)),
            ReadBytes(std::string(KEYSTREL_TEST_FIXTURES) + "/data/exchange/golden_profile.xml"));
}

TEST_F(ExchangeTest, EmptyProfileExportsAnEmptyKeyList) {
  const std::wstring path = Export("empty.xml");
  // An empty profile still yields the declaration, profileinfo and a self-closing keyitems, with
  // CRLF line ends and no macro elements.
  EXPECT_EQ(ReadBytes(korinui::WideToUtf8(path)),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile>\r\n<profileinfo name=\"Home\"/>\r\n"
            "<keyitems/>\r\n</profile>\r\n");
}

TEST_F(ExchangeTest, FailedSaveIsReported) {
  // A target in a folder that does not exist makes ExportProfile return false.
  EXPECT_FALSE(ExportProfile(home_.db(), profile_, L"Home", home_.File("missing-folder/p.xml")));
}

TEST_F(ExchangeTest, RoundTripKeepsSpecialCharactersInEveryText) {
  const std::wstring text = L"t" + kSpecial + L"\u4e2d";
  const int macro = AddAssignedMacro(L"m" + kSpecial, {});
  KeyAssignmentRow row = Key(profile_, 0x2C, 3, macro, text);
  row.layout_value = 12;
  row.layout_desc = L"l" + kSpecial;
  row.macro_value2 = 4;
  row.macro_value3 = 6;
  home_.db().SaveKeyAssignment(row);
  // This key has macro_type 9 and a URL description; import does not bring it over (see the note
  // below).
  home_.db().SaveKeyAssignment(Key(profile_, 0x04, 9, 3, L"https://a.invalid/?x=1&y=<2>"));
  const std::wstring path = home_.File("Round.xml");
  ASSERT_TRUE(ExportProfile(home_.db(), profile_, L"n" + kSpecial, path));

  ExchangeDb away;
  ASSERT_TRUE(away.ok());
  ProfileImport result;
  ASSERT_TRUE(ImportProfile(away.db(), path, result));
  ASSERT_TRUE(result.profileFound);
  // The imported name comes from the file name "Round.xml", not from the profileinfo name written
  // above.
  EXPECT_EQ(result.name, L"Round");
  ASSERT_EQ(result.macros.size(), 1u);
  EXPECT_EQ(result.macros[0].name, L"m" + kSpecial);

  std::vector<KeyAssignmentRow> keys;
  // The web-page key stays behind: its action lives in the exporting computer's table.
  ASSERT_EQ(away.db().ListKeyAssignments(result.profile, 0, keys), 1);
  EXPECT_EQ(result.skippedActions, 1);
  const KeyAssignmentRow& got = keys[0];
  EXPECT_EQ(got.layout_value, 12);
  EXPECT_EQ(got.layout_desc, L"l" + kSpecial);
  EXPECT_EQ(got.macro_type, 3);
  // The key's macro_value is rewritten to the id the macro received in this database.
  EXPECT_EQ(got.macro_value, result.macros[0].macro_id);
  EXPECT_EQ(got.macro_value2, 4);
  EXPECT_EQ(got.macro_value3, 6);
  EXPECT_EQ(got.macro_desc, text);

  MacroRow imported;
  ASSERT_TRUE(away.db().GetMacro(result.macros[0].macro_id, imported));
  EXPECT_EQ((std::vector<int>{imported.play_times, imported.delay_type, imported.delay_time, imported.link_count}),
            (std::vector<int>{2, 3, 15, 0}));
  std::vector<MacroEventRow> events;
  ASSERT_EQ(away.db().ListMacroEvents(imported.macro_id, events), 2);
  EXPECT_EQ(events[0].desc, L"m" + kSpecial + L" down");
  EXPECT_EQ((std::vector<int>{events[0].type, events[0].record_index, events[0].value, events[0].delay_time}),
            (std::vector<int>{2, 0, 65, 10}));
  EXPECT_EQ(events[1].record_index, 1);
  EXPECT_EQ(events[1].type, 3);
}

TEST_F(ExchangeTest, ImportOnTheExportingComputerReusesItsMacros) {
  const int macro = AddAssignedMacro(L"Combo", {0x04});
  const std::wstring path = Export("Home.xml");
  ProfileImport result;
  // The same database already holds a macro with this name, so no macro is created: result.macros
  // lists only new ones, and the key keeps pointing at the original id.
  ASSERT_TRUE(ImportProfile(home_.db(), path, result));
  EXPECT_TRUE(result.macros.empty());
  EXPECT_EQ(home_.Macros(), 1);
  KeyAssignmentRow key;
  ASSERT_TRUE(home_.db().GetKeyAssignment(result.profile, 0, 0x04, key));
  EXPECT_EQ(key.macro_value, macro);
}

TEST_F(ExchangeTest, MacroRenamedSinceTheExportIsCreatedAgain) {
  const int macro = AddAssignedMacro(L"Combo", {0x04});
  const std::wstring path = Export("Home.xml");
  home_.db().RenameMacro(macro, L"combo");  // the match is case-sensitive
  ProfileImport result;
  ASSERT_TRUE(ImportProfile(home_.db(), path, result));
  ASSERT_EQ(result.macros.size(), 1u);
  // The lowercase rename means no name matches, so the import creates a second macro, and the key
  // follows the new copy.
  EXPECT_NE(result.macros[0].macro_id, macro);
  KeyAssignmentRow key;
  ASSERT_TRUE(home_.db().GetKeyAssignment(result.profile, 0, 0x04, key));
  EXPECT_EQ(key.macro_value, result.macros[0].macro_id);
}

TEST_F(ExchangeTest, SharedMacroIsWrittenTwiceAndBothKeysFollowTheSecondCopy) {
  AddAssignedMacro(L"Shared", {0x04, 0x05});
  const std::wstring path = Export("Shared.xml");
  const std::string bytes = ReadBytes(korinui::WideToUtf8(path));
  // The macro is written once per key that uses it, so the first and last "<macroinfo" positions
  // differ.
  EXPECT_NE(bytes.find("<macroinfo"), bytes.rfind("<macroinfo"));

  ExchangeDb away;
  ASSERT_TRUE(away.ok());
  // One macro already here shifts the new ids, so an import that kept the file's macro ids would
  // point at the wrong rows.
  away.db().AddMacro(L"Already here");  // file numbers no longer match here
  ProfileImport result;
  ASSERT_TRUE(ImportProfile(away.db(), path, result));
  ASSERT_EQ(result.macros.size(), 2u);
  // 1 existing + 2 created = 3.
  EXPECT_EQ(away.Macros(), 3);
  for (int keyCode : {0x04, 0x05}) {
    KeyAssignmentRow key;
    ASSERT_TRUE(away.db().GetKeyAssignment(result.profile, 0, keyCode, key));
    // Both keys end on the second created copy, result.macros[1]; the first copy is left with no
    // key.
    EXPECT_EQ(key.macro_value, result.macros[1].macro_id) << keyCode;
  }
}

TEST_F(ExchangeTest, ProfileNameComesFromTheFileName) {
  const std::wstring path = Export("Home.xml");
  const std::string source = ReadBytes(korinui::WideToUtf8(path));
  struct Case {
    const char* file;
    std::wstring name;
  };
  // The name is the file name up to its first dot, or the whole name when there is none; the UTF-8
  // bytes in the last case must decode to ü.
  const Case cases[] = {
      {"Work.old.xml", L"Work"},
      {"Work", L"Work"},  // no dot: the whole name, never an empty one
      {"Spiel \xC3\xBC.xml", L"Spiel \u00fc"},
  };
  for (const Case& c : cases) {
    // The same exported bytes go under each file name, so only the name differs between cases.
    WriteBytes(korinui::WideToUtf8(home_.File(c.file)), source);
    ProfileImport result;
    ASSERT_TRUE(ImportProfile(home_.db(), home_.File(c.file), result)) << c.file;
    EXPECT_EQ(result.name, c.name) << c.file;
    std::wstring stored;
    ASSERT_TRUE(home_.db().GetProfileName(result.profile, stored));
    EXPECT_EQ(stored, c.name);
  }
}

TEST_F(ExchangeTest, MissingElementsImportWhatIsThere) {
  struct Case {
    const char* name;
    std::string text;
    int keys;
    int events;  // of the one imported macro, -1 for no macro
  };
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile>\r\n<profileinfo name=\"x\"/>\r\n";
  // Left open on purpose: each case closes it with "/>", giving a macro with file id 7 and no
  // events.
  const std::string macroStart = "<macroinfo name=\"M\" macro_id=\"7\" times=\"1\" type=\"1\" delaytime=\"0\"";
  // The no-keyitems case imports the macro alone. In the no-macroitems case the key's value 7
  // matches the macro's file id and is rewritten. The third case has no declaration and no
  // profileinfo. In the last case both items read missing attributes as 0: one key has both values
  // 0 and the other has key code 0, so neither is stored.
  const Case cases[] = {
      {"no keyitems", head + macroStart + "/>\r\n</profile>\r\n", 0, 0},
      {"no macroitems", head + "<keyitems>\r\n<item key_code=\"4\" macro_type=\"3\" macro_value=\"7\"/>\r\n</keyitems>\r\n" +
                            macroStart + "/>\r\n</profile>\r\n",
       1, 0},
      {"keyitems before profileinfo are still found",
       "<profile>\r\n<keyitems>\r\n<item key_code=\"4\" macro_type=\"2\" macro_value=\"9\"/>\r\n</keyitems>\r\n</profile>", 1,
       -1},
      {"attributes missing read as 0", head + "<keyitems>\r\n<item key_code=\"4\"/>\r\n<item macro_value=\"5\"/>\r\n</keyitems>\r\n</profile>", 0, -1},
  };
  for (const Case& c : cases) {
    ExchangeDb db;
    ASSERT_TRUE(db.ok());
    ProfileImport result;
    ASSERT_TRUE(db.ImportBytes(c.text, result)) << c.name;
    EXPECT_TRUE(result.profileFound) << c.name;
    // A profile is created even when no key ends up in it.
    EXPECT_GT(result.profile, 0) << c.name;
    std::vector<KeyAssignmentRow> keys;
    EXPECT_EQ(db.db().ListKeyAssignments(result.profile, 0, keys), c.keys) << c.name;
    if (c.events < 0) {
      EXPECT_TRUE(result.macros.empty()) << c.name;
    } else {
      ASSERT_EQ(result.macros.size(), 1u) << c.name;
      std::vector<MacroEventRow> events;
      EXPECT_EQ(db.db().ListMacroEvents(result.macros[0].macro_id, events), c.events) << c.name;
      if (c.keys > 0) {
        // The key now points at the macro's new id, not at the 7 from the file.
        EXPECT_EQ(keys[0].macro_value, result.macros[0].macro_id) << c.name;
      }
    }
  }
}

TEST_F(ExchangeTest, KeysThatWouldRunSomethingOfThisComputerAreNotImported) {
  ExchangeDb db;
  ASSERT_TRUE(db.ok());
  // This computer has a program action 1 and a macro 7 the file does not define.
  ASSERT_EQ(db.db().AddOtherData(L"", L"/usr/bin/local-tool", 8), 1);
  const int local = db.db().AddMacro(L"Local");
  ASSERT_GT(local, 0);
  // Keys 4 and 5 are counted in skippedActions. Key 6 names a macro that exists only here, not in
  // the file, so it counts in skippedMacros. Only key 7 is stored.
  const std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile>\r\n<profileinfo name=\"x\"/>\r\n"
                           "<keyitems>\r\n"
                           "<item key_code=\"4\" macro_type=\"8\" macro_value=\"1\"/>\r\n"
                           "<item key_code=\"5\" macro_type=\"11\" macro_value=\"1\"/>\r\n"
                           "<item key_code=\"6\" macro_type=\"3\" macro_value=\"" + std::to_string(local) + "\"/>\r\n"
                           "<item key_code=\"7\" macro_type=\"2\" macro_value=\"9\"/>\r\n"
                           "</keyitems>\r\n</profile>\r\n";
  ProfileImport result;
  ASSERT_TRUE(db.ImportBytes(file, result));
  std::vector<KeyAssignmentRow> keys;
  ASSERT_EQ(db.db().ListKeyAssignments(result.profile, 0, keys), 1);
  EXPECT_EQ(keys[0].key_code, 7);
  EXPECT_EQ(result.skippedActions, 2);
  EXPECT_EQ(result.skippedMacros, 1);
}

TEST_F(ExchangeTest, FilesThatAreNotProfilesImportNothing) {
  // Exports an empty profile, then one with a macro; the halved copy of the second is the
  // truncated case.
  const std::string good = ReadBytes(korinui::WideToUtf8(Export("good.xml")));
  AddAssignedMacro(L"M", {4});
  const std::string withMacro = ReadBytes(korinui::WideToUtf8(Export("macro.xml")));
  std::string deep = "<profile>";
  // 100000 nested elements that are never closed.
  for (int i = 0; i < 100000; ++i) deep += "<macroinfo name=\"d\">";
  using F = ProfileImport::Failure;
  struct Case {
    const char* name;
    std::string bytes;
    F failure;
  };
  // Files that do not parse, or do not parse to a single profile root, report NotProfile; text
  // that cannot be decoded reports Unreadable.
  const Case cases[] = {
      {"empty file", "", F::NotProfile},
      {"other root", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>\r\n<macroinfo name=\"x\"/>\r\n</macro>\r\n",
       F::NotProfile},
      {"not XML", "profile macroinfo keyitems", F::NotProfile},
      {"truncated", withMacro.substr(0, withMacro.size() / 2), F::NotProfile},
      {"two roots", good + good, F::NotProfile},
      {"invalid UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile>\r\n<profileinfo name=\"\xC0\xAF\xFF\"/>\r\n"
                        "<keyitems/>\r\n</profile>\r\n", F::Unreadable},
      {"undeclared, not UTF-8", "<profile>\r\n<profileinfo name=\"\xC0\xAF\xFF\"/>\r\n</profile>\r\n", F::Unreadable},
      {"bytes GBK lacks", "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<profile>\r\n<profileinfo name=\"\x81\x20\"/>\r\n"
                          "<keyitems/>\r\n</profile>\r\n", F::Unreadable},
      {"deeply nested", deep, F::NotProfile},
  };
  for (const Case& c : cases) {
    ExchangeDb db;
    ASSERT_TRUE(db.ok());
    ProfileImport result;
    // Import still returns true; the failure is reported only through profileFound and failure.
    EXPECT_TRUE(db.ImportBytes(c.bytes, result)) << c.name;
    EXPECT_FALSE(result.profileFound) << c.name;
    EXPECT_EQ(result.failure, c.failure) << c.name;
    // No profile or macro is left behind, so a bad file changes nothing.
    EXPECT_EQ(db.Profiles(), 0) << c.name;
    EXPECT_EQ(db.Macros(), 0) << c.name;
  }
}

TEST_F(ExchangeTest, FilesInAnotherDeclaredEncodingImportWhenTheyDecode) {
  struct Case {
    const char* encoding;
    std::string descBytes;
    std::wstring desc;
  };
  const Case cases[] = {
      {"GBK", "\xD6\xD0\xCE\xC4", L"\u4E2D\u6587"},        // 中文
      {"ISO-8859-1", "caf\xE9 & \xFC", L"caf\u00E9 & \u00FC"},  // the & is escaped below
  };
  for (const Case& c : cases) {
    ExchangeDb db;
    ASSERT_TRUE(db.ok());
    std::string desc = c.descBytes;
    // Only the first '&' is escaped; each case's bytes hold at most one.
    if (const size_t amp = desc.find('&'); amp != std::string::npos) desc.replace(amp, 1, "&amp;");
    const std::string file = std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding +
                             "\"?>\r\n<profile>\r\n<profileinfo name=\"x\"/>\r\n<keyitems>\r\n"
                             "<item fn_layer=\"0\" key_code=\"4\" layout_value=\"4\" layout_desc=\"" + desc +
                             "\" macro_type=\"2\" macro_value=\"5\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"B\"/>\r\n"
                             "</keyitems>\r\n</profile>\r\n";
    ProfileImport result;
    EXPECT_TRUE(db.ImportBytes(file, result)) << c.encoding;
    ASSERT_TRUE(result.profileFound) << c.encoding;
    EXPECT_EQ(result.failure, ProfileImport::Failure::None);
    std::vector<KeyAssignmentRow> rows;
    db.db().ListKeyAssignments(result.profile, 0, rows);
    ASSERT_EQ(rows.size(), 1u) << c.encoding;
    EXPECT_EQ(rows[0].layout_desc, c.desc) << c.encoding;
  }
}

TEST_F(ExchangeTest, HugeFileIsNotRead) {
  const std::string path = korinui::WideToUtf8(home_.File("huge.xml"));
  WriteBytes(path, "<profile>");
  // The file starts with "<profile>" but is 64 MiB long; import must refuse it as TooLarge before
  // parsing and leave Home as the only profile.
  std::filesystem::resize_file(path, 64u * 1024 * 1024);  // sparse: cheap to make
  ProfileImport result;
  EXPECT_TRUE(ImportProfile(home_.db(), home_.File("huge.xml"), result));
  EXPECT_FALSE(result.profileFound);
  EXPECT_EQ(result.failure, ProfileImport::Failure::TooLarge);
  EXPECT_EQ(home_.Profiles(), 1);
}

TEST_F(ExchangeTest, MissingFileIsReported) {
  ProfileImport result;
  // A file that cannot be read makes ImportProfile return false, unlike a file that was read but
  // is not a profile.
  EXPECT_FALSE(ImportProfile(home_.db(), home_.File("nothing.xml"), result));
  EXPECT_FALSE(ImportProfile(home_.db(), home_.File(""), result));  // the folder itself
  EXPECT_FALSE(result.profileFound);
}
