// The features' logic as the worker and the user-interface thread drive it,
// against a scratch database and the simulated keyboard's received reports.
#include <gtest/gtest.h>

#include "FeatureTestSupport.h"
#include "app/features/keys/KeyAssignmentFeature.h"
#include "app/features/lighting/LightingFeature.h"

namespace {

DeviceFeatures ThreeModes() {
  DeviceFeatures f;
  f.default_mode = 3;
  f.default_brightness = 4;
  f.default_speed = 2;
  f.modes = {{L"801", 1, 0x3}, {L"803", 3, 0x3}, {L"809", 9, 0x103}};  // mode 9: user light
  return f;
}

struct FamilyCase {
  DeviceFamily family;
  std::vector<uint8_t> loaded;  // the SetLightMode of the default mode
};

class LightingLoad : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(LightingLoad, FirstLoadSeedsTheModesAndSendsTheDefault) {
  TestFeatureContext ctx(GetParam().family);
  ASSERT_TRUE(ctx.opened);
  ctx.features = ThreeModes();
  LightingFeature lighting(ctx);
  KeyboardProtocol protocol = ctx.Keyboard();
  lighting.KeyboardSelected(ctx.Current());
  lighting.KeyboardLoaded(ctx.Current(), protocol);
  EXPECT_EQ(ctx.db.CountLightModes(LightingFeature::kLightingProfile), 3);
  EXPECT_EQ(ctx.Sent(), std::vector<std::vector<uint8_t>>{GetParam().loaded});
}

INSTANTIATE_TEST_SUITE_P(
    BothFamilies, LightingLoad,
    ::testing::Values(FamilyCase{DeviceFamily::First, Report({0x07, 0xFF, 0xFF, 0x02, 0x04, 0x02, 0x00, 0x00})},
                      FamilyCase{DeviceFamily::Second, Report({0xBB, 0xAA, 0x99, 0x88, 0xAA, 0x02, 0x04, 0x02})}));

TEST(LightingTask, NoRowSendsTheDefaultAndOtherTasksAreNotItsBusiness) {
  TestFeatureContext ctx(DeviceFamily::First);
  ctx.features = ThreeModes();
  LightingFeature lighting(ctx);
  KeyboardProtocol protocol = ctx.Keyboard();
  // No row stored (as when the database cannot be opened): the keyboard
  // still gets the description's default rather than no lighting at all.
  EXPECT_TRUE(lighting.SendLightMode(ctx.Current(), protocol));
  EXPECT_EQ(ctx.Sent(), std::vector<std::vector<uint8_t>>{Report({0x07, 0xFF, 0xFF, 0x02, 0x04, 0x02, 0x00, 0x00})});
  lighting.KeyboardLoaded(ctx.Current(), protocol);
  ctx.rig.keyboard->ClearReports();
  lighting.RunTask(task::kUploadKeys, ctx.Current(), protocol);
  EXPECT_TRUE(ctx.Sent().empty());
  lighting.RunTask(task::kSendLighting, ctx.Current(), protocol);
  EXPECT_EQ(ctx.Sent().size(), 1u);
}

TEST(KeyAssignment, UploadSendsTheCurrentProfileAndLayerOfTheDatabase) {
  TestFeatureContext ctx(DeviceFamily::First);
  RecordingOpener opener;
  RecordingPaster paster;
  KeyAssignmentFeature keys(ctx, opener, paster);
  // Profile 2 remaps key 0x29; profile 1 remaps another key that must not be sent.
  ASSERT_GT(ctx.db.SaveKeyAssignment(Key(2, 0x29, 1, 0x3A)), 0);
  ASSERT_GT(ctx.db.SaveKeyAssignment(Key(1, 0x2A, 1, 0x3B)), 0);
  keys.SetKeyProfile(2);
  keys.SetFnLayer(1);
  keys.KeyboardSelected(ctx.Current());  // a new keyboard starts on layer 0
  EXPECT_EQ(keys.FnLayer(), 0);
  KeyboardProtocol protocol = ctx.Keyboard();
  keys.RunTask(task::kUploadKeys, ctx.Current(), protocol);
  const auto sent = ctx.Sent();
  // Macro table (begin, 16 data, end), then the key map (begin, data, end).
  ASSERT_EQ(sent.size(), 21u);
  EXPECT_EQ(sent[18], Report({0x07, 0x76, 0x54, 0x32, 0x10}));
  const std::vector<uint8_t>& map = sent[19];
  EXPECT_EQ(map[0], 0x07);
  EXPECT_EQ(map[1], 0x99);
  EXPECT_EQ(map[2], 0x29);           // payload byte 0: the key
  EXPECT_EQ(map[8 * 2 + 2], 0x3A);   // payload byte 12: its value
  EXPECT_EQ(sent[20], Report({0x07, 0xFE, 0xDC, 0xBA, 0x00}));
}

TEST(KeyAssignment, StoredActionsRunAndAProfileSwitchIsTold) {
  TestFeatureContext ctx(DeviceFamily::First);
  RecordingOpener opener;
  RecordingPaster paster;
  KeyAssignmentFeature keys(ctx, opener, paster);
  std::vector<int> told;
  keys.SetProfileSwitchListener([&](int p) { told.push_back(p); });
  const int page = ctx.db.AddOtherData(L"example.org", L"", 9);
  const int paste = ctx.db.AddOtherData(L"hello", L"", 10);
  const int toThree = ctx.db.AddOtherData(L"", L"3", 11);
  keys.KeyAction(page);
  keys.KeyAction(paste);
  keys.KeyAction(toThree + 100);  // no such action: nothing happens
  EXPECT_EQ(keys.KeyProfile(), 1);
  keys.KeyAction(toThree);
  EXPECT_EQ(opener.opened, std::vector<std::wstring>{L"www.example.org"});
  EXPECT_EQ(paster.pasted, std::vector<std::wstring>{L"hello"});
  EXPECT_EQ(keys.KeyProfile(), 3);
  EXPECT_EQ(told, std::vector<int>{3});
}

}  // namespace
