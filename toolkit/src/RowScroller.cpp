/*
 * Maps between window points and row indices for a panel that paints equal-height rows itself.
 * Every result comes from the panel's scroll offset, its rect and the row count times the row
 * height. SetRowCount has to run whenever the count changes, so that the panel's virtual height
 * stays in step. When the vertical bar is visible, the row area ends at the bar's left edge.
 */
#include "RowScroller.h"

void RowScroller::SetRowCount(int count, bool toEnd) {
  // A negative count is clamped to zero, so the virtual height is never negative.
  count_ = count < 0 ? 0 : count;
  panel_.SetVirtualHeight(count_ * rowHeight_);
  CScrollVertical* bar = panel_.GetScrollVertical();
  // Moving the bar to its range scrolls to the end of the content, which shows the last rows.
  if (toEnd) bar->SetPosition(bar->GetRange());
}

int RowScroller::Offset() const { return panel_.GetScrollOffset().y; }

int RowScroller::RowsRight() const {
  CRect r = panel_.GetRect();
  CScrollVertical* bar = panel_.GetScrollVertical();
  return bar->IsVisible() ? bar->GetRect().left : r.right;
}

int RowScroller::RowAt(CPoint pt) const {
  CRect r = panel_.GetRect();
  if (!r.PtInRect(pt) || pt.x >= RowsRight()) return -1;
  // Example: with a row height of 30, an offset of 45 and a point 20 pixels below the top, the
  // index is (20 + 45) / 30 = 2.
  int index = (pt.y - r.top + Offset()) / rowHeight_;
  return index < count_ ? index : -1;
}

CRect RowScroller::RowRect(int index) const {
  if (index < 0 || index >= count_) return {};
  CRect r = panel_.GetRect();
  int top = r.top - Offset() + index * rowHeight_;
  return CRect(r.left, top, RowsRight(), top + rowHeight_);
}

int RowScroller::FirstVisible() const { return Offset() / rowHeight_; }

int RowScroller::LastVisible() const {
  // The -1 keeps out a row that starts exactly at the panel's bottom edge: with offset 0, height
  // 90 and rows of 30 this gives 89 / 30 = 2. With no rows the result is -1, which is below the
  // first visible row.
  int last = (Offset() + panel_.GetRect().Height() - 1) / rowHeight_;
  return last < count_ ? last : count_ - 1;
}

bool RowScroller::Wheel(UINT direction) {
  // When the content fits, the bar is left alone and the wheel is passed on.
  if (count_ * rowHeight_ <= panel_.GetRect().Height()) return false;
  CScrollVertical* bar = panel_.GetScrollVertical();
  int step = 10 * bar->GetLineStep();
  // The panel is repainted only when the bar reports that its position changed.
  if (bar->SetPosition(bar->GetPosition() + (direction == 1 ? step : -step))) panel_.UpdateControl(1);
  return true;
}
