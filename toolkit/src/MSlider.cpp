/*
 * A horizontal slider whose thumb sits on a groove in proportion to the value between min_ and
 * max_. A press on the track jumps the thumb to the pointer, a press that lands on the thumb drags
 * it, and the wheel steps by one. MoveThumbPos sends a position notification for each change by
 * the pointer, and the release or a wheel step sends a click notification once the value is final.
 * The thumb size comes from SetThumbSize or, failing that, from the thumb image.
 */
#include <korinui/ControlFactory.h>
#include <korinui/Notify.h>
#include <korinui/MRender.h>
#include <korinui/MSlider.h>
#include <korinui/Manager.h>
#include <korinui/PaintManager.h>

#include <algorithm>
#include <string>

MSlider::MSlider(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  frameCount_ = 1;
}

CSize MSlider::GetThumbSize() const {
  // Either dimension at zero means the thumb image's own size is used, when there is one.
  if ((thumbW_ == 0 || thumbH_ == 0) && thumb_) return {thumb_->Width(), thumb_->Height()};
  return {thumbW_, thumbH_};
}

void MSlider::SetThumbSize(int width, int height) {
  thumbW_ = std::max(0, width);
  thumbH_ = std::max(0, height);
  UpdateControl(1);
}

BOOL MSlider::SetThumbImage(const wchar_t* path) {
  if (!path || !manager_) return 0;
  ImgResInfo* info = manager_->AddImgResInfo(path, 1);
  if (!info) return 0;
  thumb_ = info->image;
  UpdateControl(1);
  return 1;
}

// The distance the thumb's left edge can travel; zero or less when the thumb is as wide as the
// slider or wider.
int MSlider::TrackRoom() const { return GetRect().Width() - GetThumbSize().cx; }

CRect MSlider::GetThumbRect() const {
  CRect r = GetRect();
  CSize t = GetThumbSize();
  int tw = TrackRoom();
  // A slider without a range, or narrower than its thumb, keeps the thumb at the left.
  int d = 0;
  if (max_ != min_ && tw > 0)
    d = static_cast<int>(static_cast<long long>(tw) * (progress_ - min_) / (max_ - min_));
  d = std::clamp(d, 0, std::max(0, tw));
  return CRect(r.left + d, r.top, r.left + d + t.cx, r.top + t.cy);
}

int MSlider::SetProgress(int value) {
  // Values above the maximum are clamped, while negative values and the current value leave it
  // unchanged; no notification is sent.
  if (value > max_) value = max_;
  if (value < 0 || value == progress_) return progress_;
  progress_ = value;
  UpdateControl(1);
  return progress_;
}

void MSlider::SetMaxProgress(int value) {
  max_ = value;
  UpdateControl(1);
}

void MSlider::SetMinProgress(int value) {
  min_ = value;
  UpdateControl(1);
}

void MSlider::MoveThumbPos(int x) {
  int tw = TrackRoom();
  if (tw <= 0) return;  // no room to slide: the value cannot follow the pointer
  // The span is divided into max - min + 1 equal steps: 90 px into a 180 px track for 0 to 100
  // gives 90 * 101 / 180 = 50, then clamped to the range.
  long long step = static_cast<long long>(x - GetRect().left) * (max_ - min_ + 1) / tw;
  int value = static_cast<int>(std::clamp<long long>(min_ + step, min_, max_));
  if (value == progress_) return;
  progress_ = value;
  UpdateControl(1);
  SendMessageW(korinui::kNotifyPosition, static_cast<WPARAM>(progress_), 0);
}

void MSlider::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // Disabling drops any press or drag in progress.
  if (!enabled) dragging_ = pressed_ = 0;
}

LRESULT MSlider::OnControlLButtonDown(UINT, CPoint pt) {
  if (!enabled_) return 0;
  pressed_ = 1;
  // The value at the press lets the release tell whether a jump on the track changed it.
  pressValue_ = progress_;
  if (!GetThumbRect().PtInRect(pt)) MoveThumbPos(pt.x);
  // Tested after the jump, so a press that moved the thumb under the pointer also starts a drag.
  dragging_ = GetThumbRect().PtInRect(pt);
  return 1;
}

LRESULT MSlider::OnControlMouseMove(UINT, CPoint pt) {
  if (!enabled_ || !dragging_) return 0;
  MoveThumbPos(pt.x);
  return 1;
}

LRESULT MSlider::OnControlLButtonUp(UINT, CPoint) {
  if (!pressed_) return 0;
  BOOL dragged = dragging_;
  pressed_ = dragging_ = 0;
  if (!enabled_) return 0;
  // A press on the track that moved the thumb without catching it changed the value
  // as well: it is final now, like the end of a drag.
  if (dragged || progress_ != pressValue_) SendMessageW(korinui::kNotifyClick, 0, 0);
  return 1;
}

LRESULT MSlider::OnControlScroll(int, UINT direction, CPoint) {
  if (!enabled_) return 0;
  // Direction 1 lowers the value by one and any other raises it; nothing is sent at either end of
  // the range.
  int value = std::clamp(progress_ + (direction == 1 ? -1 : 1), min_, max_);
  if (value != progress_) {
    SetProgress(value);
    SendMessageW(korinui::kNotifyClick, 0, 0);
  }
  return 1;
}

void MSlider::DrawControl(HDC& hdc, CRect clip) {
  if (!hdc) return;
  Painter& p = *hdc;
  CRect r = GetRect();
  CRect thumb = GetThumbRect();
  p.Save();
  p.ClipRect(r);
  if (image_ && frameWidth_ > 0) {
    // The track image fills only the top frameHeight_ rows, stretched to the full width.
    CRect track(r.left, r.top, r.right, r.top + frameHeight_);
    MRender::DrawImageFrame(p, image_.get(), track, 0, 0, frameWidth_, frameHeight_, 6);
  } else {
    // Without an image the groove is 4 px high, centred on the thumb's middle row.
    int mid = r.top + thumb.Height() / 2;
    p.FillRect(CRect(r.left, mid - 2, r.right, mid + 2), 0xFF3C3C3C);
  }
  // The travelled part of the groove in the select colour, up to the thumb's middle.
  int mid = r.top + thumb.Height() / 2;
  int fillEnd = thumb.left + thumb.Width() / 2;
  ARGB fill = enabled_ ? Manager::GetSelectColor() : 0xFF5A5A5A;
  if (fillEnd > r.left + 3) p.FillRect(CRect(r.left + 3, mid - 2, fillEnd, mid + 2), fill);
  if (thumb_) {
    p.DrawImage(*thumb_, thumb, CRect(0, 0, thumb_->Width(), thumb_->Height()), enabled_ ? 255 : 128);
  } else {
    p.DrawRoundRect(static_cast<float>(thumb.left), static_cast<float>(thumb.top),
                    static_cast<float>(thumb.Width()), static_cast<float>(thumb.Height()), 3.0f,
                    0xFFE6E6E6, 1.0f, true, enabled_ ? 0xFFCA5100 : 0xFF5A5A5A);
  }
  p.Restore();
}

namespace {
struct Registrar {
  Registrar() {
    ControlFactory::Register(L"MSlider", [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int e) -> MControl* {
      return new MSlider(p, id, r, v, e);
    });
  }
} g_registrar;
}  // namespace
