// The lighting tab's logic through its view, against a scratch database and the
// simulated keyboard: what each action stores, shows and sends.
#include <gtest/gtest.h>

#include "FakeLightingView.h"
#include "FeatureTestSupport.h"
#include "app/data/LanguageId.h"
#include "app/features/lighting/LightingFeature.h"
#include "base/TextCodec.h"

namespace {

// Static (brightness only), Wave (brightness and speed), a mode with attribute 4,
// custom lighting (user light) and music.
DeviceFeatures Modes() {
  DeviceFeatures f;
  f.default_mode = 3;
  f.default_brightness = 4;
  f.default_speed = 2;
  f.modes = {{L"801", 1, 0x1}, {L"803", 3, 0x3}, {L"804", 4, 0x4}, {L"809", 9, 0x101}, {L"810", 10, 0x200}};
  return f;
}

using Frame = std::vector<uint8_t>;

class LightingFeatureTest : public ::testing::Test {
 protected:
  explicit LightingFeatureTest(DeviceFamily family = DeviceFamily::First) : ctx_(family), lighting_(ctx_) {}
  void SetUp() override {
    SetCurrentLanguageId(1033);
    ASSERT_TRUE(ctx_.opened);
    ctx_.features = Modes();
    lighting_.SetView(&view_);
    KeyboardProtocol protocol = ctx_.Keyboard();
    lighting_.KeyboardSelected(ctx_.Current());
    lighting_.KeyboardLoaded(ctx_.Current(), protocol);  // seeds, sends, loads the page
    ctx_.rig.keyboard->ClearReports();
  }
  // What the worker does with the queued task 7.
  void RunQueued() {
    KeyboardProtocol protocol = ctx_.Keyboard();
    for (const auto& q : ctx_.queued) lighting_.RunTask(q.id, ctx_.Current(), protocol);
    ctx_.queued.clear();
  }
  void Choose(int mode) {
    view_.SelectMode(mode);
    lighting_.OnLightModeSelected(2);
  }
  // Slot 0 stored with key 0x2B lit, then the user-light mode chosen.
  void ShowSlotZeroWithKey2BLit() {
    KeyLightRow stored;
    stored.profile = 1;
    stored.light_id = LightingFeature::kSlotLightIdBase;
    stored.key_code = 0x2B;
    stored.key_rgb = 0xFFFF00;
    ASSERT_GT(ctx_.db.AddKeyLights({stored}), 0);
    Choose(9);
  }
  std::vector<int> ListedModes() const {
    std::vector<int> modes;
    for (const auto& item : view_.items) modes.push_back(item.mode);
    return modes;
  }

  TestFeatureContext ctx_;
  LightingFeature lighting_;
  FakeLightingView view_;
};

class SecondFamilyLighting : public LightingFeatureTest {
 protected:
  SecondFamilyLighting() : LightingFeatureTest(DeviceFamily::Second) {}
};

TEST_F(LightingFeatureTest, LoadListsEveryModeWithItsNameAndShowsTheActiveOne) {
  EXPECT_EQ(ListedModes(), (std::vector<int>{1, 3, 4, 9, 10}));
  EXPECT_EQ(view_.items[1].text, L"Wave");
  EXPECT_EQ(view_.selected, 3);
  EXPECT_TRUE(view_.brightnessShown);
  EXPECT_TRUE(view_.speedShown);
  EXPECT_EQ(view_.previewSpeed, 2);
  EXPECT_FALSE(view_.userLightShown);
  EXPECT_FALSE(view_.musicShown);
}

TEST_F(SecondFamilyLighting, OnlyModesWithoutExtraAttributesAreListed) {
  EXPECT_EQ(ListedModes(), (std::vector<int>{1, 3}));
}

TEST_F(LightingFeatureTest, ChoosingEachModeStoresItAndSendsItsBytes) {
  struct Case {
    int mode;
    bool queued;
    int display;
    Frame sent;
  };
  const Case cases[] = {
      {1, true, LightingView::kPreview, Report({0x07, 0xFF, 0xFF, 0x00, 0x04, 0x02, 0x00, 0x00})},
      {9, true, LightingView::kUserLight, Report({0x07, 0xFF, 0xFF, 0x08, 0x04, 0x02, 0x00, 0x00})},
      {10, false, LightingView::kMusic, {}},  // the music loop takes over; nothing is sent
      {3, true, LightingView::kPreview, Report({0x07, 0xFF, 0xFF, 0x02, 0x04, 0x02, 0x00, 0x00})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ctx_.rig.keyboard->ClearReports();
    Choose(c.mode);
    EXPECT_EQ(ctx_.db.GetActiveLightMode(1), c.mode);
    EXPECT_EQ(view_.displayMode, c.display);
    ASSERT_EQ(ctx_.queued.size(), c.queued ? 1u : 0u);
    if (c.queued) {
      EXPECT_EQ(ctx_.queued[0].busy, Busy::Dialog);
    }
    RunQueued();
    EXPECT_EQ(ctx_.Sent(), c.queued ? std::vector<Frame>{c.sent} : std::vector<Frame>{});
  }
}

TEST_F(LightingFeatureTest, MusicModeTakesItsParametersFromTheControls) {
  EXPECT_FLOAT_EQ(lighting_.Music().sensitivity, 1.0f);  // before the first music mode
  view_.music = {2, 200, 66};
  Choose(10);
  EXPECT_TRUE(view_.musicShown);
  EXPECT_FALSE(lighting_.Music().active);  // the tab is not shown
  lighting_.SetTabShown(true);
  const auto music = lighting_.Music();
  EXPECT_TRUE(music.active);
  EXPECT_EQ(music.kind, 2);
  EXPECT_FLOAT_EQ(music.sensitivity, 4.0f);
  EXPECT_EQ(music.intervalMs, 66);
  Choose(3);
  EXPECT_FALSE(lighting_.Music().active);
}

TEST_F(LightingFeatureTest, SliderReleasesStoreAndMergeWhileASendIsPending) {
  lighting_.OnBrightnessChanged(2);
  ASSERT_EQ(ctx_.queued.size(), 1u);
  ctx_.pending = true;  // the worker has not taken it yet
  lighting_.OnBrightnessChanged(1);
  lighting_.OnSpeedChanged(4);
  lighting_.OnBrightnessChanged(0);
  EXPECT_EQ(ctx_.queued.size(), 1u);
  EXPECT_EQ(view_.previewSpeed, 4);
  ctx_.pending = false;
  RunQueued();
  // One send, with the newest values; values above the slider's maximum are not clamped.
  EXPECT_EQ(ctx_.Sent(), std::vector<Frame>{Report({0x07, 0xFF, 0xFF, 0x02, 0x00, 0x04, 0x00, 0x00})});
  LightModeRow row;
  ASSERT_TRUE(ctx_.db.GetLightMode(1, 3, row));
  EXPECT_EQ(row.brightness, 0);
  EXPECT_EQ(row.speed, 4);
}

TEST_F(LightingFeatureTest, EditTwoKeysSaveSendsTheBracketAndKeepsTheSlot) {
  Choose(9);
  RunQueued();
  ctx_.rig.keyboard->ClearReports();
  lighting_.OnUserSlotChanged(1);
  EXPECT_EQ(ctx_.Sent(), std::vector<Frame>{Report({0x07, 0xFF, 0xFF, 0x08, 0x04, 0x02, 0x00, 0x01})});
  ctx_.rig.keyboard->ClearReports();

  EXPECT_FALSE(view_.keyboardEnabled);
  lighting_.OnUserLightEditButton();
  EXPECT_TRUE(lighting_.Editing());
  EXPECT_EQ(view_.editCaption, LightingFeature::kSaveText);
  EXPECT_TRUE(view_.locked);
  view_.Click(0x29);
  lighting_.OnUserLightKey(2, 0x29);
  view_.Click(0x2A);
  lighting_.OnUserLightKey(2, 0x2A);
  view_.Click(0x2A);  // off again
  lighting_.OnUserLightKey(2, 0x2A);
  view_.Click(0x00);  // a key without a code is stored, never sent
  lighting_.OnUserLightKey(2, 0x00);
  lighting_.OnUserLightEditButton();
  EXPECT_FALSE(lighting_.Editing());
  EXPECT_FALSE(view_.locked);
  EXPECT_EQ(view_.editCaption, LightingFeature::kEditText);

  const std::vector<Frame> want = {
      Report({0x07, 0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x01}),  // begin, slot 1
      Report({0x07, 0x12, 0x34, 0x56, 0x78, 0x29, 0x01}),
      Report({0x07, 0x12, 0x34, 0x56, 0x78, 0x2A, 0x01}),
      Report({0x07, 0x12, 0x34, 0x56, 0x78, 0x2A, 0x00}),
      Report({0x07, 0x12, 0x34, 0x56, 0x78, 0xFE, 0x00, 0x01}),  // end, slot 1
  };
  EXPECT_EQ(ctx_.Sent(), want);
  std::vector<KeyLightRow> rows;
  ctx_.db.ListKeyLights(LightingFeature::kSlotLightIdBase + 1, rows);
  std::vector<int> lit;
  for (const auto& r : rows)
    if (r.key_rgb) lit.push_back(r.key_code);
  EXPECT_EQ(lit, (std::vector<int>{0x00, 0x29}));

  // Another slot shows its own keys; coming back shows these again.
  lighting_.OnUserSlotChanged(0);
  EXPECT_TRUE(view_.LitKeys().empty());
  lighting_.OnUserSlotChanged(1);
  EXPECT_EQ(view_.LitKeys(), (std::vector<int>{0x00, 0x29}));
}

TEST_F(LightingFeatureTest, StartingAnEditEmptiesTheSlotAndLeavingTheTabEndsIt) {
  ShowSlotZeroWithKey2BLit();
  EXPECT_EQ(view_.LitKeys(), std::vector<int>{0x2B});
  lighting_.OnUserLightEditButton();
  EXPECT_TRUE(view_.LitKeys().empty());
  std::vector<KeyLightRow> rows;
  EXPECT_EQ(ctx_.db.ListKeyLights(LightingFeature::kSlotLightIdBase, rows), 0);
  ctx_.rig.keyboard->ClearReports();
  lighting_.EndUserLightEdit();
  EXPECT_EQ(ctx_.Sent(), std::vector<Frame>{Report({0x07, 0x12, 0x34, 0x56, 0x78, 0xFE, 0x00, 0x00})});
  EXPECT_FALSE(lighting_.Editing());
  ctx_.rig.keyboard->ClearReports();
  lighting_.EndUserLightEdit();  // not editing: nothing
  EXPECT_TRUE(ctx_.Sent().empty());
}

TEST_F(LightingFeatureTest, LanguageRefreshRenamesTheListAndSendsNothing) {
  Choose(1);
  RunQueued();
  ctx_.rig.keyboard->ClearReports();
  SetCurrentLanguageId(2052);
  lighting_.RefreshModeList();
  SetCurrentLanguageId(1033);
  EXPECT_EQ(view_.selected, 1);
  EXPECT_NE(view_.items[0].text, L"Static");
  EXPECT_TRUE(ctx_.Sent().empty());
  EXPECT_TRUE(ctx_.queued.empty());
}

TEST_F(LightingFeatureTest, BuiltInModesPreviewTheirRecordedFramesAndOthersNone) {
  ASSERT_TRUE(ctx_.frames.OpenLightFrames(base::Utf8ToWide(std::string(KEYSTREL_BIN_DIR) + "/")));
  Choose(3);
  EXPECT_FALSE(view_.frames.empty());
  const int before = view_.framesSet;
  Choose(9);  // user light: no frames handed over
  EXPECT_EQ(view_.framesSet, before);
}

// The light rows are shared by every model: a mode chosen on a first-family
// keyboard (music here) may be stored active when a second-family one is loaded.
TEST_F(SecondFamilyLighting, AModeItDoesNotHaveIsNeitherSentNorShownAndStaysForTheKeyboardThatHasIt) {
  const Frame defaultMode = Report({0xBB, 0xAA, 0x99, 0x88, 0xAA, 0x02, 0x04, 0x02});
  for (int stored : {10, 9, 4}) {  // music, user light, an attribute the family lacks
    SCOPED_TRACE(stored);
    ASSERT_TRUE(ctx_.db.SetActiveLightMode(1, stored));
    ctx_.rig.keyboard->ClearReports();
    KeyboardProtocol protocol = ctx_.Keyboard();
    lighting_.KeyboardSelected(ctx_.Current());
    lighting_.KeyboardLoaded(ctx_.Current(), protocol);
    EXPECT_EQ(ctx_.Sent(), std::vector<Frame>{defaultMode});
    EXPECT_EQ(view_.selected, 3);
    EXPECT_EQ(view_.displayMode, LightingView::kPreview);
    EXPECT_FALSE(view_.musicShown);
    EXPECT_FALSE(view_.userLightShown);

    // Entering the tab, music levels, the edit button and a resend: still its own mode.
    lighting_.SetTabShown(true);
    view_.SelectMode(3);
    lighting_.OnLightModeSelected(2);
    EXPECT_FALSE(lighting_.Music().active);
    lighting_.OnUserLightEditButton();
    EXPECT_FALSE(lighting_.Editing());
    ctx_.rig.keyboard->ClearReports();
    lighting_.KeyboardRestored(ctx_.Current());
    RunQueued();  // the tab's entry and the restore: each sends its own mode
    EXPECT_EQ(ctx_.Sent(), (std::vector<Frame>{defaultMode, defaultMode}));
    lighting_.SetTabShown(false);
    EXPECT_EQ(ctx_.db.GetActiveLightMode(1), stored);  // the other keyboard's choice is kept
  }
  // A mode picked on this keyboard is stored as usual.
  Choose(1);
  EXPECT_EQ(ctx_.db.GetActiveLightMode(1), 1);
}

TEST_F(LightingFeatureTest, AKeyboardWhoseListLacksTheStoredModeGetsItsDefault) {
  Choose(9);
  RunQueued();
  ctx_.features.modes = {{L"801", 1, 0x1}, {L"803", 3, 0x3}};  // another model's list
  ctx_.rig.keyboard->ClearReports();
  KeyboardProtocol protocol = ctx_.Keyboard();
  lighting_.KeyboardLoaded(ctx_.Current(), protocol);
  EXPECT_EQ(ctx_.Sent(), std::vector<Frame>{Report({0x07, 0xFF, 0xFF, 0x02, 0x04, 0x02, 0x00, 0x00})});
  EXPECT_EQ(ListedModes(), (std::vector<int>{1, 3}));
  EXPECT_EQ(view_.selected, 3);
  // Back on the keyboard that has it: its user-light slot again.
  ctx_.features = Modes();
  ctx_.rig.keyboard->ClearReports();
  lighting_.KeyboardLoaded(ctx_.Current(), protocol);
  EXPECT_EQ(ctx_.Sent(), std::vector<Frame>{Report({0x07, 0xFF, 0xFF, 0x08, 0x04, 0x02, 0x00, 0x00})});
  EXPECT_EQ(view_.selected, 9);
}

TEST_F(LightingFeatureTest, AModeNameThatIsNoNumberShowsTextZeroInsteadOfEndingTheProgram) {
  // Names as a hand-edited layout or an old row may hold them.
  for (const wchar_t* name : {L"Wave", L"", L" 803x", L"99999999999999999999"}) {
    SCOPED_TRACE(base::WideToUtf8(name));
    const std::string sql = "UPDATE t_light_data SET name = '" + base::WideToUtf8(name) + "' WHERE mode = 3";
    ASSERT_EQ(ctx_.db.Exec(sql.c_str()), 0);
    EXPECT_NO_THROW(lighting_.LoadLightPage());
    EXPECT_EQ(ListedModes(), (std::vector<int>{1, 3, 4, 9, 10}));
    EXPECT_EQ(view_.selected, 3);
  }
}

TEST_F(LightingFeatureTest, TheMusicDisplayShowsNoKeyOfTheSlotSeenBefore) {
  ShowSlotZeroWithKey2BLit();
  ASSERT_EQ(view_.LitKeys(), std::vector<int>{0x2B});
  Choose(10);
  EXPECT_TRUE(view_.LitKeys().empty());
  // Each block while levels flow clears them again (a slot's keys set meanwhile).
  lighting_.SetTabShown(true);
  view_.SetKeyColour(0x2B, 0xFFFF00);
  lighting_.ClearMusicKeys();
  EXPECT_TRUE(view_.LitKeys().empty());
}

}  // namespace
