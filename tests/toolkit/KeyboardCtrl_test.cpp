/*
 * Exercises the keyboard control inside a recording dialog: a fixture builds a 200x100 control
 * holding a 120x100 picture with three keys, then tests drive it through its mouse, timer and
 * setter methods and read back key state, dialog notifications and painted pixels. Key rectangles
 * are given in picture coordinates, and screen positions come from adding the control origin and
 * the picture offset. Sections cover the key list, geometry and hit testing, left and right
 * clicks, rubber-band selection, the preview animation, hover tips, per-mode drawing and the paint
 * cache, and use from several threads.
 */
#include "ToolkitFixture.h"

#include <korinui/CKeyboardTips.h>
#include <korinui/KeyboardCtrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// One key as the fixture adds it; `code` is the key value that per-key setters and click
// notifications use.
struct KeyDef {
  const wchar_t* name;
  const wchar_t* text;
  DWORD code;
  CRect rect;  // picture coordinates
};

// Two keys side by side with a gap, a wide one below them.
const KeyDef kKeys[] = {
    {L"A", L"Letter A", 0x04, CRect(10, 10, 40, 40)},
    {L"B", L"Letter B", 0x05, CRect(50, 10, 80, 40)},
    {L"Space", L"Space bar", 0x2C, CRect(10, 50, 80, 80)},
};

// Control id that NotesOf filters on, so notes from other controls in the dialog are ignored.
constexpr UINT kId = 64;
// The control is 200 wide and the picture 120: the picture sits at x 40, y 0.
constexpr CRect kCtrlRect(20, 20, 220, 140);
// On screen key A spans x 70..100 and B spans 110..140, so x 105 falls between them.
constexpr CPoint kBetweenKeys(105, 45);    // inside the control, in the gap between A and B
// Space spans y 70..100 on screen, so y 130 is under every key but still above the control's
// bottom at 140.
constexpr CPoint kBelowKeys(100, 130);     // inside the control, below every key
// Right of the control's edge at x 220.
constexpr CPoint kOutside(300, 180);

class KeyboardCtrlTest : public ::testing::Test {
 protected:
  // Each test starts from a shown-nowhere dialog with keys 0, 1 and 2 in kKeys order; the picture
  // size must be set before keys map to screen.
  void SetUp() override {
    ASSERT_NE(CreateDialog(dlg, L"KeyboardTest", CRect(100, 100, 500, 300)), nullptr);
    kb = dynamic_cast<KeyboardCtrl*>(dlg.CreateControl(L"KeyboardCtrl", kId, kCtrlRect, L""));
    ASSERT_NE(kb, nullptr);
    kb->SetKeyboardImage(L"keyboard\\kb_test.png");
    // With a 200-wide control this gives the picture x offset (200 - 120) / 2 = 40.
    kb->SetWidthAndHeight(120, 100);
    for (const auto& k : kKeys) kb->AddKeyItem(k.name, k.text, k.code, k.rect);
  }

  // Screen centre of a key, e.g. key 0 is (70,30,100,60) so its centre is (85,45).
  CPoint Centre(int index) {
    CRect r = kb->GetKeyScreenRect(index);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // A move comes first so the control has a hover state before the press, as with a real pointer.
  void Click(CPoint pt) {
    kb->OnMouseMove(0, pt);
    kb->OnLButtonDown(MK_LBUTTON, pt);
    kb->OnLButtonUp(0, pt);
  }
  void RightClick(CPoint pt) {
    kb->OnMouseMove(0, pt);
    kb->OnRButtonDown(MK_RBUTTON, pt);
    kb->OnRButtonUp(0, pt);
  }
  // Right press at `from`, moves with the button held through `path`.
  void RightDrag(CPoint from, std::initializer_list<CPoint> path) {
    // The right button is left down; callers release it with OnRButtonUp when the case needs it.
    kb->OnMouseMove(0, from);
    kb->OnRButtonDown(MK_RBUTTON, from);
    for (CPoint p : path) kb->OnMouseMove(MK_RBUTTON, p);
  }
  // Keeps dialog notes in arrival order, so index 0 is the first one sent.
  std::vector<RecordingDialog::Note> NotesOf(UINT code) {
    std::vector<RecordingDialog::Note> out;
    for (const auto& n : dlg.notes)
      if (n.id == kId && n.code == code) out.push_back(n);
    return out;
  }
  // Paints the whole client area into an off-screen buffer whose pixels the drawing tests read.
  std::unique_ptr<Painter> Paint() {
    return dlg.GetPaintManager().PaintBuffer(dlg.GetPaintManager().GetClientRect());
  }

  RecordingDialog dlg;
  KeyboardCtrl* kb = nullptr;
};

// ---- keys ----

TEST(KeyboardCtrlFactory, BothFactoriesBuildTheControl) {
  // The control is built once by the dialog's factory and once by a panel's, and both must yield a
  // KeyboardCtrl.
  RecordingDialog dlg;
  ASSERT_NE(CreateDialog(dlg, L"KeyboardFactory", CRect(0, 0, 200, 100)), nullptr);
  MControl* top = dlg.CreateControl(L"KeyboardCtrl", 5, CRect(0, 0, 100, 50), L"");
  ASSERT_NE(dynamic_cast<KeyboardCtrl*>(top), nullptr);
  EXPECT_TRUE(top->IsClass(L"KeyboardCtrl"));
  auto* panel = new MPanel(&dlg, 6, CRect(0, 0, 200, 100));
  panel->SetManager(&dlg.GetPaintManager());
  // The panel must be registered with the paint manager before its own factory is used.
  dlg.GetPaintManager().AddControl(1, panel);
  EXPECT_NE(dynamic_cast<KeyboardCtrl*>(panel->CreateControl(L"KeyboardCtrl", 7, CRect(), L"")), nullptr);
}

TEST_F(KeyboardCtrlTest, AddedKeysStartPlainAndClearItemRestartsTheIndexes) {
  // Each key's index equals its place in the list, and a new key starts with the default colour,
  // no check, no tip lines and no image.
  auto keys = kb->GetKeyItems();
  ASSERT_EQ(keys.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(keys[i]->index, i);
    EXPECT_EQ(keys[i]->keyValue, kKeys[i].code);
    EXPECT_EQ(keys[i]->name, kKeys[i].name);
    EXPECT_EQ(keys[i]->text, kKeys[i].text);
    EXPECT_EQ(keys[i]->rect, kKeys[i].rect);
    EXPECT_EQ(keys[i]->color, 0x0000E1FFu);
    EXPECT_EQ(keys[i]->check, 0);
    EXPECT_TRUE(keys[i]->tipLine1.empty() && keys[i]->tipLine2.empty());
    EXPECT_EQ(keys[i]->image, nullptr);
  }
  // After ClearItem the next AddKeyItem returns index 0 again rather than continuing from 3.
  kb->ClearItem();
  EXPECT_TRUE(kb->GetKeyItems().empty());
  EXPECT_EQ(kb->AddKeyItem(L"Q", L"Letter Q", 0x14, CRect(0, 0, 10, 10)), 0);
  EXPECT_EQ(kb->AddKeyItem(L"W", L"Letter W", 0x1A, CRect(10, 0, 20, 10)), 1);
}

TEST_F(KeyboardCtrlTest, KeyImageIsLoadedFromTheSkinAndAMissingOneLeavesNone) {
  // The path uses forward slashes yet still loads, while a missing file gives a key with no image
  // and no failure.
  EXPECT_EQ(kb->AddKeyItem(L"I", L"Image", 0x0C, CRect(0, 0, 10, 10), L"keyboard//kb_test.png"), 3);
  EXPECT_EQ(kb->AddKeyItem(L"M", L"Missing", 0x10, CRect(0, 0, 10, 10), L"keyboard\\none.png"), 4);
  auto keys = kb->GetKeyItems();
  ASSERT_NE(keys[3]->image, nullptr);
  // The key image reports the size of the loaded file, which here is the same 120x100 test
  // picture.
  EXPECT_EQ(keys[3]->imageWidth, 120);
  EXPECT_EQ(keys[3]->imageHeight, 100);
  EXPECT_EQ(keys[4]->image, nullptr);
}

TEST_F(KeyboardCtrlTest, PerKeyOperationsActOnTheFirstMatchAndIgnoreUnknownValues) {
  // A fourth key shares value 0x04 with key 0, so every setter below must change only key 0.
  kb->AddKeyItem(L"A2", L"Second A", 0x04, CRect(90, 10, 110, 40));  // same value as key 0
  kb->SetKeyColor(0x04, 0x123456);
  kb->SetKeyCheck(0x04, 1);
  kb->SetKeyDesc(0x04, L"Alpha");
  kb->SetTipKey(0x04, L"Macro", L"Run macro 1");
  auto keys = kb->GetKeyItems();
  EXPECT_EQ(keys[0]->color, 0x123456u);
  EXPECT_EQ(keys[0]->check, 1);
  EXPECT_EQ(keys[0]->name, L"Alpha");
  // SetKeyDesc replaces both the name and the text of the key.
  EXPECT_EQ(keys[0]->text, L"Alpha");
  EXPECT_EQ(keys[0]->tipLine1, L"Macro");
  EXPECT_EQ(keys[0]->tipLine2, L"Run macro 1");
  EXPECT_EQ(keys[3]->color, 0x0000E1FFu);
  EXPECT_EQ(keys[3]->check, 0);

  // Value 0x99 matches no key, so these calls change nothing and GetKeyColor returns 0 for it.
  kb->SetKeyColor(0x99, 0xFF);
  kb->SetKeyCheck(0x99, 1);
  kb->SetKeyDesc(0x99, L"x");
  kb->SetTipKey(0x99, L"x", L"y");
  EXPECT_EQ(kb->GetKeyColor(0x99), 0u);
  // Only the earlier SetKeyCheck on key 0 counts.
  EXPECT_EQ(kb->GetCheckItemCount(), 1);

  // ResetTipKey clears the custom tip lines set above.
  kb->ResetTipKey();
  EXPECT_TRUE(kb->GetKeyItems()[0]->tipLine1.empty());
}

TEST_F(KeyboardCtrlTest, GroupColourAndCheckOperations) {
  // With a first argument of 1 the given colour is ignored and every key becomes white; with 0 the
  // colour is applied.
  kb->SetLightModeColor(1, 0x0000FF);
  for (auto* k : kb->GetKeyItems()) EXPECT_EQ(k->color, 0xFFFFFFu);
  kb->SetLightModeColor(0, 0x0000FF);
  for (auto* k : kb->GetKeyItems()) EXPECT_EQ(k->color, 0x0000FFu);

  // After every colour is zeroed, SetAllSelectColor recolours only keys that are checked or
  // selected.
  kb->ResetAllItemsColor(0);
  kb->SetKeyCheck(0x2C, 1);
  kb->SetSelectItem(1);
  kb->SetAllSelectColor(0x00FF00);
  EXPECT_EQ(kb->GetKeyColor(0x04), 0u);       // neither checked nor selected
  EXPECT_EQ(kb->GetKeyColor(0x05), 0x00FF00u);  // selected
  EXPECT_EQ(kb->GetKeyColor(0x2C), 0x00FF00u);  // checked

  // Checking every key also clears the selection, so GetSelectItem reports -1.
  kb->ResetAllItemCheck(1);
  EXPECT_EQ(kb->GetCheckItemCount(), 3);
  EXPECT_EQ(kb->GetSelectItem(), -1);
  kb->SetSelectItem(2);
  // With no argument every check is cleared and the selection reset again.
  kb->ResetAllItemCheck();
  EXPECT_EQ(kb->GetCheckItemCount(), 0);
  EXPECT_EQ(kb->GetSelectItem(), -1);
}

TEST_F(KeyboardCtrlTest, MusicBrightnessRecoloursOnlyWhenItChanges) {
  kb->ResetAllItemsColor(0x0000FF);
  // 255 equals the starting brightness, so no recolour happens and the key keeps 0x0000FF.
  kb->SetMusicBrightness(255);  // the starting value
  EXPECT_EQ(kb->GetKeyColor(0x04), 0x0000FFu);
  // A new brightness recolours every key to the same colour, 0xFFFF00.
  kb->SetMusicBrightness(128);
  EXPECT_EQ(kb->GetMusicBrightness(), 128);
  for (auto* k : kb->GetKeyItems()) EXPECT_EQ(k->color, 0xFFFF00u);
}

// ---- geometry ----

TEST_F(KeyboardCtrlTest, PictureIsCentredAtTheTopAndFollowsTheRectangle) {
  // The picture is centred horizontally and placed at the top: x = (200 - 120) / 2 = 40, y = 0.
  EXPECT_EQ(kb->GetPictureOffset(), CPoint(40, 0));
  // Key A (10,10,40,40) plus control origin (20,20) plus offset (40,0) gives (70,30,100,60).
  EXPECT_EQ(kb->GetKeyScreenRect(0), CRect(70, 30, 100, 60));
  kb->SetRect(CRect(0, 0, 300, 120));
  // A 300-wide rectangle gives (300 - 120) / 2 = 90, and hit testing follows at once.
  EXPECT_EQ(kb->GetPictureOffset(), CPoint(90, 0));
  // Key A now starts at screen (0+90+10, 0+0+10) = (100,10), so its top-left corner counts as
  // inside.
  EXPECT_EQ(kb->HitTest(CPoint(100, 10)), 0);
  // An index past the end gives an empty rectangle.
  EXPECT_EQ(kb->GetKeyScreenRect(7), CRect());

  // Before the size is known the picture sits at (6, 6).
  KeyboardCtrl fresh(&dlg, 9, CRect(10, 10, 100, 100));
  // A control built without SetWidthAndHeight uses a fixed offset of (6,6).
  EXPECT_EQ(fresh.GetPictureOffset(), CPoint(6, 6));
  fresh.AddKeyItem(L"A", L"A", 4, CRect(0, 0, 10, 10));
  // Key (0,0,10,10) maps to screen (16,16,26,26); the left and top edges hit, the right and bottom
  // edges at 26 do not.
  EXPECT_EQ(fresh.HitTest(CPoint(16, 16)), 0);
  EXPECT_EQ(fresh.HitTest(CPoint(26, 26)), -1);
}

TEST_F(KeyboardCtrlTest, OverlappingKeysGoToTheFirstInTheList) {
  // The new key covers screen (80,40,120,80), overlapping A and Space.
  kb->AddKeyItem(L"Over", L"Over A", 0x50, CRect(20, 20, 60, 60));
  EXPECT_EQ(kb->HitTest(Centre(0)), 0);
  // (105,75) is inside both Space and the new key, and Space comes first in the list.
  EXPECT_EQ(kb->HitTest(CPoint(105, 75)), 2);  // Space lies before the new key too
}

// ---- clicks ----

TEST_F(KeyboardCtrlTest, LeftClickReportsTheKeyOrMinusOne) {
  struct Case {
    CPoint pt;
    LPARAM index;
    LPARAM value;
  };
  // Each case clicks once and expects one click note with the key index in w and its value in l,
  // or -1 and 0 off the keys.
  const Case cases[] = {{Centre(0), 0, 0x04}, {Centre(2), 2, 0x2C}, {kBetweenKeys, -1, 0}, {kBelowKeys, -1, 0}};
  for (const auto& c : cases) {
    dlg.notes.clear();
    Click(c.pt);
    auto clicks = NotesOf(KeyboardCtrl::kNotifyClick);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(static_cast<LPARAM>(clicks[0].w), c.index);
    EXPECT_EQ(clicks[0].l, c.value);
  }
  // The last key clicked stays the current key value.
  EXPECT_EQ(kb->GetCurrentKeyValue(), 0x2Cu);
}

// The same through the window: hover, press and release reach the control by routing.
TEST_F(KeyboardCtrlTest, ClickThroughTheWindowReachesTheDialog) {
  namespace win = korinui::win;
  // The dialog must be shown and its messages pumped before injected input reaches the control.
  dlg.ShowWindow(SW_SHOWNA);
  win::PumpFor(50);
  // User-light mode is set so the colour change proves the press and release were routed to the
  // control.
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kModeUserLight);
  kb->ResetAllItemsColor(0);
  const CPoint at = Centre(1);
  win::InjectMouseMove(dlg.GetSafeHwnd(), at);
  win::InjectMouseButton(dlg.GetSafeHwnd(), at, false, true, 1);
  win::InjectMouseButton(dlg.GetSafeHwnd(), at, false, false, 1);
  win::PumpFor(30);
  // Key B was dark, so the routed click lit it.
  EXPECT_EQ(kb->GetKeyColor(0x05), 0xFFFF00u);
  auto clicks = NotesOf(KeyboardCtrl::kNotifyClick);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].w, 1u);
  EXPECT_EQ(clicks[0].l, 0x05);
}

TEST_F(KeyboardCtrlTest, ReleaseOutsideOrWhileDisabledSendsNothing) {
  // A press on a key with the release outside the control sends no click note.
  kb->OnMouseMove(0, Centre(0));
  kb->OnLButtonDown(MK_LBUTTON, Centre(0));
  kb->OnLButtonUp(0, kOutside);
  EXPECT_TRUE(NotesOf(KeyboardCtrl::kNotifyClick).empty());

  // Once disabled, neither left nor right clicks send any note at all.
  kb->SetEnabled(0);
  Click(Centre(1));
  RightClick(Centre(1));
  EXPECT_TRUE(dlg.notes.empty());
}

TEST_F(KeyboardCtrlTest, KeysReplacedBetweenPressAndReleaseGiveNoStaleIndex) {
  kb->OnMouseMove(0, Centre(2));
  kb->OnLButtonDown(MK_LBUTTON, Centre(2));
  // The key list is replaced while the button is down, so the pressed index 2 no longer exists.
  kb->ClearItem();
  kb->AddKeyItem(L"A", L"A", 0x04, CRect(10, 10, 40, 40));
  kb->OnLButtonUp(0, Centre(0));
  auto clicks = NotesOf(KeyboardCtrl::kNotifyClick);
  ASSERT_EQ(clicks.size(), 1u);
  // Even though the release lands on the new key 0, the click reports -1 and value 0.
  EXPECT_EQ(static_cast<LPARAM>(clicks[0].w), -1);
  EXPECT_EQ(clicks[0].l, 0);
}

TEST_F(KeyboardCtrlTest, UserLightClicksToggleTheKeyColour) {
  // In user-light mode a click turns a dark key to 0xFFFF00 and a lit key of any colour to 0.
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kModeUserLight);
  kb->ResetAllItemsColor(0);
  Click(Centre(1));
  EXPECT_EQ(kb->GetKeyColor(0x05), 0xFFFF00u);
  // A quick second click comes as a double click; it is a second press here.
  kb->OnLButtonDblClk(MK_LBUTTON, Centre(1));
  kb->OnLButtonUp(0, Centre(1));
  EXPECT_EQ(kb->GetKeyColor(0x05), 0u);
  EXPECT_EQ(NotesOf(KeyboardCtrl::kNotifyClick).size(), 2u);
  kb->SetKeyColor(0x05, 0x0000FF);  // any lit colour goes dark
  Click(Centre(1));
  EXPECT_EQ(kb->GetKeyColor(0x05), 0u);

  // In select mode a click still notifies but leaves the colour as it was.
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kModeSelect);  // other modes leave colours alone
  Click(Centre(1));
  EXPECT_EQ(kb->GetKeyColor(0x05), 0u);
}

TEST_F(KeyboardCtrlTest, RightClickReportsTheKeyUnderThePointer) {
  // Right clicks report the key under the pointer, -1 and 0 off the keys, without touching the
  // selection or the current key value, and never send a click note.
  RightClick(Centre(0));
  RightClick(kBetweenKeys);
  auto notes = NotesOf(KeyboardCtrl::kNotifyRightClick);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(static_cast<LPARAM>(notes[0].w), 0);
  EXPECT_EQ(notes[0].l, 0x04);
  EXPECT_EQ(static_cast<LPARAM>(notes[1].w), -1);
  EXPECT_EQ(notes[1].l, 0);
  EXPECT_EQ(kb->GetSelectItem(), -1);
  EXPECT_EQ(kb->GetCurrentKeyValue(), 0u);
  EXPECT_TRUE(NotesOf(KeyboardCtrl::kNotifyClick).empty());
}

// ---- rubber band ----

TEST_F(KeyboardCtrlTest, BandStartsOnlyAfterTheStepAndChecksTheKeysItMeets) {
  // Band selection must be enabled first; otherwise a drag never starts a band.
  kb->EnableFrameSelect(1);
  // Screen (62,25) is left of key A's x 70 and above its y 30.
  const CPoint start(62, 25);  // left of key A, above it
  struct Case {
    CPoint to;
    bool active;
    int checked;
  };
  // Each case is a fresh press at `start` and one move.
  const Case cases[] = {
      {CPoint(82, 45), false, 0},   // 20 right, 20 down: too small both ways
      {CPoint(83, 25), true, 0},    // 21 right, band 0 high: empty
      {CPoint(62, 46), true, 0},    // 21 down, band 0 wide: empty
      {CPoint(67, 55), true, 0},    // 5 wide, 30 high: counts as empty though it crosses A
      {CPoint(75, 55), true, 1},    // 13 x 30 over key A
      {CPoint(125, 55), true, 2},   // A and B
      {CPoint(125, 95), true, 3},   // and Space
  };
  // Checks are cleared before each case and the right button is released after it, so cases do not
  // carry over.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
    kb->ResetAllItemCheck(0);
    RightDrag(start, {c.to});
    EXPECT_EQ(kb->IsFrameSelectActive(), c.active);
    EXPECT_EQ(kb->GetCheckItemCount(), c.checked);
    kb->OnRButtonUp(0, c.to);
  }
}

// A band moves only when the pointer is more than 20 pixels from the last point that updated it.
TEST_F(KeyboardCtrlTest, BandStepIsMeasuredFromTheLastUpdate) {
  kb->EnableFrameSelect(1);
  // (62,50) is 25 below the start, so it updates the band; (75,60) is then 13 right and 10 down
  // from (62,50), under the step both ways.
  RightDrag(CPoint(62, 25), {CPoint(62, 50), CPoint(75, 60)});
  // The second move is 13 and 10 away from the first update: the band stays.
  EXPECT_EQ(kb->GetFrameSelectRect(), CRect(62, 25, 62, 50));
  // 84 - 62 = 22, past the step, so the band grows to the new point.
  kb->OnMouseMove(MK_RBUTTON, CPoint(84, 60));  // 22 right of the last update
  EXPECT_EQ(kb->GetFrameSelectRect(), CRect(62, 25, 84, 60));
}

// Releasing the right button ends the band and sends a frame-select note with w 0 and l 0 instead
// of a right-click note.
TEST_F(KeyboardCtrlTest, RightReleaseEndsTheBandWithItsOwnNotification) {
  kb->EnableFrameSelect(1);
  RightDrag(CPoint(62, 25), {CPoint(125, 55)});
  ASSERT_TRUE(kb->IsFrameSelectActive());
  kb->OnRButtonUp(0, CPoint(125, 55));
  EXPECT_FALSE(kb->IsFrameSelectActive());
  auto bands = NotesOf(KeyboardCtrl::kNotifyFrameSelect);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(bands[0].w, 0u);
  EXPECT_EQ(bands[0].l, 0);
  EXPECT_TRUE(NotesOf(KeyboardCtrl::kNotifyRightClick).empty());
  // Band (62,25)-(125,55) crosses A (70..100) and B (110..140), so two keys stay checked.
  EXPECT_EQ(kb->GetCheckItemCount(), 2);  // the checks stay for the owner to read
}

TEST_F(KeyboardCtrlTest, LeftDragBandEndsOnReleaseAndDisabledBandNeverStarts) {
  kb->EnableFrameSelect(1);
  kb->OnMouseMove(0, CPoint(62, 25));
  kb->OnLButtonDown(MK_LBUTTON, CPoint(62, 25));
  // A left drag also starts a band, but its release sends no frame-select note.
  kb->OnMouseMove(MK_LBUTTON, CPoint(125, 55));
  EXPECT_TRUE(kb->IsFrameSelectActive());
  kb->OnLButtonUp(0, CPoint(125, 55));
  EXPECT_FALSE(kb->IsFrameSelectActive());
  EXPECT_TRUE(NotesOf(KeyboardCtrl::kNotifyFrameSelect).empty());

  // With band selection off, a drag that would cross all three keys starts no band and checks
  // nothing.
  kb->EnableFrameSelect(0);
  kb->ResetAllItemCheck(0);
  RightDrag(CPoint(62, 25), {CPoint(125, 95)});
  EXPECT_FALSE(kb->IsFrameSelectActive());
  EXPECT_EQ(kb->GetCheckItemCount(), 0);
}

// ---- lighting preview ----

TEST_F(KeyboardCtrlTest, PreviewAdvancesOneFrameEveryThreeTicksAtSpeedThree) {
  // Preview data is read as frames of one byte per key: 9 bytes over 3 keys gives 3 frames, and
  // byte f*3+k is key k's value in frame f.
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kModePreview);
  unsigned char data[9];
  for (int f = 0; f < 3; ++f)
    for (int k = 0; k < 3; ++k) data[f * 3 + k] = static_cast<unsigned char>(f * 100 + k);
  // At speed 3 each frame lasts 3 ticks, so after 10 ticks the frame is (10 / 3) % 3 = 0 again.
  kb->SetLightSpeed(3);
  kb->SetLightModeData(data, 9);
  // Changing the caller's buffer after SetLightModeData must not change what the control shows.
  data[0] = 99;  // the control keeps its own copy
  ASSERT_EQ(kb->GetFrameCount(), 3);
  std::vector<int> frames;
  for (int tick = 0; tick < 10; ++tick) {
    frames.push_back(kb->GetCurrentFrame());
    kb->OnControlTimer();
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 0}));
  EXPECT_EQ(kb->GetPreviewAlpha(0), 0);
  // Frame 0, key 2 reads byte 0*3 + 2 = 2.
  EXPECT_EQ(kb->GetPreviewAlpha(2), 2);
  EXPECT_TRUE(kb->IsTicked());
}

TEST_F(KeyboardCtrlTest, SpeedTable) {
  // Speeds 0 to 3 give 12 - 3 * speed ticks per frame; 4 and higher, and negative speeds, give 1.
  const std::pair<int, int> cases[] = {{0, 12}, {1, 9}, {2, 6}, {3, 3}, {4, 1}, {7, 1}, {-1, 1}};
  for (auto [speed, ticks] : cases) {
    kb->SetLightSpeed(speed);
    EXPECT_EQ(kb->GetTicksPerFrame(), ticks) << speed;
  }
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kModePreview);
  const unsigned char data[6] = {1, 2, 3, 4, 5, 6};
  // Six bytes over three keys is two frames, so at one tick per frame the frame alternates 1, 0.
  kb->SetLightModeData(data, 6);
  kb->SetLightSpeed(7);
  kb->OnControlTimer();
  EXPECT_EQ(kb->GetCurrentFrame(), 1);
  kb->OnControlTimer();
  EXPECT_EQ(kb->GetCurrentFrame(), 0);
}

TEST_F(KeyboardCtrlTest, PreviewWithoutWholeFramesOrOutsideModeTwoStaysStill) {
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kModePreview);
  const unsigned char data[8] = {10, 20, 30, 40, 50, 60, 70, 80};
  struct Case {
    const unsigned char* data;
    int length;
    int frames;
  };
  // Fewer bytes than keys, zero or negative length and null data all give no frames; 8 bytes over
  // 3 keys gives 2 frames and drops the last 2 bytes.
  const Case cases[] = {{data, 2, 0}, {data, 0, 0}, {nullptr, 5, 0}, {data, -3, 0}, {data, 8, 2}};
  for (const auto& c : cases) {
    kb->SetLightModeData(c.data, c.length);
    EXPECT_EQ(kb->GetFrameCount(), c.frames) << c.length;
    if (c.frames == 0) {
      kb->OnControlTimer();
      EXPECT_EQ(kb->GetCurrentFrame(), 0);
      // With no frames the timer does not move, and every key reads 255.
      EXPECT_EQ(kb->GetPreviewAlpha(1), 255);  // no data: full black outline
    }
  }
  kb->SetLightSpeed(7);
  // Outside preview mode the timer leaves the frame at 0 even at the fastest speed.
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kModeSelect);
  kb->OnControlTimer();
  EXPECT_EQ(kb->GetCurrentFrame(), 0);

  kb->ClearItem();
  kb->SetLightModeData(data, 8);
  // With no keys the data cannot be split into frames.
  EXPECT_EQ(kb->GetFrameCount(), 0);  // no keys, no frames
}

// The frame width is fixed when the data is set, so a key added later neither shifts the bytes nor
// gets one.
TEST_F(KeyboardCtrlTest, KeysAddedAfterTheDataDoNotShiftTheFrames) {
  const unsigned char data[6] = {1, 2, 3, 4, 5, 6};
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kModePreview);
  kb->SetLightSpeed(7);
  kb->SetLightModeData(data, 6);
  kb->AddKeyItem(L"New", L"New", 0x60, CRect(90, 10, 110, 40));
  // At speed 7 one tick moves to frame 1, bytes 3..5, so key 0 reads 4 and key 2 reads 6.
  kb->OnControlTimer();
  EXPECT_EQ(kb->GetPreviewAlpha(0), 4);
  EXPECT_EQ(kb->GetPreviewAlpha(2), 6);
  EXPECT_EQ(kb->GetPreviewAlpha(3), 255);  // no byte for the new key
}

// ---- hover and tips ----

TEST_F(KeyboardCtrlTest, TipShowsAboveTheHoveredKeyAndHidesOffIt) {
  // Hovering always records the hovered key, but the tip window is created only after tips are
  // enabled.
  kb->OnMouseMove(0, Centre(0));
  EXPECT_EQ(kb->GetHoverItem(), 0);
  EXPECT_EQ(kb->GetTipsWindow(), nullptr);  // tips are off by default

  kb->EnableKBTips(true);
  kb->OnMouseMove(0, Centre(0));
  CKeyboardTips* tips = kb->GetTipsWindow();
  ASSERT_NE(tips, nullptr);
  EXPECT_TRUE(tips->IsWindowVisible());
  EXPECT_EQ(tips->GetWindowTextW(), L"KeyboardTip Window");
  // Without a custom tip, the title and second line are the key's text and the first line is
  // "Keyboard".
  EXPECT_EQ(tips->GetTipTitle(), L"Letter A");
  EXPECT_EQ(tips->GetTipLine1(), L"Keyboard");
  EXPECT_EQ(tips->GetTipLine2(), L"Letter A");
  CRect key = kb->GetKeyScreenRect(0);
  // The tip is anchored at the middle of the key's top edge, turned into screen coordinates.
  CPoint anchor = korinui::win::ClientToScreen(dlg.GetSafeHwnd(), CPoint((key.left + key.right) / 2, key.top));
  EXPECT_EQ(tips->GetAnchor(), anchor);
  CRect placed = tips->GetWindowRect();
  // The 190x100 tip is centred over the anchor and sits just above it: left = x - 95, top = y -
  // 100.
  EXPECT_EQ(placed.TopLeft(), CPoint(anchor.x - 95, anchor.y - 100));
  EXPECT_EQ(placed.Size(), CSize(190, 100));

  // A custom tip on B replaces both lines, while the title stays the key's text.
  kb->SetTipKey(0x05, L"Macro", L"Copy");
  kb->OnMouseMove(0, Centre(1));
  EXPECT_EQ(kb->GetHoverItem(), 1);
  EXPECT_EQ(tips->GetTipTitle(), L"Letter B");
  EXPECT_EQ(tips->GetTipLine1(), L"Macro");
  EXPECT_EQ(tips->GetTipLine2(), L"Copy");

  // Hovering the gap, or a move to (-1,-1), clears the hover to -1 and hides the tip.
  kb->OnMouseMove(0, kBetweenKeys);
  EXPECT_EQ(kb->GetHoverItem(), -1);
  EXPECT_FALSE(tips->IsWindowVisible());
  kb->OnMouseMove(0, Centre(2));
  kb->OnMouseMove(0, CPoint(-1, -1));  // the pointer left the window
  EXPECT_EQ(kb->GetHoverItem(), -1);
  EXPECT_FALSE(tips->IsWindowVisible());

  kb->OnMouseMove(0, Centre(2));
  ASSERT_TRUE(tips->IsWindowVisible());
  // Turning tips off while one is showing hides it.
  kb->EnableKBTips(false);  // no tip is left behind
  EXPECT_FALSE(tips->IsWindowVisible());
}

// ---- drawing ----

TEST_F(KeyboardCtrlTest, EachModeDrawsItsOutlines) {
  kb->SetKeyCheck(0x2C, 1);
  const unsigned char data[3] = {0, 128, 255};
  kb->SetLightModeData(data, 3);
  // The brightness change recolours every key, so key 0 is then set to red to tell it apart in
  // user-light mode.
  kb->SetMusicBrightness(200);  // every key cyan now
  kb->SetKeyColor(0x04, RGB(255, 0, 0));
  // A point on the top edge of each key (the 2-pixel outline is centred on it).
  auto edge = [&](int i) {
    CRect r = kb->GetKeyScreenRect(i);
    return CPoint((r.left + r.right) / 2, r.top);
  };
  // Picture colour at points where no outline is drawn.
  const ARGB picture = 0xFF202020;
  struct Case {
    int mode;
    ARGB key0, key1, key2;
  };
  // Select mode outlines only the checked Space key in a fixed colour, while user-light mode
  // outlines each key in its own colour.
  const Case cases[] = {
      {KeyboardCtrl::kModeSelect, picture, picture, 0xFFCA5100},  // only the checked key
      {KeyboardCtrl::kModeUserLight, 0xFFFF0000, 0xFF00FFFF, 0xFF00FFFF},
  };
  for (const auto& c : cases) {
    kb->SetKeyboardCtrlMode(c.mode);
    auto p = Paint();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetPixel(edge(0).x, edge(0).y), c.key0) << c.mode;
    EXPECT_EQ(p->GetPixel(edge(1).x, edge(1).y), c.key1) << c.mode;
    EXPECT_EQ(p->GetPixel(edge(2).x, edge(2).y), c.key2) << c.mode;
    EXPECT_EQ(p->GetPixel(kBetweenKeys.x, kBetweenKeys.y), picture) << c.mode;
  }

  // The preview darkens the picture by the frame's byte; the music mode blends the
  // colour at the brightness.
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kModePreview);
  auto p = Paint();
  // The preview draws black over the picture at each key's byte: 0 leaves the picture, 255 gives
  // black, and 128 gives about 0x20 * 127 / 255 = 16 in each channel.
  EXPECT_EQ(p->GetPixel(edge(0).x, edge(0).y), picture);     // alpha 0
  EXPECT_EQ(p->GetPixel(edge(2).x, edge(2).y), 0xFF000000u);  // alpha 255
  ARGB half = p->GetPixel(edge(1).x, edge(1).y);
  EXPECT_GT(half & 0xFF, 0x0Cu);
  EXPECT_LT(half & 0xFF, 0x14u);
  // Music mode draws the key colour at the brightness: red about 0x20 * 55 / 255 = 7, blue about
  // 200 + 0x20 * 55 / 255 = 207.
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kModeMusic);
  p = Paint();
  ARGB music = p->GetPixel(edge(1).x, edge(1).y);  // cyan at 200 over 0x20: red ~7, blue ~207
  EXPECT_GE((music >> 16) & 0xFF, 5u);
  EXPECT_LE((music >> 16) & 0xFF, 9u);
  EXPECT_GE(music & 0xFF, 0xCBu);
  EXPECT_LE(music & 0xFF, 0xD2u);
}

TEST_F(KeyboardCtrlTest, PlainKeysModeAndModesWithoutPictureOrNumber) {
  // The fixture leaves the default mode, which fills each key's rectangle inset by one pixel.
  auto p = Paint();  // mode 100: blue key bodies, no picture
  CRect key = kb->GetKeyScreenRect(2);
  EXPECT_EQ(p->GetPixel(key.left + 2, key.top + 2), 0xFF007ACCu);
  EXPECT_NE(p->GetPixel(key.left, key.top), 0xFF007ACCu);  // inset by one
  const ARGB back = p->GetPixel(kBetweenKeys.x, kBetweenKeys.y);
  EXPECT_NE(back, 0xFF007ACCu);

  // Mode 99 draws no keys, so the key shows the same pixel as the gap.
  kb->SetKeyboardCtrlMode(99);
  p = Paint();
  EXPECT_EQ(p->GetPixel(key.left + 2, key.top + 2), back);

  // Once the picture fails to load, user-light mode draws no outline either.
  kb->SetKeyboardImage(L"keyboard\\missing.png");
  EXPECT_FALSE(kb->HasKeyboardImage());
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kModeUserLight);
  p = Paint();
  EXPECT_EQ(p->GetPixel(key.left + 2, key.top), back);
}

TEST_F(KeyboardCtrlTest, BackgroundShowsAroundAndThroughThePicture) {
  // Control x 10 is left of the picture at 40; control x 41 is one pixel inside the picture's left
  // edge.
  const CPoint beside(kCtrlRect.left + 10, kCtrlRect.top + 50);   // left of the picture
  const CPoint margin(kCtrlRect.left + 41, kCtrlRect.top + 50);   // its transparent margin
  const ARGB back = Paint()->GetPixel(beside.x, beside.y);
  EXPECT_EQ(back >> 24, 0xFFu);
  // In each of these modes the background must show both beside the picture and through its
  // transparent edge.
  for (int mode : {101, 102, 103, 104}) {
    kb->SetKeyboardCtrlMode(mode);
    auto p = Paint();
    EXPECT_EQ(p->GetPixel(beside.x, beside.y), back) << mode;
    EXPECT_EQ(p->GetPixel(margin.x, margin.y), back) << mode;
  }
}

// Painting reuses a cached image of the control until UpdateControl(1) asks for it to be rebuilt.
TEST_F(KeyboardCtrlTest, CacheIsReusedUntilARepaintIsAsked) {
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kModeUserLight);
  kb->ResetAllItemsColor(RGB(255, 0, 0));
  CRect key = kb->GetKeyScreenRect(0);
  CPoint edge((key.left + key.right) / 2, key.top);
  EXPECT_EQ(Paint()->GetPixel(edge.x, edge.y), 0xFFFF0000u);
  // SetKeyColor does not invalidate the cache, so the next paint still shows red.
  kb->SetKeyColor(0x04, RGB(0, 255, 0));  // no repaint of its own
  EXPECT_EQ(Paint()->GetPixel(edge.x, edge.y), 0xFFFF0000u);
  // A paint of part of the control copies from the cache without disturbing it.
  auto part = dlg.GetPaintManager().PaintBuffer(CRect(edge.x - 5, edge.y - 5, edge.x + 5, edge.y + 5));
  EXPECT_EQ(part->GetPixel(edge.x, edge.y), 0xFFFF0000u);
  // Only after this call does the new green colour appear.
  kb->UpdateControl(1);
  EXPECT_EQ(Paint()->GetPixel(edge.x, edge.y), 0xFF00FF00u);
}

TEST_F(KeyboardCtrlTest, BandIsDrawnOverTheKeyboardInSelectMode) {
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kModeSelect);
  kb->EnableFrameSelect(1);
  // In select mode a band dragged from (62,25) to (125,95) is drawn over the keys as a dashed
  // outline.
  RightDrag(CPoint(62, 25), {CPoint(125, 95)});
  auto p = Paint();
  EXPECT_EQ(p->GetPixel(63, 25), 0xFF4CFF29u);  // first dash of the top edge
  EXPECT_EQ(p->GetPixel(62, 27), 0xFF4CFF29u);  // left edge
  // x 69 on the top edge falls between dashes.
  EXPECT_NE(p->GetPixel(69, 25), 0xFF4CFF29u);  // in a gap
}

// ---- threads ----

// The animation timer ticks and a capture-like thread recolours keys while the
// window thread replaces the keys, the preview data and paints.
TEST_F(KeyboardCtrlTest, AnimationAndOtherThreadsShareTheKeysSafely) {
  // Preview mode with the control's timer on and the dialog timer at 10 ms makes ticks run on the
  // window thread during PumpFor.
  kb->SetKeyboardCtrlMode(KeyboardCtrl::kModePreview);
  kb->SetRunTimer(1);
  kb->SetLightSpeed(7);
  dlg.ShowWindow(SW_SHOWNA);
  ASSERT_NE(dlg.SetMTimer(10), 0u);
  std::atomic<bool> stop{false};
  // Runs until stop is set, changing brightness and key 0's colour and copying the key list while
  // the main thread rebuilds keys.
  std::thread music([&] {
    for (int i = 0; !stop; ++i) {
      kb->SetMusicBrightness(i % 256);
      kb->SetKeyColor(0x04, static_cast<COLORREF>(i));
      (void)kb->GetKeyItemsCopy();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  unsigned char data[30];
  for (int round = 0; round < 20; ++round) {
    kb->ClearItem();
    // Each round keeps 1 to 5 keys (round % 5 + 1), so 30 bytes give between 30 and 6 frames.
    for (int k = 0; k <= round % 5; ++k)
      kb->AddKeyItem(L"K", L"Key", static_cast<DWORD>(4 + k), CRect(10 + 12 * k, 10, 20 + 12 * k, 20));
    for (int i = 0; i < 30; ++i) data[i] = static_cast<unsigned char>(round * 7 + i);
    kb->SetLightModeData(data, 30);
    kb->OnMouseMove(0, Centre(0));
    korinui::win::PumpFor(15);
  }
  stop = true;
  music.join();
  dlg.KillMTimer(dlg.GetPaintManager().SetMTimer(10));
  // The timer ticked at least once, and the last round's 5 keys leave 30 / 5 = 6 frames.
  EXPECT_TRUE(kb->IsTicked());
  EXPECT_GT(kb->GetFrameCount(), 0);
}

}  // namespace
