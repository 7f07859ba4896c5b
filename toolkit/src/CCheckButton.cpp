/*
 * A check button built on MButton, with a check state of 0 or 1. It draws a frame of an image
 * strip, then the title to the right of it, and the button's hot key or Space toggles it.
 * StoreCheck only stores the state and repaints, SetCheck adds OnCheckChanged, and ApplyUserCheck
 * also sends a message to the parent. The class registers itself under the name CCheckButton.
 */
#include "ControlRegistrar.h"

#include <korinui/CCheckButton.h>

namespace {
constexpr int kTextGap = 6;  // between the box and the title
}

CCheckButton::CCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible,
                           BOOL enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
  hAlign_ = 0;  // the title follows the box
  frameCount_ = 8;
}

bool CCheckButton::StoreCheck(int check) {
  // Any nonzero value counts as checked, so SetCheck(5) after SetCheck(1) changes nothing and
  // returns 1.
  check = check ? 1 : 0;
  if (check == check_) return false;
  check_ = check;
  UpdateControl(0);
  return true;
}

int CCheckButton::SetCheck(int check) {
  int previous = check_;
  if (StoreCheck(check)) OnCheckChanged();
  return previous;
}

void CCheckButton::ApplyUserCheck(UINT code) {
  SetCheck(UserCheck());
  // The parent may hide or delete the button in its handler: nothing after this.
  SendMessageW(code, 0, check_);
}

void CCheckButton::DrawControl(HDC& hdc, CRect) {
  if (!hdc) return;
  CRect r = GetRect();
  int boxWidth = 0;
  if (image_ && frameWidth_ > 0) {
    int frame = GetFrameIndex();
    // A frame index past the strip falls back to the strip's last frame when checked and to frame
    // 0 otherwise.
    if (frame >= frameCount_) frame = check_ && frameCount_ > 1 ? frameCount_ - 1 : 0;
    // The box keeps its proportions; a control lower than the box shrinks it.
    int h = frameHeight_ < r.Height() ? frameHeight_ : r.Height();
    // Example: a 16x16 frame in a control 12 pixels high gives h 12 and w 16*12/16 = 12.
    int w = frameHeight_ > 0 ? frameWidth_ * h / frameHeight_ : frameWidth_;
    int top = r.top + (r.Height() - h) / 2;
    DrawImageFrameIndex(hdc, frame, CRect(r.left, top, r.left + w, top + h));
    boxWidth = w + kTextGap;
  }
  CString title = GetControlTitle();
  if (title.empty()) return;
  r.left += boxWidth;
  DrawTitle(hdc, r, TitleColor());
}

LRESULT CCheckButton::OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) {
  if (!enabled_) return 0;
  bool hotKey = MButton::OnControlKeyDown(vk, repeat, modifiers) != 0;
  // Space counts only without modifiers and only while this button has focus.
  bool space = vk == VK_SPACE && modifiers == 0 && (focused_ || IsFocusControl());
  if (!hotKey && !space) return 0;
  ApplyUserCheck(7);
  return 1;
}

LRESULT CCheckButton::SetControlFocus(int focus) {
  focused_ = focus ? 1 : 0;
  MButton::SetControlFocus(focus);
  return 1;
}

namespace {
const ControlRegistrar g_registrar(L"CCheckButton", ConstructControl<CCheckButton>);
}  // namespace
