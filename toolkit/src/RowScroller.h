// The vertical scrolling of a list of equal rows drawn by a panel itself (the lists
// have no child per row): the content height is the row count times the row height,
// the panel's vertical bar shows only when that exceeds the panel, and a wheel step
// moves ten line steps. Positions are in window coordinates. Window thread.
#pragma once

#include <korinui/MPanel.h>

class RowScroller {
 public:
  explicit RowScroller(MPanel& panel) : panel_(panel) {}

  void SetRowHeight(int height) { if (height > 0) rowHeight_ = height; }
  int GetRowHeight() const { return rowHeight_; }
  // Sets the content to `count` rows; `toEnd` shows the last rows.
  void SetRowCount(int count, bool toEnd);
  // Re-applies the content height after the panel measured its children again.
  void Reapply() { SetRowCount(count_, false); }
  // Pixels of content scrolled out at the top.
  int Offset() const;
  // The row under `pt`, -1 outside the rows' area or below the last row.
  int RowAt(CPoint pt) const;
  // Row `index` across the panel less the shown bar (empty for an invalid index).
  CRect RowRect(int index) const;
  // Rows that can be seen: [first, last], last < first when none.
  int FirstVisible() const;
  int LastVisible() const;
  // Moves by ten line steps (down for direction 1); false when the rows fit, so the
  // wheel is not taken.
  bool Wheel(UINT direction);

 private:
  int RowsRight() const;

  MPanel& panel_;
  int rowHeight_ = 30;
  int count_ = 0;
};
