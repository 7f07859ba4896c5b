/*
 * Draws and drives a skinned push button. Its face is a frame of a horizontal image strip chosen
 * by state_: 0 normal, 1 hover, 2 pressed, 3 disabled. Mouse moves set hover. A press sets state 2
 * and calls OnButtonPressed, and a release inside the button calls OnButtonClicked. The face draws
 * first, then an optional icon, then the title inside TitleRect. CImageButton draws the same
 * frames at their natural size. Static registrars make both classes constructible by name.
 */
#include "ControlRegistrar.h"

#include <korinui/MButton.h>
#include <korinui/MRender.h>
#include <korinui/PaintManager.h>

#include <algorithm>

namespace {
constexpr int kIconGap = 6;  // between the icon and the title, and from the button's edge
}

// A null title becomes empty, and a button created disabled starts in state 3 so the disabled
// frame shows.
MButton::MButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  title_ = title ? title : L"";
  hAlign_ = 1;  // button captions are centred
  if (!enabled) state_ = 3;
}

void MButton::SetButtonState(int state) {
  // Unchanged states skip the repaint; the repaint passes resetCache 0.
  if (state == state_) return;
  state_ = state;
  UpdateControl(0);
}

BOOL MButton::SetIconImage(const wchar_t* path, int frames) {
  // Icons are loaded through the manager, so this returns 0 until the control has one; frameWidth
  // is one frame of the icon strip.
  if (!path || !manager_) return 0;
  ImgResInfo* info = manager_->AddImgResInfo(path, frames);
  if (!info) return 0;
  icon_ = info->image;
  iconWidth_ = info->frameWidth;
  iconHeight_ = info->height;
  iconFrames_ = info->frames;
  UpdateControl(1);
  return 1;
}

void MButton::SetFrameSize(int corner) {
  // A corner of 0 makes DrawFace use plain DrawImageFrameIndex instead of the nine-slice path.
  if (corner < 0) corner = 0;
  if (corner == corner_) return;
  corner_ = corner;
  UpdateControl(1);
}

void MButton::SetTextRect(CRect rect) {
  if (rect == textRect_) return;
  textRect_ = rect;
  UpdateControl(1);
}

CRect MButton::TitleRect() const {
  // textRect_ is relative to the control: a button at (100,50) with textRect_ (10,0,60,20) gets
  // (110,50,160,70). Without textRect_, a 16-pixel icon moves the title's left edge by 6+16+6 =
  // 28.
  CRect r = GetRect();
  if (!textRect_.IsRectEmpty()) {
    CRect t = textRect_;
    t.OffsetRect(r.left, r.top);
    return t;
  }
  if (icon_) r.left += kIconGap + iconWidth_ + kIconGap;
  return r;
}

void MButton::DrawFace(HDC& hdc, const CString& title) {
  if (!hdc) return;
  CRect r = GetRect();
  if (image_ && frameWidth_ > 0) {
    // A state past the strip's frame count falls back to frame 0.
    int frame = state_ < frameCount_ ? state_ : 0;
    // For example, corner_ 10, a 21x30 frame and a 40x16 button give min(10, 10, 8) = 8; at
    // exactly the frame's size the frame is copied unsliced.
    bool natural = r.Width() == frameWidth_ && r.Height() == frameHeight_;
    // A corner must leave a middle to stretch, in the frame and in the button.
    int corner = std::min({corner_, (std::min(frameWidth_, frameHeight_) - 1) / 2,
                           std::min(r.Width(), r.Height()) / 2});
    if (corner > 0 && !natural)
      MRender::DrawImageFrame(*hdc, image_.get(), r, frame * frameWidth_, 0, frameWidth_, frameHeight_, corner);
    else
      DrawImageFrameIndex(hdc, frame, r);
  }
  if (icon_ && iconWidth_ > 0) {
    // Only an icon strip with at least 4 frames follows the button state.
    int frame = iconFrames_ >= 4 ? state_ : 0;
    // Alone, the icon is centred; with a title it sits at the left and the title follows.
    int x = title.empty() ? r.left + (r.Width() - iconWidth_) / 2 : r.left + kIconGap;
    int y = r.top + (r.Height() - iconHeight_) / 2;
    hdc->DrawImage(*icon_, CRect(x, y, x + iconWidth_, y + iconHeight_),
                   CRect(frame * iconWidth_, 0, (frame + 1) * iconWidth_, iconHeight_));
  }
  if (!title.empty()) hdc->DrawText(title, TitleRect(), GetGDIFont(), TitleColor());
}

void MButton::DrawControl(HDC& hdc, CRect) { DrawFace(hdc, GetControlTitle()); }

LRESULT MButton::OnControlMouseMove(UINT, CPoint pt) {
  // While pressed, moves are ignored, so state 2 holds during a drag.
  if (!enabled_ || pressed_) return 0;
  bool inside = GetRect().PtInRect(pt);
  // On every move inside: a control left in the same move may have set the arrow after us.
  if (inside && manager_) manager_->SetCursor(KCURSOR_HAND);
  // Nothing changes when inside matches hover: inside in state 1, or outside in any other state.
  if (inside == (state_ == 1)) return inside;
  SetButtonState(inside ? 1 : 0);
  if (!inside && manager_) manager_->SetCursor(KCURSOR_ARROW);
  return inside;
}

LRESULT MButton::OnControlLButtonDown(UINT, CPoint pt) {
  if (!enabled_ || !GetRect().PtInRect(pt)) return 0;
  // pressed_ lets the release decide between click and cancel.
  pressed_ = true;
  SetButtonState(2);
  if (manager_) manager_->SetCursor(KCURSOR_HAND);
  OnButtonPressed();
  return 1;
}

LRESULT MButton::OnControlLButtonUp(UINT, CPoint pt) {
  if (!pressed_) return 0;
  pressed_ = false;
  if (!enabled_) return 1;  // disabled by its own press notification
  // A release outside after a press only restores the normal face, with no click.
  if (!GetRect().PtInRect(pt)) {
    SetButtonState(0);
    return 1;
  }
  SetButtonState(1);
  OnButtonClicked();
  return 1;
}

void MButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // Any press in progress is dropped, so the next release is not taken as a click.
  pressed_ = false;
  SetButtonState(enabled ? 0 : 3);
}

// ---- CImageButton ----

CImageButton::CImageButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible,
                           BOOL enabled)
    : MButton(parent, id, rect, title, visible, enabled) {}

void CImageButton::DrawControl(HDC& hdc, CRect) {
  if (!hdc) return;
  CRect r = GetRect();
  if (image_ && frameWidth_ > 0) {
    // Natural size, centred; a rectangle too small for the picture gets it squeezed.
    CRect dst = r;
    if (frameWidth_ <= r.Width() && frameHeight_ <= r.Height()) {
      // For example, a 60x20 frame in a 100x40 rectangle is drawn at 60x20 at the origin
      // GetOriginPoint returns; a 120x20 frame is stretched to the full rectangle.
      CPoint o = MRender::GetOriginPoint(r.Width(), r.Height(), frameWidth_, frameHeight_, 1, 4);
      dst = CRect(r.left + o.x, r.top + o.y, r.left + o.x + frameWidth_, r.top + o.y + frameHeight_);
    }
    DrawImageFrameIndex(hdc, state_ < frameCount_ ? state_ : 0, dst);
  }
  CString title = GetControlTitle();
  if (!title.empty()) DrawTitle(hdc, TitleRect(), TitleColor());
}

namespace {
// These run during static initialisation and make both classes constructible by their names.
const ControlRegistrar g_button(L"MButton", ConstructControl<MButton>);
const ControlRegistrar g_imageButton(L"CImageButton", ConstructControl<CImageButton>);
}  // namespace
