// The key tab's logic through an in-memory view: what the keyboard shows, the
// selected key, the picker assignment and its limit, the key menu's default.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "FeatureTestSupport.h"
#include "app/data/LanguageId.h"
#include "app/data/Localization.h"

#include <functional>
#include "app/features/keys/KeyAssignmentFeature.h"

namespace {

// key and choice are the view state that the test sets before it calls the feature; the other
// fields record what the feature did to the view.
class FakeKeyView final : public KeyAssignmentView {
 public:
  void ClearMarks() override {
    marked.clear();
    labels.clear();
    // Clearing the marks also resets the picker to nothing marked.
    picker = {0, 0, 0};
  }
  void MarkKey(int code, bool on) override {
    if (on)
      marked.insert(code);
    else
      marked.erase(code);
  }
  void SetKeyLabel(int code, const std::wstring& label, const std::wstring& desc) override {
    labels[code] = {label, desc};
  }
  void ClearKeySelection() override { selectionCleared = true; }
  void RedrawKeyboard() override {}
  int SelectedKeyValue() const override { return key; }
  void MarkPickerItem(int code, int v2, int v3) override { picker = {code, v2, v3}; }
  std::optional<PickerItem> PickerChoice() const override { return choice; }
  void ShowMessage(int title, int message) override { messages.push_back({title, message}); }
  void OpenKeyMenu() override { ++menus; }
  bool OpenComposer(int kind) override {
    composerKinds.push_back(kind);
    // The composer callback plays the user; without one, the dialog counts as cancelled.
    return composer ? composer(kind) : false;
  }

  int key = 0;
  std::optional<PickerItem> choice;
  std::set<int> marked;
  std::map<int, std::pair<std::wstring, std::wstring>> labels;
  std::array<int, 3> picker{};
  bool selectionCleared = false;
  std::vector<std::pair<int, int>> messages;
  int menus = 0;
  std::vector<int> composerKinds;
  std::function<bool(int)> composer;  // what the user does in the dialog
};

class KeyPageLogic : public ::testing::Test {
 protected:
  KeyPageLogic() : ctx_(DeviceFamily::First), keys_(ctx_, opener_, paster_) {}
  void SetUp() override {
    SetCurrentLanguageId(1033);
    ASSERT_TRUE(ctx_.opened);
    keys_.SetView(&view_);
  }
  // The tests use the default code 2 for a plain select and 5 where the key menu is expected.
  void Click(int keyCode, UINT code = 2) {
    view_.key = keyCode;
    keys_.SelectKey(code);
  }
  void Pick(int code, const std::wstring& name) {
    view_.choice = PickerItem{code, 0, 0, name};
    keys_.OnPickerClicked();
  }
  KeyAssignmentRow Stored(int keyCode) {
    KeyAssignmentRow row;
    // A key with no stored row reads as a default row, so its macro_type is 0, on layer 0 of the
    // current profile.
    if (!ctx_.db.GetKeyAssignment(keys_.KeyProfile(), 0, keyCode, row)) row = KeyAssignmentRow();
    return row;
  }

  TestFeatureContext ctx_;
  RecordingOpener opener_;
  RecordingPaster paster_;
  KeyAssignmentFeature keys_;
  FakeKeyView view_;
};

TEST_F(KeyPageLogic, RefreshShowsEachAssignedKeyWithItsKindsLabel) {
  ASSERT_GT(ctx_.db.SaveKeyAssignment(Key(1, 0x04, 1, 1, L"ignored")), 0);
  ASSERT_GT(ctx_.db.SaveKeyAssignment(Key(1, 0x05, 2, 0x06, L"C")), 0);
  ASSERT_GT(ctx_.db.SaveKeyAssignment(Key(1, 0x07, 11, 3, L"to 3")), 0);
  ASSERT_GT(ctx_.db.SaveKeyAssignment(Key(2, 0x08, 2, 0x06, L"other profile")), 0);
  // Only profile 1's three keys are marked; the profile-2 row on key 0x08 is not.
  keys_.RefreshKeyPage(1);
  EXPECT_EQ(view_.marked, (std::set<int>{0x04, 0x05, 0x07}));
  EXPECT_EQ(view_.labels[0x04].second, L"");  // a disabled key has no description
  EXPECT_EQ(view_.labels[0x05].second, L"C");
  EXPECT_FALSE(view_.labels.count(0x07));  // a profile switch has no label
}

TEST_F(KeyPageLogic, SelectingShowsTheKeysFunctionAndTheMenuOnTheRightButton) {
  ASSERT_GT(ctx_.db.SaveKeyAssignment(Key(1, 0x05, 2, 0x06, L"C")), 0);
  Click(0x05);
  // The picker shows the stored value 0x06, and code 2 opens no menu.
  EXPECT_EQ(view_.picker, (std::array<int, 3>{0x06, 0, 0}));
  EXPECT_EQ(view_.menus, 0);
  Click(0x09, 5);
  // Key 0x09 has nothing stored, so the picker clears, and code 5 opens the menu.
  EXPECT_EQ(view_.picker, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(view_.menus, 1);
  Click(0, 5);  // no key under the right click: no menu
  EXPECT_EQ(view_.menus, 1);
  Click(KeyAssignmentFeature::kNoKey);
  EXPECT_TRUE(view_.selectionCleared);
  // kNoKey clears the selection and shows a message.
  EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{{366, 365}}));
}

TEST_F(KeyPageLogic, PickerStoresTheFunctionAndQueuesTheUpload) {
  Click(0x05);
  Pick(0x06, L"C");
  const KeyAssignmentRow row = Stored(0x05);
  EXPECT_EQ(row.macro_type, 2);
  EXPECT_EQ(row.macro_value, 0x06);
  EXPECT_EQ(row.macro_desc, L"C");
  EXPECT_TRUE(view_.marked.count(0x05));
  EXPECT_EQ(view_.picker, (std::array<int, 3>{0x06, 0, 0}));
  ASSERT_EQ(ctx_.queued.size(), 1u);
  EXPECT_EQ(ctx_.queued[0].id, task::kUploadKeys);
  // A page edit queues its upload with Busy::Dialog, unlike the quiet uploads of the application
  // follower.
  EXPECT_EQ(ctx_.queued[0].busy, Busy::Dialog);
  // A code of 500 or more is kind 12.
  Click(0x07);
  Pick(512, L"far");
  EXPECT_EQ(Stored(0x07).macro_type, 12);
}

TEST_F(KeyPageLogic, TwelveRemappedKeysRefuseAThirteenthAndAChangeOfOneOfThem) {
  // Twelve keys of profile 1 already carry kind 2.
  for (int code = 0x10; code < 0x10 + 12; ++code) ASSERT_GT(ctx_.db.SaveKeyAssignment(Key(1, code, 2, 0x06)), 0);
  Click(0x30);
  Pick(0x07, L"D");
  Click(0x10);  // already one of the twelve: still refused
  Pick(0x07, L"D");
  // Both picks are refused with the same message, even the change to a key that is already
  // remapped; nothing is stored or queued.
  EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{{368, 367}, {368, 367}}));
  EXPECT_EQ(Stored(0x30).macro_type, 0);
  EXPECT_EQ(Stored(0x10).macro_value, 0x06);
  EXPECT_TRUE(ctx_.queued.empty());
}

TEST_F(KeyPageLogic, PickingBeforeAnyKeyStoresNothingButUploads) {
  Pick(0x06, L"C");
  std::vector<KeyAssignmentRow> rows;
  // With view_.key still 0 nothing is stored, yet an upload was queued.
  EXPECT_EQ(ctx_.db.ListKeyAssignments(1, 0, rows), 0);
  EXPECT_EQ(ctx_.queued.size(), 1u);
}

TEST_F(KeyPageLogic, TheMenusDefaultRemovesTheFunctionAndUploadsEvenWithoutOne) {
  Click(0x05);
  Pick(0x06, L"C");
  keys_.OnKeyMenuItem(KeyAssignmentFeature::kMenuDefault);
  EXPECT_EQ(Stored(0x05).macro_type, 0);
  EXPECT_FALSE(view_.marked.count(0x05));
  EXPECT_EQ(view_.picker, (std::array<int, 3>{0, 0, 0}));
  Click(0x09);  // no function: nothing to remove, the upload still runs
  keys_.OnKeyMenuItem(KeyAssignmentFeature::kMenuDefault);
  // One upload each for the pick and for both menu defaults, including the one on key 0x09 that
  // had nothing to remove.
  EXPECT_EQ(ctx_.queued.size(), 3u);
}

TEST_F(KeyPageLogic, AProfileSwitchFromTheKeyboardShowsThatProfile) {
  ASSERT_GT(ctx_.db.SaveKeyAssignment(Key(3, 0x08, 2, 0x06, L"C")), 0);
  const int toThree = ctx_.db.AddOtherData(L"", L"3", 11);
  keys_.KeyAction(toThree);
  EXPECT_EQ(keys_.KeyProfile(), 3);
  // The view is redrawn for profile 3, which marks only its key 0x08.
  EXPECT_EQ(view_.marked, std::set<int>{0x08});
  EXPECT_TRUE(ctx_.queued.empty());  // nothing is uploaded
}

TEST_F(KeyPageLogic, TheComposerStoresAShortcutOrAMacroWithRecords) {
  const auto shortcuts = keys_.ComposerChoices(7);
  // Kind 7 offers 15 shortcuts, and the first has value 1 and caption text 701.
  ASSERT_EQ(shortcuts.size(), 15u);
  EXPECT_EQ(shortcuts[0].value, 1);
  EXPECT_EQ(shortcuts[0].text, GetText(701));

  const int empty = ctx_.db.AddMacro(L"Macro 1");
  const int recorded = ctx_.db.AddMacro(L"\u5B8F 2");  // a Chinese default name shown in English
  MacroEventRow down;
  down.macro_id = recorded;
  down.type = 2;
  down.value = 0x41;
  ASSERT_GT(ctx_.db.AddMacroEvent(down), 0);
  const auto macros = keys_.ComposerChoices(3);
  ASSERT_EQ(macros.size(), 2u);
  EXPECT_EQ(macros[0].value, empty);
  // Both macros are listed, the empty one included, and the stored Chinese name is shown as text
  // 331 with its number.
  EXPECT_EQ(macros[1].text, GetText(331) + L" 2");

  Click(0x05);
  // The user picks the empty macro first (refused, the dialog stays), then the recorded one.
  view_.composer = [&](int kind) {
    EXPECT_FALSE(keys_.ComposerAccept(kind, macros[0]));
    return keys_.ComposerAccept(kind, macros[1]);
  };
  keys_.OnKeyMenuItem(KeyAssignmentFeature::kMenuMacro);
  EXPECT_EQ(view_.composerKinds, std::vector<int>{3});
  // The refusal of the empty macro shows one message, and the dialog stays open for the second
  // choice.
  EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{{206, 293}}));
  EXPECT_EQ(Stored(0x05).macro_type, 3);
  EXPECT_EQ(Stored(0x05).macro_value, recorded);
  // The accepted macro is stored as kind 3 with its id, marked on the keyboard, and queued once.
  EXPECT_TRUE(view_.marked.count(0x05));
  ASSERT_EQ(ctx_.queued.size(), 1u);

  // A cancelled composer changes nothing and uploads nothing.
  view_.composer = [](int) { return false; };
  Click(0x06);
  keys_.OnKeyMenuItem(KeyAssignmentFeature::kMenuShortcut);
  EXPECT_EQ(Stored(0x06).macro_type, 0);
  EXPECT_EQ(ctx_.queued.size(), 1u);
}

TEST_F(KeyPageLogic, TwelveMacroOrShortcutKeysRefuseTheComposer) {
  for (int code = 0x10; code < 0x10 + 12; ++code)
    ASSERT_GT(ctx_.db.SaveKeyAssignment(Key(1, code, code % 2 ? 3 : 7, 1)), 0);
  Click(0x30);
  keys_.OnKeyMenuItem(KeyAssignmentFeature::kMenuShortcut);
  // The composer is never opened; a message shows instead.
  EXPECT_TRUE(view_.composerKinds.empty());
  EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{{364, 363}}));
}

TEST(ComposerKeyNames, UsagesToTheirCaptions) {
  // Usages 4 to 29 are letters, 30 to 39 are digits ending in "0", and 89 to 98 repeat them; 50
  // and 231 have no caption.
  const std::pair<int, const wchar_t*> cases[] = {{4, L"A"},       {29, L"Z"},      {30, L"1"},   {39, L"0"},
                                                  {49, L"\\"},     {58, L"F1"},     {69, L"F12"}, {88, L"Enter(K)"},
                                                  {89, L"1"},      {98, L"0"},      {230, L"R_Alt"}, {50, L""},
                                                  {231, L""}};
  for (const auto& [code, name] : cases) EXPECT_EQ(KeyAssignmentFeature::KeyName(code), name) << code;
}

}  // namespace
