/*
 * Checks the image button's states and drawing: a rig places a button on a 4-frame strip whose
 * frames are solid kStripColors entries, so sampling one pixel shows which frame is drawn. Mouse
 * and enable calls move the state between 0 and 3, and the state picks the frame; the test parent
 * records notes and repaint counts.
 */
#include "ControlTestKit.h"

#include <korinui/MButton.h>

#include <gtest/gtest.h>

namespace {

using Note = TestParent::Note;

// A button on the fixture's 4-frame strip, drawn at the strip's natural size.
struct ButtonRig : Rig<MButton> {
  MButton& button = control;
  // Strip with 4 frames, id 7, on a 10x6 rectangle at (10,10).
  ButtonRig() : Rig(L"strip4.png", 4, 7, CRect(10, 10, 20, 16), L"") {}
  // (15,13) is the middle of the button's rectangle.
  ARGB Face() { return DrawAlone(button)->GetPixel(15, 13); }
};

TEST(MButtonStates, MouseAndEnablingPickStateFrameAndNotify) {
  ButtonRig rig;
  MButton& b = rig.button;
  const CPoint in(15, 13), out(50, 50);
  struct Step {
    const char* what;
    std::function<void()> act;
    int state;
    std::vector<Note> notes;  // sent by this step
  };
  // Each step runs in order on the same button, so each expected state depends on the steps before
  // it.
  const Step steps[] = {
      {"hover", [&] { b.OnMouseMove(0, in); }, 1, {}},
      {"press", [&] { b.OnLButtonDown(MK_LBUTTON, in); }, 2, {{7, 1, 0, 0}}},
      {"dragged out keeps pressed", [&] { b.OnMouseMove(MK_LBUTTON, out); }, 2, {}},
      {"dragged back", [&] { b.OnMouseMove(MK_LBUTTON, in); }, 2, {}},
      {"release inside", [&] { b.OnLButtonUp(0, in); }, 1, {{7, 2, 0, 0}}},
      {"leave", [&] { b.OnMouseMove(0, out); }, 0, {}},
      {"press again", [&] { b.OnLButtonDown(MK_LBUTTON, in); }, 2, {{7, 1, 0, 0}}},
      {"release outside", [&] { b.OnLButtonUp(0, out); }, 0, {}},
      {"disable", [&] { b.SetEnabled(0); }, 3, {}},
      {"hover while disabled", [&] { b.OnMouseMove(0, in); }, 3, {}},
      {"press while disabled", [&] { b.OnLButtonDown(MK_LBUTTON, in); }, 3, {}},
      {"enable", [&] { b.SetEnabled(1); }, 0, {}},
  };
  // Notes are cleared per step so each step is checked only against what it sent.
  for (const Step& s : steps) {
    rig.parent.notes.clear();
    s.act();
    EXPECT_EQ(b.GetButtonState(), s.state) << s.what;
    EXPECT_EQ(rig.Face(), kStripColors[s.state]) << s.what;
    EXPECT_EQ(rig.parent.notes, s.notes) << s.what;
  }
}

TEST(MButtonStates, StateChangesRepaintOnlyWhenTheStateMoves) {
  ButtonRig rig;
  // Two moves within the button change the state once, so only one repaint follows.
  int before = rig.parent.repaints;
  rig.button.OnMouseMove(0, CPoint(12, 12));
  rig.button.OnMouseMove(0, CPoint(13, 12));  // still hovering
  EXPECT_EQ(rig.parent.repaints - before, 1);
}

TEST(MButtonStates, ButtonCreatedDisabledShowsTheDisabledFrame) {
  // Created with its last argument 0, the button starts in state 3 and draws that frame.
  Rig<MButton> rig(L"strip4.png", 4, 1, CRect(10, 10, 20, 16), L"", 1, 0);
  EXPECT_EQ(rig.control.GetButtonState(), 3);
  EXPECT_EQ(DrawAlone(rig.control)->GetPixel(15, 13), kStripColors[3]);
}

TEST(MButtonDrawing, StripIsStretchedOverALargerButton) {
  ButtonRig rig;
  // A 120x40 button stretches the frame over every pixel, and pixel 121 is outside it and stays 0.
  rig.button.SetRect(CRect(0, 0, 120, 40));
  rig.button.OnMouseMove(0, CPoint(60, 20));
  auto p = DrawAlone(rig.button);
  for (CPoint pt : {CPoint(0, 0), CPoint(60, 20), CPoint(119, 39)}) EXPECT_EQ(p->GetPixel(pt.x, pt.y), kStripColors[1]);
  EXPECT_EQ(p->GetPixel(121, 20), 0u);
}

TEST(MButtonDrawing, ImageButtonKeepsItsNaturalSizeCentred) {
  // A 10x6 frame centred in 30x30 lands at ((30 - 10) / 2, (30 - 6) / 2) = (10,12).
  Rig<CImageButton> rig(L"strip4.png", 4, 3, CRect(0, 0, 30, 30), L"");
  CImageButton& b = rig.control;
  b.OnMouseMove(0, CPoint(15, 15));
  auto p = DrawAlone(b);
  EXPECT_EQ(p->GetPixel(10, 12), kStripColors[1]);  // frame at (10, 12)-(20, 18)
  EXPECT_EQ(p->GetPixel(19, 17), kStripColors[1]);
  EXPECT_EQ(p->GetPixel(9, 12), 0u);
  EXPECT_EQ(p->GetPixel(15, 11), 0u);
  b.OnLButtonDown(MK_LBUTTON, CPoint(15, 15));
  EXPECT_EQ(DrawAlone(b)->GetPixel(15, 15), kStripColors[2]);
  ASSERT_EQ(rig.parent.notes.size(), 1u);
  EXPECT_EQ(rig.parent.notes[0].code, 1u);
}

TEST(MButtonDrawing, MissingImageKeepsThePreviousStrip) {
  ButtonRig rig;
  // A failed load returns false and keeps the strip that was already set.
  EXPECT_FALSE(rig.button.SetImage(L"missing.png", 4));
  EXPECT_EQ(rig.Face(), kStripColors[0]);
  EXPECT_FALSE(rig.button.SetIconImage(L"missing.png", 1));
}

}  // namespace
