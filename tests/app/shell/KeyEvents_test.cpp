// Keys with computer-side actions: the input report reaches the window and the
// stored action runs; and the profile database as the device link's sources.
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "app/features/keys/KeyAssignmentFeature.h"
#include "app/features/keys/ProfileDeviceSources.h"

using namespace controllertest;

namespace {

// SetUp opens the profile database after the window, in the app data folder for the model. If it
// fails to open, the test bodies do not run.
class KeyEvents : public ControllerTest {
 protected:
  void SetUp() override {
    AttachKeyboards();
    OpenWindow();
    ASSERT_TRUE(ProfileDatabase::Instance().OpenDatabase(GetAppDataFolder(), kModelName));
  }
};

TEST_F(KeyEvents, InputReportRunsTheStoredProfileSwitch) {
  auto& db = ProfileDatabase::Instance();
  // AddOtherData returns the new row's id. Both rows are kind 11; as the test shows, the "2" row
  // switches to profile 2 and the "0" row changes nothing.
  const int toTwo = db.AddOtherData(L"", L"2", 11);
  const int toNothing = db.AddOtherData(L"", L"0", 11);
  ASSERT_GT(toTwo, 0);
  std::vector<int> switched;
  KeyAssignmentFeature* keys = dlg_->FindFeature<KeyAssignmentFeature>();
  ASSERT_NE(keys, nullptr);
  keys->SetProfileSwitchListener([&](int p) { switched.push_back(p); });
  ASSERT_EQ(keys->KeyProfile(), 1);

  // An id without a stored action and a switch to no profile change nothing.
  ASSERT_TRUE(keyboards_.front()->SendInputReport(static_cast<uint8_t>(toTwo + 40)));
  ASSERT_TRUE(keyboards_.front()->SendInputReport(static_cast<uint8_t>(toNothing)));
  // A fixed wait is needed here: a check that nothing changed cannot wait for a change, so both
  // reports must have had time to be handled.
  korinui::win::PumpFor(300);
  EXPECT_EQ(keys->KeyProfile(), 1);
  EXPECT_TRUE(switched.empty());

  ASSERT_TRUE(keyboards_.front()->SendInputReport(static_cast<uint8_t>(toTwo)));
  EXPECT_TRUE(PumpUntil([&] { return keys->KeyProfile() == 2; }));
  // The listener is called once, with the new profile number.
  EXPECT_EQ(switched, std::vector<int>{2});
}

TEST_F(KeyEvents, ActionSourceTellsAMissingRowFromAStoredOne) {
  auto& db = ProfileDatabase::Instance();
  ProfileKeyActionSource source(db);
  // An id with no row yields no value, not a default action.
  EXPECT_FALSE(source.GetOtherData(4242).has_value());
  const int id = db.AddOtherData(L"example.org", L"", 9);
  const auto action = source.GetOtherData(id);
  ASSERT_TRUE(action.has_value());
  EXPECT_EQ(action->text, L"example.org");
  // An empty parameter reads back as an empty string, not as a missing value.
  EXPECT_EQ(action->param, L"");
  EXPECT_EQ(action->kind, 9);
}

TEST_F(KeyEvents, KeyTableSourceReadsAssignmentsAndMacroSteps) {
  auto& db = ProfileDatabase::Instance();
  ProfileKeyTableSource source(db);
  // An unknown macro has no play count and no steps.
  EXPECT_FALSE(source.MacroPlayTimes(4242).has_value());
  EXPECT_TRUE(source.MacroSteps(4242).empty());

  MacroRow macro;
  macro.name = L"m";
  macro.play_times = 3;
  macro.delay_type = 1;
  const int macroId = db.AddMacroWithSettings(macro);
  ASSERT_GT(macroId, 0);
  // The events are stored in the order record index 1, then 0. MacroSteps returns them by record
  // index, so steps[0] is index 0 with kind 2 and delay 10.
  for (int i : {1, 0}) {
    MacroEventRow e;
    e.macro_id = macroId;
    e.type = i == 0 ? 2 : 3;
    e.record_index = i;
    e.value = 0x41;
    e.delay_time = 10 + i;
    db.AddMacroEvent(e);
  }
  EXPECT_EQ(source.MacroPlayTimes(macroId), 3);
  const auto steps = source.MacroSteps(macroId);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].kind, 2);
  EXPECT_EQ(steps[0].delayMs, 10);
  EXPECT_EQ(steps[1].kind, 3);

  KeyAssignmentRow row;
  row.profile = 1;
  row.fn_layer = 0;
  row.key_code = 0x29;
  row.macro_type = 3;
  row.macro_value = macroId;
  ASSERT_GT(db.SaveKeyAssignment(row), 0);
  // The arguments are profile 1 and layer 0, matching the row saved above.
  const auto keys = source.KeyAssignments(1, 0);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].keyCode, 0x29);
  EXPECT_EQ(keys[0].macroType, 3);
  EXPECT_EQ(keys[0].macroValue, macroId);
}

}  // namespace
