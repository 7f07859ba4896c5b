#include "ControlRegistrar.h"

#include <korinui/CCheckButton.h>
#include <korinui/PaintManager.h>

namespace {
constexpr int kTextGap = 6;  // between the box and the title
}

CCheckButton::CCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible,
                           BOOL enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  title_ = title ? title : L"";
  frameCount_ = 8;
  if (!enabled) state_ = 3;
}

bool CCheckButton::StoreCheck(int check) {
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

void CCheckButton::SetState(int state) {
  if (state == state_) return;
  state_ = state;
  UpdateControl(0);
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
    if (frame >= frameCount_) frame = check_ && frameCount_ > 1 ? frameCount_ - 1 : 0;
    int h = frameHeight_ < r.Height() ? frameHeight_ : r.Height();
    int w = frameHeight_ > 0 ? frameWidth_ * h / frameHeight_ : frameWidth_;
    int top = r.top + (r.Height() - h) / 2;
    DrawImageFrameIndex(hdc, frame, CRect(r.left, top, r.left + w, top + h));
    boxWidth = w + kTextGap;
  }
  CString title = GetControlTitle();
  if (title.empty()) return;
  CRect text = r;
  text.left += boxWidth;
  DrawTitle(hdc, text, enabled_ ? textColor_ : 0xFF808080);
}

LRESULT CCheckButton::OnControlMouseMove(UINT, CPoint pt) {
  if (!enabled_ || pressed_) return 0;
  bool inside = GetRect().PtInRect(pt);
  if (inside == (state_ == 1)) return inside;
  SetState(inside ? 1 : 0);
  if (manager_) manager_->SetCursor(inside ? KCURSOR_HAND : KCURSOR_ARROW);
  return inside;
}

LRESULT CCheckButton::OnControlLButtonDown(UINT, CPoint pt) {
  if (!enabled_ || !GetRect().PtInRect(pt)) return 0;
  pressed_ = true;
  SetState(2);
  return 1;
}

LRESULT CCheckButton::OnControlLButtonUp(UINT, CPoint pt) {
  if (!pressed_) return 0;
  pressed_ = false;
  if (!enabled_) return 1;
  bool inside = GetRect().PtInRect(pt);
  SetState(inside ? 1 : 0);
  if (inside) ApplyUserCheck(2);
  return 1;
}

LRESULT CCheckButton::OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) {
  if (!enabled_) return 0;
  bool hotKey = MControlFont::OnControlKeyDown(vk, repeat, modifiers) != 0;
  bool space = vk == VK_SPACE && modifiers == 0 && (focused_ || IsFocusControl());
  if (!hotKey && !space) return 0;
  ApplyUserCheck(7);
  return 1;
}

LRESULT CCheckButton::SetControlFocus(int focus) {
  focused_ = focus ? 1 : 0;
  MControlFont::SetControlFocus(focus);
  return 1;
}

void CCheckButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  pressed_ = false;
  SetState(enabled ? 0 : 3);
}

namespace {
const ControlRegistrar g_registrar(L"CCheckButton", ConstructControl<CCheckButton>);
}  // namespace
