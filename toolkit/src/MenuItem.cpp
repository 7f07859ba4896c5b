/*
 * A menu row that keeps a numeric state from mouse events and draws to match it. The states are 0
 * normal, 1 hot, 2 pressed, 3 set on disable, and 6 hot while checked. A press sets pressed_. The
 * release then either toggles the check or sends kNotifyClick to the parent, and a release outside
 * the row only resets the state. A checkable row reports kNotifyCheckByKey when pressed, before
 * its check flips.
 */
#include <korinui/Manager.h>
#include <korinui/Notify.h>
#include <korinui/MenuItem.h>
#include <korinui/PaintManager.h>

MenuItem::MenuItem(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  title_ = title ? title : L"";
}

void MenuItem::SetState(int state) {
  // A repeated state causes no repaint.
  if (state == state_) return;
  state_ = state;
  UpdateControl(0);
}

void MenuItem::DrawControl(HDC& hdc, CRect) {
  if (!hdc) return;
  CRect r = rect_;
  if (separator_) {
    // A separator is drawn from frame 0 of its image, or as a flat grey fill.
    if (image_) DrawImageFrameIndex(hdc, 0, r);
    else hdc->FillRect(r, 0xFF575757);
    return;
  }
  bool hot = state_ == 1 || state_ == 6 || state_ == 2;
  // The image frames used are 0 normal, 1 hot or pressed, and 3 disabled, so an item image needs
  // at least four frames.
  if (image_) DrawImageFrameIndex(hdc, enabled_ ? (hot ? 1 : 0) : 3, r);
  else if (hot && enabled_) hdc->FillRect(r, 0x40FFFFFF);
  CRect text = r;
  text.left += padding_;
  if (checkable_) {
    // For example, a row 30 high gives s = 10: a 10×10 box from right-20 to right-10, inset by 3
    // for the check fill.
    int s = r.Height() / 3;
    CRect box(r.right - s - 10, r.top + s, r.right - 10, r.top + 2 * s);
    hdc->DrawRect(box, textColor_, 1.0f);
    if (check_) {
      CRect in = box;
      in.DeflateRect(3, 3);
      hdc->FillRect(in, Manager::GetSelectColor());
    }
  }
  DrawTitle(hdc, text, enabled_ ? textColor_ : 0xFF808080);
}

LRESULT MenuItem::OnControlMouseMove(UINT, CPoint pt) {
  if (!enabled_ || separator_) return 0;
  bool inside = rect_.PtInRect(pt);
  // While a press is held the state stays at pressed, even when the pointer leaves. The return
  // value says whether the pointer is inside.
  if (!pressed_) SetState(inside ? (check_ ? 6 : 1) : 0);
  return inside;
}

LRESULT MenuItem::OnControlLButtonDown(UINT, CPoint pt) {
  if (!enabled_ || separator_ || !rect_.PtInRect(pt)) return 0;
  pressed_ = true;
  SetState(2);
  // Sends the check value from before the release toggles it.
  if (checkable_) SendMessageW(korinui::kNotifyCheckByKey, check_, 1);
  return 1;
}

LRESULT MenuItem::OnControlLButtonUp(UINT, CPoint pt) {
  if (!pressed_) return 0;
  pressed_ = false;
  // A release outside the row cancels the press, with no toggle and no notification.
  if (!rect_.PtInRect(pt)) {
    SetState(0);
    return 1;
  }
  if (checkable_) {
    check_ = !check_;
    SetState(check_ ? 6 : 1);
    return 1;
  }
  SetState(1);
  SendMessageW(korinui::kNotifyClick, 0, 0);
  return 1;
}

void MenuItem::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // Sets the state after the base call without UpdateControl, so a repaint comes only if the base
  // call asks for one.
  state_ = enabled ? 0 : 3;
}
