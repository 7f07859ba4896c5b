// The key profile list's logic through an in-memory view: defaults of a new
// keyboard, add, delete, rename, reset and picking the current profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FeatureTestSupport.h"
#include "app/data/LanguageId.h"
#include "app/features/NameRules.h"
#include "app/features/profiles/ProfileListFeature.h"

namespace {

// Keeps the list and selection in memory and records every dialog, so tests can check both the
// list and what the user was asked.
class FakeProfileView final : public ProfileListView {
 public:
  // A new list clears the selection to 0, meaning none, as a fresh control would.
  void SetProfiles(const std::vector<ProfileItem>& list) override {
    items = list;
    selected = 0;
  }
  // An id that is not in the list, or 0, leaves nothing selected. Pick(0) relies on this.
  void SelectProfile(int profile) override {
    selected = 0;
    for (const auto& i : items)
      if (i.profile == profile) selected = profile;
  }
  int SelectedProfile() const override { return selected; }
  std::vector<ProfileItem> Profiles() const override { return items; }
  // Edits the entry text in place, as the list's inline editor does before Renamed is called.
  void SetProfileText(int profile, const std::wstring& text) override {
    for (auto& i : items)
      if (i.profile == profile) i.text = text;
  }
  void StartRename() override { ++renames; }
  void EnableKeyboard(bool on) override { keyboard = on; }
  void ShowMessage(int title, int message) override { messages.push_back({title, message}); }
  // Records the question like ShowMessage, so tests see both plain messages and confirmations in
  // one sequence.
  bool Confirm(int title, int message) override {
    messages.push_back({title, message});
    return confirm;
  }
  void ShowMessageText(int title, const std::wstring& message) override { texts.push_back({title, message}); }
  // Every call is logged as (save, suggested name), whether or not the user cancels.
  std::optional<ChosenFile> ChooseFile(bool save, const std::wstring& suggested) override {
    asked.push_back({save, suggested});
    if (!chosen) return std::nullopt;
    return ChosenFile{*chosen, chooserAsks};
  }
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    for (const auto& i : items) names.push_back(i.text);
    return names;
  }

  std::vector<ProfileItem> items;
  int selected = 0;
  int renames = 0;
  bool keyboard = true;
  bool confirm = true;
  std::vector<std::pair<int, int>> messages;
  std::vector<std::pair<int, std::wstring>> texts;
  std::vector<std::pair<bool, std::wstring>> asked;
  std::optional<std::wstring> chosen;  // the dialog's answer; nullopt = cancelled
  bool chooserAsks = false;            // the dialog asked before replacing `chosen` (the desktop's does)
};

// Members are built in declaration order: `keys_` needs `opener_` and `paster_`, and `list_` needs
// `keys_`.
class ProfileListLogic : public ::testing::Test {
 protected:
  ProfileListLogic() : ctx_(DeviceFamily::First), keys_(ctx_, opener_, paster_), list_(ctx_, keys_) {}
  // LoadList runs on every test, so each one starts from a new keyboard's three profiles with the
  // first one active.
  void SetUp() override {
    SetCurrentLanguageId(1033);
    ASSERT_TRUE(ctx_.opened);
    list_.SetView(&view_);
    list_.LoadList();
  }
  // Matches the shown text exactly, so a name with an application suffix must be looked up in
  // full. 0 means no such entry, and tests assert against it.
  int Id(const std::wstring& name) {
    for (const auto& i : view_.items)
      if (i.text == name) return i.profile;
    return 0;
  }
  // Changes the view's selection first and then notifies the feature, as a click would.
  void Pick(int profile) {
    view_.SelectProfile(profile);
    list_.Selected();
  }

  TestFeatureContext ctx_;
  RecordingOpener opener_;
  RecordingPaster paster_;
  KeyAssignmentFeature keys_;
  ProfileListFeature list_;
  FakeProfileView view_;
};

TEST_F(ProfileListLogic, ANewKeyboardGetsThreeProfilesTheFirstActive) {
  EXPECT_EQ(view_.Names(), (std::vector<std::wstring>{L"Profile 1", L"Profile 2", L"Profile 3"}));
  EXPECT_EQ(view_.selected, Id(L"Profile 1"));
  EXPECT_EQ(ctx_.db.GetActiveProfile(), Id(L"Profile 1"));
  EXPECT_EQ(keys_.KeyProfile(), Id(L"Profile 1"));
  list_.LoadList();  // loading again adds nothing
  EXPECT_EQ(view_.items.size(), 3u);
}

// Deleting Profile 2 leaves a gap between 1 and 3, so the added profile must take the name Profile
// 2 rather than Profile 4. Clearing the queue just before Add means only Add's task is counted.
TEST_F(ProfileListLogic, AddTakesTheSmallestFreeNumberAndBecomesCurrentNotActive) {
  view_.SelectProfile(Id(L"Profile 2"));
  view_.confirm = true;
  ctx_.queued.clear();
  list_.Delete();
  ASSERT_EQ(view_.Names(), (std::vector<std::wstring>{L"Profile 1", L"Profile 3"}));
  ctx_.queued.clear();
  list_.Add();
  const int added = Id(L"Profile 2");
  ASSERT_NE(added, 0);
  EXPECT_EQ(view_.selected, added);
  EXPECT_EQ(keys_.KeyProfile(), added);
  EXPECT_NE(ctx_.db.GetActiveProfile(), added);
  ASSERT_EQ(ctx_.queued.size(), 1u);
  EXPECT_EQ(ctx_.queued[0].busy, Busy::Dialog);
}

// A refused confirmation deletes nothing. After that, deleting an entry selects the one before it,
// the first entry falls back to the next one, and the single remaining profile cannot be deleted.
TEST_F(ProfileListLogic, DeleteAsksFirstAndKeepsOneSelectingTheEntryBefore) {
  const int second = Id(L"Profile 2"), first = Id(L"Profile 1");
  view_.SelectProfile(second);
  view_.confirm = false;
  list_.Delete();
  EXPECT_EQ(view_.items.size(), 3u);
  view_.confirm = true;
  list_.Delete();
  EXPECT_EQ(view_.Names(), (std::vector<std::wstring>{L"Profile 1", L"Profile 3"}));
  EXPECT_EQ(view_.selected, first);
  EXPECT_EQ(keys_.KeyProfile(), first);
  // The first entry deleted: the next one becomes current.
  list_.Delete();
  EXPECT_EQ(view_.Names(), std::vector<std::wstring>{L"Profile 3"});
  EXPECT_EQ(keys_.KeyProfile(), Id(L"Profile 3"));
  // The last one stays.
  list_.Delete();
  EXPECT_EQ(view_.items.size(), 1u);
}

// Picking makes Profile 2 active in the database, so its deletion has to move the active mark as
// well as the current profile.
TEST_F(ProfileListLogic, DeletingTheActiveProfileMakesItsSuccessorActiveToo) {
  const int first = Id(L"Profile 1"), second = Id(L"Profile 2"), third = Id(L"Profile 3");
  Pick(second);
  ASSERT_EQ(ctx_.db.GetActiveProfile(), second);
  list_.Delete();
  EXPECT_EQ(keys_.KeyProfile(), first);
  EXPECT_EQ(ctx_.db.GetActiveProfile(), first);
  // After a restart the same profile is selected and current.
  list_.LoadList();
  EXPECT_EQ(view_.selected, first);
  EXPECT_EQ(keys_.KeyProfile(), first);
  // Deleting a profile that is current but not active leaves the active one.
  list_.Add();
  const int added = view_.selected;
  ASSERT_NE(added, first);
  list_.Delete();
  EXPECT_EQ(ctx_.db.GetActiveProfile(), first);
  EXPECT_NE(third, 0);
}

// With no row marked active, loading must choose an existing profile and store it as active, or
// nothing would be selected.
TEST_F(ProfileListLogic, ADatabaseWithoutAnActiveProfileSelectsAnExistingOneAtLoad) {
  // As an older version's delete left it: no row marked active.
  ASSERT_EQ(ctx_.db.Exec("UPDATE t_profile_data SET status = 0"), 0);
  list_.LoadList();
  const int first = Id(L"Profile 1");
  EXPECT_EQ(view_.selected, first);
  EXPECT_EQ(keys_.KeyProfile(), first);
  EXPECT_EQ(ctx_.db.GetActiveProfile(), first);
}

// Type 0 stops Delete even though a profile is selected.
TEST_F(ProfileListLogic, DeleteNeedsAConnectedKeyboard) {
  ctx_.type = 0;  // nothing connected
  view_.SelectProfile(Id(L"Profile 2"));
  list_.Delete();
  EXPECT_EQ(view_.items.size(), 3u);
}

// The second entry, items[1], is Profile 2. Empty and banned names are refused with their own
// messages and the shown text goes back to the stored name; an accepted name shows no message.
TEST_F(ProfileListLogic, RenameRefusesEmptyAndBannedNamesAndStoresOthers) {
  const int second = Id(L"Profile 2");
  view_.SelectProfile(second);
  struct Case {
    std::wstring text;
    std::wstring shown;
    int message;
  };
  const Case cases[] = {{L"", L"Profile 2", 330}, {L"My SHIT keys", L"Profile 2", 621}, {L"Games", L"Games", 0}};
  for (const Case& c : cases) {
    view_.messages.clear();
    // Because the editor already holds the new text, a refusal has to put the old name back into
    // the list.
    view_.SetProfileText(second, c.text);  // the editor already shows the new text
    list_.Renamed(c.text);
    EXPECT_EQ(view_.items[1].text, c.shown);
    if (c.message) {
      EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{{33, c.message}}));
    } else {
      EXPECT_TRUE(view_.messages.empty());
    }
  }
  std::wstring stored;
  ASSERT_TRUE(ctx_.db.GetProfileName(second, stored));
  EXPECT_EQ(stored, L"Games");
}

// While an upload is pending, a pick changes nothing. The single queued task in all comes from the
// second pick. Picking none disables the keyboard controls.
TEST_F(ProfileListLogic, PickingMakesCurrentAndActiveUnlessAnUploadWaits) {
  const int third = Id(L"Profile 3");
  ctx_.pending = true;
  Pick(third);
  EXPECT_NE(keys_.KeyProfile(), third);
  ctx_.pending = false;
  Pick(third);
  EXPECT_EQ(keys_.KeyProfile(), third);
  EXPECT_EQ(ctx_.db.GetActiveProfile(), third);
  EXPECT_EQ(ctx_.queued.size(), 1u);
  Pick(0);
  EXPECT_FALSE(view_.keyboard);
}

// Each profile has one assignment on the same key, so a reset that crossed profiles would show in
// the second count. A refused confirmation leaves the first profile's row in place.
TEST_F(ProfileListLogic, ResetRemovesTheCurrentProfilesAssignmentsOnly) {
  const int first = Id(L"Profile 1"), second = Id(L"Profile 2");
  ASSERT_GT(ctx_.db.SaveKeyAssignment(Key(first, 0x04, 2, 0x05)), 0);
  ASSERT_GT(ctx_.db.SaveKeyAssignment(Key(second, 0x04, 2, 0x05)), 0);
  view_.confirm = false;
  list_.Reset();
  std::vector<KeyAssignmentRow> rows;
  EXPECT_EQ(ctx_.db.ListKeyAssignments(first, 0, rows), 1);
  view_.confirm = true;
  list_.Reset();
  rows.clear();
  EXPECT_EQ(ctx_.db.ListKeyAssignments(first, 0, rows), 0);
  rows.clear();
  EXPECT_EQ(ctx_.db.ListKeyAssignments(second, 0, rows), 1);
  EXPECT_EQ(ctx_.queued.size(), 1u);
}

// ---- profile files ----

class ProfileFiles : public ProfileListLogic {
 protected:
  // Paths are built inside the fixture's temporary folder and converted to UTF-8 at the file
  // system.
  std::wstring File(const std::string& name) { return korinui::Utf8ToWide(ctx_.folder.Path() + name); }
  bool Exists(const std::wstring& path) { return std::filesystem::exists(korinui::WideToUtf8(path)); }
  // Binary mode keeps the "\r\n" line ends byte for byte.
  void Write(const std::wstring& path, const std::string& bytes) {
    std::ofstream(korinui::WideToUtf8(path), std::ios::binary) << bytes;
  }
  // A profile file with `remaps` remapped keys (codes 4, 5, ...) and one key
  // of each computer-side kind.
  std::string ProfileFileWith(int remaps, bool actions) {
    std::string items;
    // Each call adds one item. Remaps use kind 2 on codes from 4 upward, so 2 remaps give codes 4
    // and 5. Kinds 8 to 11 land on codes 0x42 to 0x45.
    auto item = [&](int key, int kind, int value) {
      items += "<item fn_layer=\"0\" key_code=\"" + std::to_string(key) + "\" layout_value=\"0\" layout_desc=\"\" "
               "macro_type=\"" + std::to_string(kind) + "\" macro_value=\"" + std::to_string(value) +
               "\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"\"/>\r\n";
    };
    for (int i = 0; i < remaps; ++i) item(4 + i, 2, 0x1E);
    if (actions)
      for (int kind = 8; kind <= 11; ++kind) item(0x3A + kind, kind, 1);
    // The profileinfo name is "x", yet the import tests expect the profile to be named after the
    // file, as in Work.old.xml becoming Work.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile>\r\n<profileinfo name=\"x\"/>\r\n<keyitems>\r\n" +
           items + "</keyitems>\r\n</profile>\r\n";
  }
};

// With no selection a message is shown and no dialog opens. A cancelled dialog writes nothing.
// "work" is saved as work.xml, a name already ending in .xml is kept as typed, and an unreachable
// folder gives a message.
TEST_F(ProfileFiles, ExportNeedsASelectedProfileAndAddsTheExtension) {
  view_.SelectProfile(0);
  list_.Export();
  EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{{152, 158}}));
  EXPECT_TRUE(view_.asked.empty());

  view_.SelectProfile(Id(L"Profile 2"));
  view_.chosen = std::nullopt;  // cancelled
  list_.Export();
  ASSERT_EQ(view_.asked.size(), 1u);
  EXPECT_TRUE(view_.asked[0].first);
  EXPECT_EQ(view_.asked[0].second, L"Profile 2.xml");

  view_.chosen = File("work");
  list_.Export();
  EXPECT_TRUE(Exists(File("work.xml")));
  EXPECT_FALSE(Exists(File("work")));
  view_.chosen = File("keep.v2.xml");
  list_.Export();
  EXPECT_TRUE(Exists(File("keep.v2.xml")));

  view_.messages.clear();
  view_.chosen = File("no/such/folder/x.xml");
  list_.Export();
  EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{{152, 726}}));
}

// The file is replaced only if a dialog asked about that exact path. Ours asks whenever the
// chooser did not, or when ".xml" was added after the chooser's question; it stays silent for a
// file that does not exist yet.
TEST_F(ProfileFiles, AnExistingFileIsReplacedOnlyWhenSomeoneAskedTheUser) {
  view_.SelectProfile(Id(L"Profile 2"));
  struct Case {
    const char* what;
    std::string typed;
    bool chooserAsks, confirm, replaced, weAsk;
  };
  const Case cases[] = {
      {"our dialog, refused", "old.xml", false, false, false, true},
      {"our dialog, agreed", "old.xml", false, true, true, true},
      {"desktop dialog, extension added after its question", "old", true, false, false, true},
      {"desktop dialog, extension added, agreed", "old", true, true, true, true},
      {"desktop dialog asked about this very file", "old.xml", true, false, true, false},
      {"a new file", "new", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilding old.xml and removing new.xml keeps each case independent of the ones before it.
    Write(File("old.xml"), "keep");
    std::filesystem::remove(korinui::WideToUtf8(File("new.xml")));
    view_.messages.clear();
    view_.chosen = File(c.typed);
    view_.chooserAsks = c.chooserAsks;
    view_.confirm = c.confirm;
    list_.Export();
    const std::wstring written = c.typed == "new" ? File("new.xml") : File("old.xml");
    std::ifstream in(korinui::WideToUtf8(written), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file still reading "keep", or left empty, counts as not replaced.
    EXPECT_EQ(bytes != "keep" && !bytes.empty(), c.replaced);
    const std::vector<std::pair<int, int>> question = {{152, 742}};
    const std::vector<std::pair<int, int>> none;
    EXPECT_EQ(view_.messages, c.weAsk ? question : none);
  }
}

// Each unusable choice leaves the three profiles and an empty queue. A missing file and an
// unreadable one share a message, while a document with another root element gets its own.
TEST_F(ProfileFiles, ImportThatBringsNothingSaysWhyAndChangesNothing) {
  Write(File("other.xml"), "<?xml version=\"1.0\"?>\r\n<macro/>\r\n");
  Write(File("bad.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile name=\"\xC0\xFF\"/>\r\n");
  struct Case {
    std::optional<std::wstring> chosen;
    std::vector<std::pair<int, int>> messages;
  };
  const Case cases[] = {
      {std::nullopt, {}},                   // cancelled
      {File("missing.xml"), {{26, 720}}},   // typed into the fallback dialog
      {File("other.xml"), {{26, 721}}},
      {File("bad.xml"), {{26, 720}}},
  };
  for (const Case& c : cases) {
    view_.messages.clear();
    ctx_.queued.clear();
    view_.chosen = c.chosen;
    list_.Import();
    EXPECT_EQ(view_.messages, c.messages);
    EXPECT_EQ(view_.items.size(), 3u);
    EXPECT_TRUE(ctx_.queued.empty());
  }
}

// The dialog is opened for loading, and a file whose keys all fit gives no text message.
TEST_F(ProfileFiles, ImportedProfileBecomesCurrentAndActiveAndIsUploaded) {
  Write(File("Work.old.xml"), ProfileFileWith(2, false));
  view_.chosen = File("Work.old.xml");
  ctx_.queued.clear();
  list_.Import();
  const int work = Id(L"Work");
  ASSERT_NE(work, 0);
  EXPECT_EQ(view_.selected, work);
  EXPECT_EQ(keys_.KeyProfile(), work);
  EXPECT_EQ(ctx_.db.GetActiveProfile(), work);
  ASSERT_EQ(ctx_.queued.size(), 1u);
  EXPECT_EQ(ctx_.queued[0].busy, Busy::Dialog);
  EXPECT_FALSE(view_.asked[0].first);
  EXPECT_TRUE(view_.texts.empty());
}

// All 14 remaps are stored, but only 12 are sent: the 13th and 14th land on codes 4 + 12 = 16 and
// 4 + 13 = 17. Two texts follow; the first is checked only for containing "4 ", and the file also
// holds four items of kinds 8 to 11.
TEST_F(ProfileFiles, ImportSaysWhichKeysWereSkippedAndWhichDoNotFit) {
  Write(File("big.xml"), ProfileFileWith(14, true));
  view_.chosen = File("big.xml");
  list_.Import();
  ASSERT_NE(Id(L"big"), 0);
  std::vector<KeyAssignmentRow> rows;
  EXPECT_EQ(ctx_.db.ListKeyAssignments(Id(L"big"), 0, rows), 14);  // stored as they are
  ASSERT_EQ(view_.texts.size(), 2u);
  EXPECT_NE(view_.texts[0].second.find(L"4 "), std::wstring::npos) << korinui::WideToUtf8(view_.texts[0].second);
  // Codes 4 + 12 and 4 + 13: the 13th and 14th remaps, Q and R.
  EXPECT_EQ(keys_.KeysNotSent(), (std::vector<int>{16, 17}));
  const std::wstring& fit = view_.texts[1].second;
  // The second text must name the keys that were not sent, joined by ", ".
  EXPECT_NE(fit.find(KeyAssignmentFeature::KeyName(16) + L", " + KeyAssignmentFeature::KeyName(17)), std::wstring::npos)
      << korinui::WideToUtf8(fit);
}

// Matching ignores case and position, and covers words outside the Latin alphabet. Empty text
// holds no banned word.
TEST(NameRules, BannedWordsAnywhereInAnyCase) {
  EXPECT_TRUE(ContainsBannedWord(L"FuckIt"));
  EXPECT_TRUE(ContainsBannedWord(L"my \u50BB\u903C macro"));
  EXPECT_FALSE(ContainsBannedWord(L"usb macro"));
  EXPECT_FALSE(ContainsBannedWord(L""));
}

}  // namespace

// The applications, stored ';'-separated, are shown after the name as "[a, b]". StartRename puts
// the bare name into the editor, and Renamed stores only the name and then adds the suffix back
// for display.
TEST_F(ProfileListLogic, ALinkedProfileShowsItsApplicationsButIsRenamedByItsNameAlone) {
  const int second = Id(L"Profile 2");
  ASSERT_TRUE(ctx_.db.SetProfileApp(second, L"gimp;org.mozilla.firefox"));
  list_.RefreshNames();
  EXPECT_EQ(view_.items[1].text, L"Profile 2 [gimp, org.mozilla.firefox]");
  view_.SelectProfile(second);
  list_.StartRename();
  EXPECT_EQ(view_.items[1].text, L"Profile 2");  // what the editor starts from
  EXPECT_EQ(view_.renames, 1);
  view_.SetProfileText(second, L"Painting");
  list_.Renamed(L"Painting");
  EXPECT_EQ(view_.items[1].text, L"Painting [gimp, org.mozilla.firefox]");
  std::wstring stored;
  ASSERT_TRUE(ctx_.db.GetProfileName(second, stored));
  EXPECT_EQ(stored, L"Painting");
}
