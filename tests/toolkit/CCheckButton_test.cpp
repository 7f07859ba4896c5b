/*
 * Tests the check box control's frame choice, toggling and notifications. Each test builds a
 * CheckRig and drives the control through its input handlers directly. It then checks the frame
 * index, the colour actually drawn, and the notes and repaint count the test parent records.
 */
#include "ControlTestKit.h"

#include <korinui/CCheckButton.h>

#include <gtest/gtest.h>

namespace {

using Note = TestParent::Note;

// A check box of 40 x 6: its box (the fixture's 10 x 6 frames) at the left, then the
// title area.
struct CheckRig : Rig<CCheckButton> {
  CCheckButton& box = control;
  CheckRig() : Rig(L"strip8.png", 8, 9, CRect(0, 0, 40, 6), L"") {}
  // (5, 3) is the middle of the 10 x 6 box, so the colour read there tells which strip frame was
  // drawn.
  ARGB Box() { return DrawAlone(box)->GetPixel(5, 3); }
};

TEST(CCheckButtonFrames, CheckAndStatePickTheFrame) {
  CheckRig rig;
  CCheckButton& b = rig.box;
  const CPoint in(5, 3), out(100, 50);
  struct Case {
    const char* what;
    std::function<void()> act;
    int frame;
  };
  // The acts run in order, each on the state the previous one left. The expected frames follow
  // check * 4 + state, with state 0 normal, 1 hover, 2 pressed and 3 disabled: checked and hovered
  // gives 4 + 1 = 5.
  const Case cases[] = {
      {"unchecked", [] {}, 0},
      {"unchecked hover", [&] { b.OnMouseMove(0, in); }, 1},
      {"unchecked pressed", [&] { b.OnLButtonDown(MK_LBUTTON, in); }, 2},
      {"checked by the click, hover", [&] { b.OnLButtonUp(0, in); }, 5},
      {"checked", [&] { b.OnMouseMove(0, out); }, 4},
      {"checked pressed", [&] { b.OnLButtonDown(MK_LBUTTON, in); }, 6},
      {"checked disabled", [&] { b.OnLButtonUp(0, out); b.SetEnabled(0); }, 7},
      {"unchecked disabled", [&] { b.SetCheck(0); }, 3},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(b.GetFrameIndex(), c.frame) << c.what;
    EXPECT_EQ(rig.Box(), kStripColors[c.frame]) << c.what;
  }
}

TEST(CCheckButtonInput, ClickTogglesAndSendsTwoWithTheNewCheck) {
  CheckRig rig;
  CCheckButton& b = rig.box;
  // Three clicks go 0 to 1 to 0 to 1, and each click sends one note ending in the check it
  // produced.
  for (int expected : {1, 0, 1}) {
    b.OnLButtonDown(MK_LBUTTON, CPoint(5, 3));
    b.OnLButtonUp(0, CPoint(5, 3));
    EXPECT_EQ(b.GetCheck(), expected);
  }
  EXPECT_EQ(rig.parent.notes, (std::vector<Note>{{9, 2, 0, 1}, {9, 2, 0, 0}, {9, 2, 0, 1}}));
  // A press released outside changes nothing.
  rig.parent.notes.clear();
  b.OnLButtonDown(MK_LBUTTON, CPoint(5, 3));
  b.OnLButtonUp(0, CPoint(100, 3));
  EXPECT_EQ(b.GetCheck(), 1);
  EXPECT_TRUE(rig.parent.notes.empty());
}

TEST(CCheckButtonInput, HandledKeyTogglesAndSendsSevenWithTheNewCheck) {
  CheckRig rig;
  CCheckButton& b = rig.box;
  struct Case {
    const char* what;
    bool focused;
    UINT vk, mods;
    bool handled;
  };
  // Only the exact letter and modifier pair counts; the last case shows 'S' alone is refused.
  b.SetHotKey('S', 17);
  const Case cases[] = {
      {"space without focus", false, VK_SPACE, 0, false},
      {"space with focus", true, VK_SPACE, 0, true},
      {"shift+space with focus", true, VK_SPACE, 16, false},
      {"another key with focus", true, 'A', 0, false},
      {"hot key without focus", false, 'S', 17, true},
      {"hot key letter without its modifier", false, 'S', 0, false},
  };
  // Tracks the expected check value. It flips only on handled cases, so the space with focus
  // leaves 1 and the hot key brings it back to 0.
  int check = 0;
  for (const Case& c : cases) {
    rig.parent.notes.clear();
    b.SetControlFocus(c.focused);
    EXPECT_EQ(b.OnKeyDown(c.vk, 1, c.mods) != 0, c.handled) << c.what;
    if (c.handled) {
      check = !check;
      EXPECT_EQ(rig.parent.notes, (std::vector<Note>{{9, 7, 0, check}})) << c.what;
    } else {
      EXPECT_TRUE(rig.parent.notes.empty()) << c.what;
    }
    EXPECT_EQ(b.GetCheck(), check) << c.what;
  }
  // A disabled control refuses even plain space with focus and keeps its check.
  b.SetEnabled(0);
  b.SetControlFocus(1);
  EXPECT_EQ(b.OnKeyDown(VK_SPACE, 1, 0), 0);
  EXPECT_EQ(b.GetCheck(), check);
}

TEST(CCheckButtonInput, SetCheckReturnsThePreviousValueAndSendsNothing) {
  CheckRig rig;
  int before = rig.parent.repaints;
  // 5 is stored as 1, so the following SetCheck(1) changes nothing and adds no repaint.
  EXPECT_EQ(rig.box.SetCheck(5), 0);
  EXPECT_EQ(rig.box.GetCheck(), 1);  // any nonzero value is kept as 1
  EXPECT_EQ(rig.box.SetCheck(1), 1);
  EXPECT_EQ(rig.parent.repaints - before, 1);  // only the change repaints
  EXPECT_TRUE(rig.parent.notes.empty());
}

}  // namespace
