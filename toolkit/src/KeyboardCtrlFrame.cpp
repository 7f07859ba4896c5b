// KeyboardCtrl: the rubber band. A press inside the control anchors it; moves with a
// button held grow it in coarse steps (a small shake of the hand while clicking must
// not start a band), and every step checks the keys it meets.
#include <korinui/KeyboardCtrl.h>
#include <korinui/Painter.h>

#include <algorithm>
#include <cstdlib>

using Guard = std::lock_guard<std::recursive_mutex>;

namespace {

constexpr ARGB kBandPen = 0xFF4CFF29;
constexpr float kBandWidth = 2.0f;
constexpr int kDash = 6, kGap = 4;
constexpr int kMinBandSide = 6;  // a thinner band meets no key

// A dashed horizontal or vertical line from (x1, y1) towards (x2, y2).
void DashedLine(Painter& p, int x1, int y1, int x2, int y2) {
  const bool horizontal = y1 == y2;
  const int length = horizontal ? x2 - x1 : y2 - y1;
  for (int at = 0; at < length; at += kDash + kGap) {
    const int end = std::min(at + kDash, length);
    if (horizontal) p.DrawLine(static_cast<float>(x1 + at), static_cast<float>(y1), static_cast<float>(x1 + end),
                               static_cast<float>(y1), kBandPen, kBandWidth);
    else p.DrawLine(static_cast<float>(x1), static_cast<float>(y1 + at), static_cast<float>(x1),
                    static_cast<float>(y1 + end), kBandPen, kBandWidth);
  }
}

}  // namespace

void KeyboardCtrl::EnableFrameSelect(int enable) {
  frameEnabled_ = enable;
  if (!enable && frameActive_) {
    ClearFrame();
    Repaint();
  }
}

void KeyboardCtrl::ClearFrame() {
  frameActive_ = 0;
  frameAnchored_ = 0;
  frameStart_ = frameCurrent_ = CPoint();
}

CRect KeyboardCtrl::GetFrameSelectRect() const {
  return CRect(std::min(frameStart_.x, frameCurrent_.x), std::min(frameStart_.y, frameCurrent_.y),
               std::max(frameStart_.x, frameCurrent_.x), std::max(frameStart_.y, frameCurrent_.y));
}

bool KeyboardCtrl::TrackFrame(UINT flags, CPoint pt) {
  if (!frameEnabled_ || !frameAnchored_ || !(flags & (MK_LBUTTON | MK_RBUTTON))) return false;
  if (!GetRect().PtInRect(pt)) return false;
  const int dx = std::abs(pt.x - frameCurrent_.x), dy = std::abs(pt.y - frameCurrent_.y);
  if (dx <= 20 && dy < 21) return frameActive_;
  frameCurrent_ = pt;
  if (!frameActive_) {
    frameActive_ = 1;
    // The band takes over from the hover: its tip would sit in the way.
    hover_ = -1;
    UpdateTip(-1);
  }
  CalFrameSelect();
  Repaint();
  return true;
}

void KeyboardCtrl::CalFrameSelect() {
  CRect band = GetFrameSelectRect();
  if (band.Width() < kMinBandSide || band.Height() < kMinBandSide) band = CRect();
  Guard guard(keysLock_);
  for (auto& k : keys_) {
    CRect meet;
    k->check = !band.IsRectEmpty() && meet.IntersectRect(ScreenRect(*k), band);
  }
}

void KeyboardCtrl::DrawFrameBand(Painter& p) {
  const CRect band = GetFrameSelectRect();
  if (band.IsRectEmpty()) return;
  DashedLine(p, band.left, band.top, band.right, band.top);
  DashedLine(p, band.left, band.bottom, band.right, band.bottom);
  DashedLine(p, band.left, band.top, band.left, band.bottom);
  DashedLine(p, band.right, band.top, band.right, band.bottom);
}
