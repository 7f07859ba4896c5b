#include "ToolkitFixture.h"

#include <korinui/MSlider.h>

#include <gtest/gtest.h>

namespace {

// A slider 216 wide: with the default 16-pixel thumb, tw = 200.
class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    slider = static_cast<MSlider*>(panel.CreateControl(L"MSlider", 9, CRect(100, 50, 316, 77), L""));
    ASSERT_NE(slider, nullptr);
  }
  // Notifications reaching the panel land in its OnMessage.
  class Panel : public MPanel {
   public:
    Panel() : MPanel(nullptr, 3, CRect(0, 0, 400, 200)) {}
    LRESULT OnMessage(UINT id, UINT code, WPARAM w, LPARAM l) override {
      notes.push_back({id, code, w, l});
      return 0;
    }
    std::vector<RecordingDialog::Note> notes;
  } panel;
  MSlider* slider = nullptr;
};

TEST_F(SliderTest, ThumbPositionFollowsTheValue) {
  struct Case {
    int min, max, progress, left;
  };
  const Case cases[] = {
      {0, 10, 0, 100},  {0, 10, 5, 200}, {0, 10, 10, 300}, {0, 10, 3, 160},
      {0, 100, 33, 166}, {10, 20, 15, 200}, {10, 20, 5, 100},  // below the minimum: clamped
      {5, 5, 5, 100},   // no range: the thumb stays at the left instead of dividing by zero
  };
  for (const Case& c : cases) {
    slider->SetMinProgress(c.min);
    slider->SetMaxProgress(c.max);
    slider->SetProgress(c.progress);
    EXPECT_EQ(slider->GetThumbRect(), CRect(c.left, 50, c.left + 16, 77))
        << c.min << ".." << c.max << " at " << c.progress;
    slider->SetProgress(c.max == 0 ? 1 : 0);
  }
}

TEST_F(SliderTest, SetProgressClampsAndIsSilent) {
  EXPECT_EQ(slider->SetProgress(4), 4);
  EXPECT_EQ(slider->SetProgress(99), 10);   // above the maximum: the maximum
  EXPECT_EQ(slider->SetProgress(-3), 10);   // negative: unchanged
  EXPECT_EQ(slider->SetProgress(10), 10);
  EXPECT_TRUE(panel.notes.empty());
}

TEST_F(SliderTest, DragStepsAndNotifications) {
  // step = (x - left) * (max - min + 1) / tw with tw = 200 and 11 values.
  struct Case {
    int x, value;
  };
  const Case moves[] = {{100, 0}, {118, 0}, {119, 1}, {150, 2}, {200, 5}, {290, 10}, {281, 9}, {300, 10}, {400, 10}, {0, 0}};
  slider->SetProgress(0);
  // Press on the thumb starts the drag without a change.
  EXPECT_TRUE(slider->OnLButtonDown(0, CPoint(105, 60)));
  EXPECT_TRUE(slider->IsDragging());
  EXPECT_TRUE(panel.notes.empty());
  int last = 0;
  size_t expected = 0;
  for (const Case& m : moves) {
    slider->OnMouseMove(MK_LBUTTON, CPoint(m.x, 60));
    EXPECT_EQ(slider->GetProgress(), m.value) << "x " << m.x;
    if (m.value != last) ++expected;
    last = m.value;
  }
  ASSERT_EQ(panel.notes.size(), expected);  // 8 only when the value changed
  for (const auto& n : panel.notes) {
    EXPECT_EQ(n.id, 9u);
    EXPECT_EQ(n.code, 8u);
  }
  EXPECT_EQ(panel.notes[0].w, 1u);
  slider->OnLButtonUp(0, CPoint(0, 60));
  ASSERT_EQ(panel.notes.size(), expected + 1);
  EXPECT_EQ(panel.notes.back().code, 2u);
  EXPECT_FALSE(slider->IsDragging());
}

TEST_F(SliderTest, PressOnTheTrackJumpsThereAndEndsWithTwo) {
  slider->SetProgress(0);
  // x = 250: value 8, thumb at 260..276, not under the pointer: no drag, but the value
  // changed, so the release makes it final.
  slider->OnLButtonDown(0, CPoint(250, 60));
  EXPECT_EQ(slider->GetProgress(), 8);
  EXPECT_FALSE(slider->IsDragging());
  slider->OnLButtonUp(0, CPoint(250, 60));
  ASSERT_EQ(panel.notes.size(), 2u);
  EXPECT_EQ(panel.notes[0].code, 8u);
  EXPECT_EQ(panel.notes[0].w, 8u);
  EXPECT_EQ(panel.notes[1].code, 2u);
  // x = 205: value 5, thumb 200..216 under the pointer: the drag goes on.
  slider->OnLButtonDown(0, CPoint(205, 60));
  EXPECT_EQ(slider->GetProgress(), 5);
  EXPECT_TRUE(slider->IsDragging());
  slider->OnLButtonUp(0, CPoint(205, 60));
}

TEST_F(SliderTest, WheelStepsAreClampedAndFinal) {
  slider->SetProgress(9);
  slider->OnScroll(1, 0, CPoint(150, 60));  // up
  EXPECT_EQ(slider->GetProgress(), 10);
  slider->OnScroll(1, 0, CPoint(150, 60));  // at the maximum: nothing
  EXPECT_EQ(slider->GetProgress(), 10);
  ASSERT_EQ(panel.notes.size(), 1u);
  EXPECT_EQ(panel.notes[0].code, 2u);
  slider->SetProgress(0);
  slider->OnScroll(1, 1, CPoint(150, 60));  // down at the minimum: nothing
  EXPECT_EQ(slider->GetProgress(), 0);
  EXPECT_EQ(panel.notes.size(), 1u);
}

TEST_F(SliderTest, DisabledSliderDoesNothing) {
  slider->SetProgress(5);
  slider->SetEnabled(0);
  slider->OnLButtonDown(0, CPoint(250, 60));
  slider->OnMouseMove(MK_LBUTTON, CPoint(280, 60));
  slider->OnLButtonUp(0, CPoint(280, 60));
  slider->OnScroll(1, 0, CPoint(250, 60));
  EXPECT_EQ(slider->GetProgress(), 5);
  EXPECT_TRUE(panel.notes.empty());
}

TEST_F(SliderTest, TooNarrowForItsThumbStaysPut) {
  slider->SetRect(CRect(100, 50, 110, 77));
  slider->SetProgress(3);
  EXPECT_EQ(slider->GetThumbRect().left, 100);
  slider->OnLButtonDown(0, CPoint(300, 60));
  slider->OnLButtonUp(0, CPoint(300, 60));
  EXPECT_EQ(slider->GetProgress(), 3);
}

}  // namespace
