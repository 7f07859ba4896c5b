/*
 * Tests that SeedLightModes writes one row per described mode into a fresh profile database and
 * marks the description's default mode active. It also checks that a profile that already has rows
 * is left untouched, and that an empty description adds nothing. Each test opens the scratch
 * database in SetUp before seeding and reads the rows back for profile 1.
 */
#include "app/features/lighting/LightModeSeed.h"

#include <gtest/gtest.h>

#include <vector>

#include "../data/DataTestSupport.h"

namespace {

// Two modes, the second of which (mode 3) matches default_mode, so only that row should get status
// 1; brightness 4 and speed 2 are copied onto every seeded row.
DeviceFeatures TwoModes() {
  DeviceFeatures f;
  f.default_mode = 3;
  f.default_brightness = 4;
  f.default_speed = 2;
  f.modes = {{L"801", 1, 0x3}, {L"803", 3, 0x103}};
  return f;
}

class LightModeSeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.MakeDbFolder();
    ASSERT_TRUE(db_.OpenDatabase(folder_.WidePath(), L"ORVA 100_V4"));
  }
  DataTestFolder folder_;
  ProfileDatabase db_;
};

TEST_F(LightModeSeedTest, FirstLoadWritesOneRowPerModeAndMarksTheDefault) {
  EXPECT_EQ(SeedLightModes(db_, TwoModes()), 2);
  std::vector<LightModeRow> rows;
  ASSERT_EQ(db_.ListLightModes(1, rows), 2);
  struct Want { const wchar_t* name; int mode, config, status; };
  const Want want[] = {{L"801", 1, 0x3, 0}, {L"803", 3, 0x103, 1}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(rows[i].name, want[i].name);
    EXPECT_EQ(rows[i].mode, want[i].mode);
    EXPECT_EQ(rows[i].config_func, want[i].config);
    EXPECT_EQ(rows[i].status, want[i].status);
    EXPECT_EQ(rows[i].brightness, 4);
    EXPECT_EQ(rows[i].speed, 2);
    EXPECT_EQ(rows[i].colorful, 1);
    EXPECT_EQ(rows[i].color_value, 0x00FFFFFF);
  }
  EXPECT_EQ(db_.GetActiveLightMode(1), 3);
}

TEST_F(LightModeSeedTest, AProfileWithRowsKeepsTheUsersSettings) {
  SeedLightModes(db_, TwoModes());
  LightModeRow row;
  ASSERT_TRUE(db_.GetLightMode(1, 1, row));
  row.brightness = 1;
  db_.UpdateLightMode(1, 1, row);
  db_.SetActiveLightMode(1, 1);

  DeviceFeatures more = TwoModes();
  more.modes.push_back({L"805", 5, 0x1});
  // Seeding returns 0 added rows once profile 1 has rows, even though the description now holds a
  // third mode.
  EXPECT_EQ(SeedLightModes(db_, more), 0);
  std::vector<LightModeRow> rows;
  EXPECT_EQ(db_.ListLightModes(1, rows), 2);
  ASSERT_TRUE(db_.GetLightMode(1, 1, row));
  EXPECT_EQ(row.brightness, 1);
  EXPECT_EQ(db_.GetActiveLightMode(1), 1);
}

TEST_F(LightModeSeedTest, ADescriptionWithoutModesAddsNothing) {
  EXPECT_EQ(SeedLightModes(db_, DeviceFeatures{}), 0);
  EXPECT_EQ(db_.CountLightModes(1), 0);
  EXPECT_EQ(db_.GetActiveLightMode(1), 0);
}

}  // namespace
