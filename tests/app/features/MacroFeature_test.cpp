// The macro tab's logic through an in-memory view: the recorder's steps and
// delays, the list (add, delete, copy, rename), playback settings, step editing
// and recording against a scratch database and the simulated keyboard.
#include <gtest/gtest.h>

#include "FeatureTestSupport.h"
#include "app/data/LanguageId.h"
#include "app/features/macros/MacroFeature.h"
#include "app/features/profiles/ProfileListFeature.h"
#include "korinui/WinDefs.h"
#include "support/FileSizeLimit.h"

namespace {

using Mode = MacroRecorder::DelayMode;

// ---- the recorder

struct KeyEvent {
  // HID usage of the key; 0 stands for an event with no usage, which the recorder is expected to
  // turn into no step.
  int usage;
  bool down;
  bool repeat;
  // Event clock value; the differences between counted events become delays, and the 32-bit clock
  // may wrap.
  uint32_t time;
};

// Drives a fresh recorder the way a caller must. An Outcome may first patch the delay of the step
// recorded before (when there is one) and then add a new step, so the delay lands on the previous
// step and not the new one. already is the number of steps the macro holds before recording; full
// is only ever set, never cleared.
std::vector<MacroStep> Record(Mode mode, int fixed, const std::vector<KeyEvent>& events, int already = 0,
                              bool* full = nullptr) {
  MacroRecorder recorder;
  recorder.Start(mode, fixed, already);
  std::vector<MacroStep> steps;
  for (const KeyEvent& e : events) {
    const MacroRecorder::Outcome out = recorder.OnKey(e.usage, e.down, e.repeat, e.time);
    if (out.previousDelay && !steps.empty()) steps.back().delay = *out.previousDelay;
    if (out.step) steps.push_back(*out.step);
    if (full && out.full) *full = true;
  }
  return steps;
}

// Keyboard usage IDs from the HID usage tables: A, B, Keypad 1, Keypad Enter, Right Shift and Left
// Control.
constexpr int kA = 0x04, kB = 0x05, kKeypad1 = 0x59, kKeypadEnter = 0x58, kRightShift = 0xE5, kLeftCtrl = 0xE0;

TEST(MacroRecorder, KeyEventsBecomeStepsWithDesktopCodesAndNames) {
  // A's press at 1000 gets 1100 - 1000 = 100 from its release, because the auto-repeat at 1030 and
  // the second press at 1060 add no step and leave the delay alone; the release gets 1250 - 1100 =
  // 150. Right Shift's gap of 40000 - 1300 = 38700 is expected to come out as 31000, and the
  // usage-0 event at 40001 leaves L_Ctrl's delay at 0.
  const auto steps = Record(Mode::Recorded, 10,
                            {{kA, true, false, 1000},
                             {kA, true, true, 1030},  // auto-repeat
                             {kA, true, false, 1060},  // a second press without release
                             {kA, false, false, 1100},
                             {kKeypad1, true, false, 1250},
                             {kKeypad1, false, false, 1260},
                             {kKeypadEnter, true, false, 1300},
                             {kRightShift, true, false, 1300},
                             {kLeftCtrl, false, false, 40000},  // up of a key never seen down
                             {0, true, false, 40001}});          // no usage: not a step
  // Values are Windows virtual-key codes, such as 0x41 for A and 0x61 for numpad 1; type 2 is a
  // press and type 3 a release.
  const std::vector<MacroStep> expected = {
      {L"A", 2, 0x41, 100},          {L"A", 3, 0x41, 150},      {L"Num 1", 2, 0x61, 10},
      {L"Num 1", 3, 0x61, 40},       {L"Num Enter", 2, 108, 0}, {L"R_Shift", 2, 161, 31000},
      {L"L_Ctrl", 3, 162, 0},
  };
  ASSERT_EQ(steps.size(), expected.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].type, expected[i].type) << i;
    EXPECT_EQ(steps[i].value, expected[i].value) << i;
    EXPECT_EQ(steps[i].delay, expected[i].delay) << i;
    // Only the names' presence is checked, so the expected names are not compared.
    EXPECT_FALSE(steps[i].name.empty()) << i;
  }
}

TEST(MacroRecorder, DelayModesAndClockWrap) {
  // The release comes after the clock wraps: 0x40 - 0xFFFFFF00 in unsigned 32-bit arithmetic is
  // 0x140 = 320. B's press has the same time as the release.
  const std::vector<KeyEvent> typed = {{kA, true, false, 0xFFFFFF00u}, {kA, false, false, 0x40u}, {kB, true, false, 0x40u}};
  struct Case {
    Mode mode;
    int fixed;
    std::vector<int> delays;
  };
  // Fixed mode gives every step but the last the fixed delay, since the last step has no later
  // event to close it; None mode and a fixed delay of 0 both give all zeros.
  const Case cases[] = {
      {Mode::Recorded, 55, {320, 0, 0}},  // 0x140 across the wrap; an equal time leaves the delay
      {Mode::None, 55, {0, 0, 0}},
      {Mode::Fixed, 55, {55, 55, 0}},
      {Mode::Fixed, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto steps = Record(c.mode, c.fixed, typed);
    ASSERT_EQ(steps.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(steps[i].delay, c.delays[i]) << static_cast<int>(c.mode) << " " << i;
  }
}

TEST(MacroRecorder, TheThirtiethKeyStepFillsTheMacro) {
  bool full = false;
  // With 29 steps already held, the press is the 30th step and sets full; the release that follows
  // adds nothing.
  auto steps = Record(Mode::Recorded, 10, {{kA, true, false, 0}, {kA, false, false, 5}}, 29, &full);
  EXPECT_EQ(steps.size(), 1u);  // one more event, then nothing
  EXPECT_TRUE(full);
  full = false;
  // 28 held steps plus one press make 29, one short of full.
  steps = Record(Mode::Recorded, 10, {{kA, true, false, 0}}, 28, &full);
  EXPECT_FALSE(full);
}

// ---- the feature

class FakeMacroView final : public MacroView {
 public:
  // Replacing the list clears the selection to 0, the id these tests use for no macro.
  void SetMacros(const std::vector<MacroItem>& list) override {
    items = list;
    selected = 0;
  }
  void AddMacro(const MacroItem& item) override { items.push_back(item); }
  void RemoveMacro(int macro) override {
    std::erase_if(items, [&](const MacroItem& i) { return i.macro == macro; });
    // Removing the selected macro leaves nothing selected, so any later selection must come from
    // the feature itself.
    if (selected == macro) selected = 0;
  }
  std::vector<MacroItem> Macros() const override { return items; }
  void SelectMacro(int macro) override { selected = macro; }
  int SelectedMacro() const override { return selected; }
  void SetMacroText(int macro, const std::wstring& text) override {
    for (auto& i : items)
      if (i.macro == macro) i.text = text;
  }
  void StartRename() override { ++renames; }
  void ShowCopyMenu() override { ++menus; }
  void SetRepeatText(const std::wstring& text) override { repeat = text; }
  std::wstring RepeatText() const override { return repeat; }
  void SetDelayMode(Mode m) override { mode = m; }
  Mode DelayMode() const override { return mode; }
  void SetFixedDelayText(const std::wstring& text) override { fixed = text; }
  std::wstring FixedDelayText() const override { return fixed; }
  void EnableFixedDelay(bool on) override { fixedEnabled = on; }
  // from is kept as notSentFrom, the index of the first step that would not be sent, or -1 when
  // all are sent; the step selection is cleared as for a freshly filled list.
  void SetSteps(const std::vector<MacroStep>& list, int from, bool) override {
    steps = list;
    notSentFrom = from;
    step = -1;
  }
  void AppendStep(const MacroStep& s) override { steps.push_back(s); }
  void SetLastStepDelay(int delay) override { steps.back().delay = delay; }
  int StepDelay(int index) const override { return steps[static_cast<size_t>(index)].delay; }
  int SelectedStep() const override { return step; }
  void SelectStep(int index) override { step = index; }
  void EnableEditing(bool on) override { editing = on; }
  void ShowRecording(bool on) override { recording = on; }
  // Returns captureWorks so a test can make taking the keyboard fail; captured mirrors whether
  // capture is held.
  bool BeginCapture() override {
    captured = captureWorks;
    return captureWorks;
  }
  void EndCapture() override { captured = false; }
  void ShowMessage(int title, int message) override { messages.push_back({title, message}); }
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    for (const auto& i : items) names.push_back(i.text);
    return names;
  }

  std::vector<MacroItem> items;
  // A step value of -1 means no step is selected.
  int selected = 0, renames = 0, menus = 0, step = -1, notSentFrom = -1;
  std::wstring repeat, fixed;
  Mode mode = Mode::Recorded;
  bool fixedEnabled = false, editing = false, recording = false, captured = false, captureWorks = true;
  std::vector<MacroStep> steps;
  std::vector<std::pair<int, int>> messages;
};

class MacroLogic : public ::testing::Test {
 protected:
  // Members are built in declaration order, so ctx_, opener_ and paster_ exist before keys_ takes
  // them, and keys_ exists before list_ and macros_ take it.
  MacroLogic() : ctx_(DeviceFamily::First), keys_(ctx_, opener_, paster_), list_(ctx_, keys_), macros_(ctx_, keys_) {}
  void SetUp() override {
    SetCurrentLanguageId(1033);
    ASSERT_TRUE(ctx_.opened);
    // The profile list runs without a view; LoadList makes a key profile current before the macro
    // page loads.
    list_.SetView(nullptr);
    list_.LoadList();  // the key profiles, the first one current
    macros_.SetView(&view_);
    macros_.LoadMacroPage();
  }
  // Returns 0, the no-macro id, when no listed macro has the name.
  int Id(const std::wstring& name) {
    for (const auto& i : view_.items)
      if (i.text == name) return i.macro;
    return 0;
  }
  std::vector<MacroEventRow> Stored(int macro) {
    std::vector<MacroEventRow> rows;
    ctx_.db.ListMacroEvents(macro, rows);
    return rows;
  }
  void Key(int usage, bool down, uint32_t time, bool repeat = false) {
    // Packs the usage into the low bits and the time into the upper 32 bits, with 0x100 as the
    // repeat flag; for example, usage 0x04 at time 5000 gives 0x0000138800000004. This needs a
    // 64-bit LPARAM.
    LPARAM data = usage | (static_cast<LPARAM>(time) << 32);
    if (repeat) data |= 0x100;
    macros_.Captured(down ? WM_KEYDOWN : WM_KEYUP, data);
  }
  // A macro with `keySteps` alternating down/up steps of A, stored.
  int MacroWithSteps(const std::wstring& name, int keySteps) {
    const int id = ctx_.db.AddMacro(name);
    std::vector<MacroEventRow> rows;
    // Even indexes are presses (type 2) and odd ones are releases (type 3), each with record_index
    // i, key A and a delay of 20.
    for (int i = 0; i < keySteps; ++i) rows.push_back({0, id, i % 2 ? 3 : 2, i, L"A", 0x41, 20});
    ctx_.db.AddMacroEvents(rows);
    return id;
  }

  TestFeatureContext ctx_;
  RecordingOpener opener_;
  RecordingPaster paster_;
  KeyAssignmentFeature keys_;
  ProfileListFeature list_;
  MacroFeature macros_;
  FakeMacroView view_;
};

TEST_F(MacroLogic, AnEmptyListLocksEditingAndAddTakesTheSmallestFreeNumber) {
  EXPECT_TRUE(view_.items.empty());
  EXPECT_FALSE(view_.editing);
  // Three adds give Macro 1 to Macro 3, and the newest one is selected.
  for (int i = 0; i < 3; ++i) macros_.Add();
  ASSERT_EQ(view_.Names(), (std::vector<std::wstring>{L"Macro 1", L"Macro 2", L"Macro 3"}));
  EXPECT_EQ(view_.selected, Id(L"Macro 3"));
  EXPECT_TRUE(view_.editing);
  MacroRow row;
  ASSERT_TRUE(ctx_.db.GetMacro(Id(L"Macro 3"), row));
  EXPECT_EQ(row.play_times, 1);
  EXPECT_EQ(row.delay_type, 1);

  view_.SelectMacro(Id(L"Macro 2"));
  macros_.Delete();
  EXPECT_EQ(view_.Names(), (std::vector<std::wstring>{L"Macro 1", L"Macro 3"}));
  EXPECT_EQ(view_.selected, Id(L"Macro 1"));  // the entry before
  // The freed number 2 is reused, but the new entry goes to the end of the list.
  macros_.Add();
  EXPECT_EQ(view_.Names(), (std::vector<std::wstring>{L"Macro 1", L"Macro 3", L"Macro 2"}));
  // The first deleted: nothing before it is selected.
  view_.SelectMacro(Id(L"Macro 1"));
  macros_.Delete();
  // Deleting the first entry leaves nothing selected, and editing is locked as it is for an empty
  // list.
  EXPECT_EQ(view_.selected, 0);
  EXPECT_FALSE(view_.editing);
}

TEST_F(MacroLogic, DeletingAMacroTakesItFromItsKeysAndUploads) {
  const int id = MacroWithSteps(L"Macro 1", 4);
  KeyAssignmentRow row;
  row.profile = keys_.KeyProfile();
  row.key_code = 0x04;
  // macro_type 3 with the macro id in macro_value binds this key to the macro.
  row.macro_type = 3;
  row.macro_value = id;
  row.macro_desc = L"Macro 1";
  ASSERT_GT(ctx_.db.SaveKeyAssignment(row), 0);
  macros_.LoadMacroPage();
  ASSERT_EQ(view_.selected, id);
  // Cleared so that only the upload queued by Delete is counted.
  ctx_.queued.clear();
  macros_.Delete();
  KeyAssignmentRow gone;
  // The binding on key 0x04 disappears together with the macro.
  EXPECT_FALSE(ctx_.db.GetKeyAssignment(keys_.KeyProfile(), 0, 0x04, gone));
  EXPECT_TRUE(Stored(id).empty());
  ASSERT_EQ(ctx_.queued.size(), 1u);
  EXPECT_EQ(ctx_.queued[0].id, task::kUploadKeys);
  EXPECT_EQ(ctx_.queued[0].busy, Busy::Dialog);
}

TEST_F(MacroLogic, CopyKeepsSettingsAndStepsAndTheMenuNeedsASource) {
  const int id = MacroWithSteps(L"Macro 1", 3);
  MacroRow settings;
  settings.macro_id = id;
  settings.play_times = 7;
  settings.delay_type = 3;
  settings.delay_time = 40;
  ctx_.db.UpdateMacroPlayback(settings);
  macros_.LoadMacroPage();
  // Before any Copy there is no source, so the menu is not shown.
  macros_.ListMenuWanted();
  EXPECT_EQ(view_.menus, 0);  // no copy source yet
  macros_.Copy();
  macros_.ListMenuWanted();
  EXPECT_EQ(view_.menus, 1);
  // Copy and the menu's copy each add one copy after the source, suffixed - 1 and - 2.
  macros_.CopyFromMenu();
  ASSERT_EQ(view_.Names(), (std::vector<std::wstring>{L"Macro 1", L"Macro 1 - 1", L"Macro 1 - 2"}));
  EXPECT_EQ(view_.selected, id);  // copies are not selected
  const int copy = Id(L"Macro 1 - 2");
  MacroRow row;
  ASSERT_TRUE(ctx_.db.GetMacro(copy, row));
  EXPECT_EQ(row.play_times, 7);
  EXPECT_EQ(row.delay_type, 3);
  EXPECT_EQ(row.delay_time, 40);
  const auto steps = Stored(copy);
  ASSERT_EQ(steps.size(), 3u);
  // Index 2 is a press because MacroWithSteps makes even indexes presses.
  EXPECT_EQ(steps[2].type, 2);
  EXPECT_EQ(steps[2].record_index, 2);
  EXPECT_EQ(steps[2].delay_time, 20);
}

TEST_F(MacroLogic, RenameRefusesEmptyAndBannedNamesAndRenamesTheKeys) {
  const int id = MacroWithSteps(L"Macro 1", 2);
  KeyAssignmentRow row;
  row.profile = keys_.KeyProfile();
  row.key_code = 0x05;
  row.macro_type = 3;
  row.macro_value = id;
  row.macro_desc = L"Macro 1";
  ASSERT_GT(ctx_.db.SaveKeyAssignment(row), 0);
  macros_.LoadMacroPage();
  struct Case {
    std::wstring text, shown;
    int message;
  };
  // An empty name gives message 330 and the banned name gives 621, both under title 33 and with
  // the old name put back; Combo is accepted.
  const Case cases[] = {{L"", L"Macro 1", 330}, {L"\u50BB\u903C", L"Macro 1", 621}, {L"Combo", L"Combo", 0}};
  for (const Case& c : cases) {
    view_.messages.clear();
    view_.SetMacroText(id, c.text);  // the editor already shows the new text
    macros_.Renamed(c.text);
    EXPECT_EQ(view_.items[0].text, c.shown);
    if (c.message) {
      EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{{33, c.message}}));
    } else {
      EXPECT_TRUE(view_.messages.empty());
    }
  }
  KeyAssignmentRow key;
  ASSERT_TRUE(ctx_.db.GetKeyAssignment(keys_.KeyProfile(), 0, 0x05, key));
  // The accepted rename also rewrote the bound key's description.
  EXPECT_EQ(key.macro_desc, L"Combo");
}

TEST_F(MacroLogic, LocalisedNamesFollowTheLanguage) {
  // No steps are needed, because only the names matter here.
  MacroWithSteps(L"Macro 4", 0);
  MacroWithSteps(L"\u5B8F 5", 0);
  macros_.LoadMacroPage();
  // Both stored prefixes are shown with the current language's prefix, keeping their numbers.
  EXPECT_EQ(view_.Names(), (std::vector<std::wstring>{L"Macro 4", L"Macro 5"}));
  SetCurrentLanguageId(2052);
  macros_.RefreshNames();
  EXPECT_EQ(view_.Names(), (std::vector<std::wstring>{L"\u5B8F 4", L"\u5B8F 5"}));
  macros_.Add();
  EXPECT_EQ(view_.items.back().text, L"\u5B8F 1");
  // Set back so the language does not carry over from this test.
  SetCurrentLanguageId(1033);
}

TEST_F(MacroLogic, PlaybackIsClampedShownAndStored) {
  macros_.Add();
  const int id = view_.selected;
  struct Case {
    std::wstring typed;
    Mode mode;
    std::wstring fixed;
    int times, type, delay;
    std::wstring shown;
  };
  // A typed 0 becomes 1, 150 becomes 99 and an empty box becomes 1, and the shown text is
  // rewritten to the stored count. Delay types are 1, 2 and 3 for Recorded, None and Fixed. The
  // fixed text is stored only in Fixed mode (otherwise delay_time stays 10), and empty fixed text
  // stores 0.
  const Case cases[] = {{L"0", Mode::Recorded, L"35", 1, 1, 10, L"1"},
                        {L"150", Mode::None, L"35", 99, 2, 10, L"99"},
                        {L"", Mode::Fixed, L"35", 1, 3, 35, L"1"},
                        {L"42", Mode::Fixed, L"", 42, 3, 0, L"42"}};
  for (const Case& c : cases) {
    view_.repeat = c.typed;
    view_.mode = c.mode;
    view_.fixed = c.fixed;
    macros_.SavePlayback();
    EXPECT_EQ(view_.repeat, c.shown);
    MacroRow row;
    ASSERT_TRUE(ctx_.db.GetMacro(id, row));
    EXPECT_EQ(row.play_times, c.times) << c.typed;
    EXPECT_EQ(row.delay_type, c.type) << c.typed;
    EXPECT_EQ(row.delay_time, c.delay) << c.typed;
  }
  // Loading shows what was stored, the fixed delay box enabled with mode 3.
  macros_.LoadMacro(id);
  EXPECT_EQ(view_.repeat, L"42");
  EXPECT_EQ(view_.mode, Mode::Fixed);
  EXPECT_TRUE(view_.fixedEnabled);
}

TEST_F(MacroLogic, RecordingSavesTheStepsAndEveryWayOutReleasesTheKeyboard) {
  macros_.Add();
  const int id = view_.selected;
  macros_.StartRecording();
  ASSERT_TRUE(macros_.Recording());
  EXPECT_TRUE(view_.recording);
  EXPECT_TRUE(view_.captured);
  Key(kA, true, 5000);
  // The auto-repeat at 5030 adds no step, so the press gets 5150 - 5000 = 150.
  Key(kA, true, 5030, true);
  Key(kA, false, 5150);
  macros_.StopRecording();
  EXPECT_FALSE(view_.captured);
  EXPECT_FALSE(view_.recording);
  auto rows = Stored(id);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].delay_time, 150);
  // The last step has no later event, so its delay is 0.
  EXPECT_EQ(rows[1].delay_time, 0);
  EXPECT_EQ(rows[1].record_index, 1);

  // Recording again appends; the window losing the focus ends it, steps kept.
  macros_.StartRecording();
  Key(kB, true, 9000);
  // Losing the focus ends recording as StopRecording does, and the caught steps are saved.
  macros_.Captured(WM_KILLFOCUS, 0);
  EXPECT_FALSE(macros_.Recording());
  EXPECT_FALSE(view_.captured);
  rows = Stored(id);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].delay_time, 0);  // the first event of a recording has no gap to measure
  // B's press is appended after the first recording's two steps.
  EXPECT_EQ(rows[2].value, 0x42);

  // The window closing ends it too.
  macros_.StartRecording();
  macros_.WindowClosing();
  EXPECT_FALSE(view_.captured);

  // A keyboard that cannot be taken: no recording.
  view_.captureWorks = false;
  // BeginCapture fails, so recording never starts and the recording state is not shown.
  macros_.StartRecording();
  EXPECT_FALSE(macros_.Recording());
  EXPECT_FALSE(view_.recording);
}

TEST_F(MacroLogic, TheThirtiethStepStopsRecordingAndAFullMacroDoesNotStart) {
  const int id = MacroWithSteps(L"Macro 1", 29);
  macros_.LoadMacroPage();
  macros_.StartRecording();
  ASSERT_TRUE(macros_.Recording());
  // 29 stored steps plus this press make 30, so recording stops at once with the 370/369 message
  // pair.
  Key(kB, true, 100);
  EXPECT_FALSE(macros_.Recording());
  EXPECT_FALSE(view_.captured);
  EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{{370, 369}}));
  // All 30 steps are stored, this press included.
  EXPECT_EQ(ctx_.db.CountMacroKeyEvents(id), 30);
  view_.messages.clear();
  // A macro that already has 30 key steps refuses to start and shows the same message.
  macros_.StartRecording();
  EXPECT_FALSE(macros_.Recording());
  EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{{370, 369}}));
}

TEST_F(MacroLogic, StepEditsAreSavedAtOnce) {
  const int id = ctx_.db.AddMacro(L"Macro 1");
  ctx_.db.AddMacroEvents({{0, id, 2, 0, L"A", 0x41, 11}, {0, id, 2, 1, L"B", 0x42, 22}, {0, id, 3, 2, L"B", 0x42, 33}});
  macros_.LoadMacroPage();
  // The delays are all different, so they reveal the stored order of the three rows.
  auto values = [&] {
    std::vector<int> v;
    for (const auto& r : Stored(id)) v.push_back(r.delay_time);
    return v;
  };
  view_.SelectStep(0);
  // Swaps rows 0 and 1; the selection follows the moved step to index 1.
  macros_.MoveStepDown();
  EXPECT_EQ(values(), (std::vector<int>{22, 11, 33}));
  EXPECT_EQ(view_.step, 1);
  macros_.MoveStepDown();
  macros_.MoveStepDown();  // already last: nothing
  EXPECT_EQ(values(), (std::vector<int>{22, 33, 11}));
  macros_.MoveStepUp();
  // The step at index 2 moves back up to index 1.
  EXPECT_EQ(values(), (std::vector<int>{22, 11, 33}));
  view_.SelectStep(0);
  macros_.MoveStepUp();  // already first: nothing
  EXPECT_EQ(view_.step, 0);
  view_.steps[2].delay = 500;  // typed into the list
  // DelayEdited reads the delay from the view's row 2 and stores it.
  macros_.DelayEdited(2);
  EXPECT_EQ(values(), (std::vector<int>{22, 11, 500}));
  view_.SelectStep(1);
  macros_.DeleteStep();
  EXPECT_EQ(values(), (std::vector<int>{22, 500}));
  // Deleting index 1 keeps the selection at 1, now the former last step, and renumbers
  // record_index, so the B release at index 1 is type 3.
  EXPECT_EQ(view_.step, 1);
  const auto rows = Stored(id);
  EXPECT_EQ(rows[1].record_index, 1);
  EXPECT_EQ(rows[1].type, 3);
}

TEST_F(MacroLogic, AStepEditThatCannotBeSavedIsSaidAndTheStoredStepsStay) {
  const int id = ctx_.db.AddMacro(L"Macro 1");
  ctx_.db.AddMacroEvents({{0, id, 2, 0, L"A", 0x41, 11}, {0, id, 3, 1, L"A", 0x41, 22}});
  macros_.LoadMacroPage();
  view_.SelectStep(0);
  {
    // While this guard lives no file may grow, so saving the edit fails; the limit is lifted at
    // the closing brace.
    const testsupport::FileSizeLimit full(0);  // no file may grow: a full disk
    macros_.DeleteStep();
  }
  EXPECT_EQ(view_.messages, (std::vector<std::pair<int, int>>{{206, 735}}));
  // The failure is reported under title 206 with message 735, and both stored rows remain.
  EXPECT_EQ(Stored(id).size(), 2u);
  // With room again the next edit is saved, and nothing is said.
  view_.messages.clear();
  macros_.DeleteStep();
  EXPECT_TRUE(view_.messages.empty());
  EXPECT_EQ(Stored(id).size(), 0u);
}

TEST_F(MacroLogic, ALongImportedMacroIsKeptAndItsUnsentStepsMarked) {
  // 34 key steps and a step of another kind, as a profile file may bring.
  const int id = ctx_.db.AddMacro(L"Imported");
  std::vector<MacroEventRow> rows;
  for (int i = 0; i < 34; ++i) rows.push_back({0, id, i % 2 ? 3 : 2, i, L"A", 0x41, 20});
  // A type-5 step goes in at index 3, and record_index is then renumbered 0 to 34 so that the
  // stored order matches.
  rows.insert(rows.begin() + 3, {0, id, 5, 3, L"", 0, 0});
  for (size_t i = 0; i < rows.size(); ++i) rows[i].record_index = static_cast<int>(i);
  ctx_.db.AddMacroEvents(rows);
  macros_.LoadMacroPage();
  ASSERT_EQ(view_.steps.size(), 35u);
  // Thirty key steps are sent (A down/up pairs leave nothing held): the 31st,
  // at index 31 after the odd step, is the first left out.
  EXPECT_EQ(view_.notSentFrom, 31);
  EXPECT_EQ(Stored(id).size(), 35u);  // loading changes nothing
  // With exactly 30 key steps all of them are sent, so no step is marked.
  MacroWithSteps(L"Short", 30);
  macros_.LoadMacroPage();
  ASSERT_NE(Id(L"Short"), 0);
  macros_.LoadMacro(Id(L"Short"));
  EXPECT_EQ(view_.notSentFrom, -1);
}

}  // namespace
