// The key profile list's logic through an in-memory view: defaults of a new
// keyboard, add, delete, rename, reset and picking the current profile.
#include <gtest/gtest.h>

#include "FeatureTestSupport.h"
#include "app/data/LanguageId.h"
#include "app/features/NameRules.h"
#include "app/features/profiles/ProfileListFeature.h"

namespace {

class FakeProfileView final : public ProfileListView {
 public:
  void SetProfiles(const std::vector<ProfileItem>& list) override {
    items = list;
    selected = 0;
  }
  void SelectProfile(int profile) override {
    selected = 0;
    for (const auto& i : items)
      if (i.profile == profile) selected = profile;
  }
  int SelectedProfile() const override { return selected; }
  std::vector<ProfileItem> Profiles() const override { return items; }
  void SetProfileText(int profile, const std::wstring& text) override {
    for (auto& i : items)
      if (i.profile == profile) i.text = text;
  }
  void StartRename() override { ++renames; }
  void EnableKeyboard(bool on) override { keyboard = on; }
  void ShowMessage(int title, int message) override { messages.push_back({title, message}); }
  bool Confirm(int title, int message) override {
    messages.push_back({title, message});
    return confirm;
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
};

class ProfileListLogic : public ::testing::Test {
 protected:
  ProfileListLogic() : ctx_(DeviceFamily::First), keys_(ctx_, opener_, paster_), list_(ctx_, keys_) {}
  void SetUp() override {
    SetCurrentLanguageId(1033);
    ASSERT_TRUE(ctx_.opened);
    list_.SetView(&view_);
    list_.LoadList();
  }
  int Id(const std::wstring& name) {
    for (const auto& i : view_.items)
      if (i.text == name) return i.profile;
    return 0;
  }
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

TEST_F(ProfileListLogic, DeleteNeedsAConnectedKeyboard) {
  ctx_.type = 0;  // nothing connected
  view_.SelectProfile(Id(L"Profile 2"));
  list_.Delete();
  EXPECT_EQ(view_.items.size(), 3u);
}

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

TEST(NameRules, BannedWordsAnywhereInAnyCase) {
  EXPECT_TRUE(ContainsBannedWord(L"FuckIt"));
  EXPECT_TRUE(ContainsBannedWord(L"my \u50BB\u903C macro"));
  EXPECT_FALSE(ContainsBannedWord(L"usb macro"));
  EXPECT_FALSE(ContainsBannedWord(L""));
}

}  // namespace
