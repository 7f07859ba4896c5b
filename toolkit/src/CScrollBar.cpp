/*
 * Draws a scroll bar as a track with a proportional thumb. pos_ stays within 0..range_, and page_
 * is the visible span. A press jumps to the position under the pointer and a drag follows it. Each
 * real change sends kNotifyPosition to the parent.
 */
#include <korinui/CScrollBar.h>
#include <korinui/Notify.h>
#include <korinui/Painter.h>

CScrollBase::CScrollBase(MObject* parent, UINT id, CRect rect, bool vertical)
    : MControl(parent, id, rect, 0, 1), vertical_(vertical) {}

bool CScrollBase::SetPosition(int pos) {
  if (pos < 0) pos = 0;
  if (pos > range_) pos = range_;
  // Returns false when clamping leaves the position unchanged, so no duplicate notification goes
  // out.
  if (pos == pos_) return false;
  pos_ = pos;
  return true;
}

CRect CScrollBase::ThumbRect() const {
  CRect r = GetRect();
  int len = vertical_ ? r.Height() : r.Width();
  int total = range_ + page_;
  // With len 200, range 300 and page 100, the thumb is 50 long; at pos 150 it sits at offset 75.
  // It is never under 10 unless the bar itself is shorter.
  int thumb = total > 0 ? len * page_ / total : len;
  if (thumb < 10) thumb = len < 10 ? len : 10;
  int off = range_ > 0 ? (len - thumb) * pos_ / range_ : 0;
  if (vertical_) return CRect(r.left, r.top + off, r.right, r.top + off + thumb);
  return CRect(r.left + off, r.top, r.left + off + thumb, r.bottom);
}

int CScrollBase::PositionAt(CPoint pt) const {
  CRect r = GetRect();
  int len = vertical_ ? r.Height() : r.Width();
  int at = vertical_ ? pt.y - r.top : pt.x - r.left;
  return len > 0 ? at * range_ / len : 0;
}

void CScrollBase::DrawControl(HDC& hdc, CRect) {
  hdc->FillRect(GetRect(), 0x40FFFFFF);
  hdc->FillRect(ThumbRect(), 0xC0CA5100);
}

LRESULT CScrollBase::OnControlLButtonDown(UINT, CPoint pt) {
  dragging_ = true;
  if (SetPosition(PositionAt(pt))) SendMessageW(korinui::kNotifyPosition, pos_, 0);
  return 1;
}
LRESULT CScrollBase::OnControlMouseMove(UINT, CPoint pt) {
  if (dragging_ && SetPosition(PositionAt(pt))) SendMessageW(korinui::kNotifyPosition, pos_, 0);
  return dragging_;
}
LRESULT CScrollBase::OnControlLButtonUp(UINT, CPoint) {
  bool was = dragging_;
  dragging_ = false;
  return was;
}
