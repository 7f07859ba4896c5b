// KeyboardCtrl: drawing and the drawing cache. The content is drawn into a memory
// picture of the control over a copy of the window's background beneath it, and
// redrawn only when a repaint request marked it stale; every other paint copies it.
#include <korinui/KeyboardCtrl.h>
#include <korinui/MRender.h>
#include <korinui/Painter.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using Guard = std::lock_guard<std::recursive_mutex>;

namespace {

constexpr ARGB kKeyFill = 0xFF007ACC;     // mode 100 key body
constexpr ARGB kKeyText = 0xFFFFFFFF;
constexpr ARGB kMarkOutline = 0xFFCA5100;  // mode 101 checked, hovered, selected

// Copies the pixels of `src` in `from` to `dst` with `from`'s top left at `to`, both
// cut to their surfaces. Both surfaces hold premultiplied pixels of the same format,
// so rows are copied as they are.
void CopyPixels(const Painter& src, CRect from, Painter& dst, CPoint to) {
  // In pixels: both surfaces have the window's scale.
  const double scale = src.Scale();
  auto px = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
  from = CRect(px(from.left), px(from.top), px(from.right), px(from.bottom));
  to = CPoint(px(to.x), px(to.y));
  CRect srcBounds(0, 0, src.PixelWidth(), src.PixelHeight());
  CRect r;
  if (!r.IntersectRect(from, srcBounds)) return;
  to.x += r.left - from.left;
  to.y += r.top - from.top;
  CRect target(to.x, to.y, to.x + r.Width(), to.y + r.Height());
  CRect dstBounds(0, 0, dst.PixelWidth(), dst.PixelHeight());
  CRect t;
  if (!t.IntersectRect(target, dstBounds)) return;
  r.OffsetRect(t.left - target.left, t.top - target.top);
  const auto* s = reinterpret_cast<const unsigned char*>(src.Pixels());
  auto* d = reinterpret_cast<unsigned char*>(dst.Pixels());
  const size_t bytes = static_cast<size_t>(t.Width()) * 4;
  for (int y = 0; y < t.Height(); ++y)
    std::memcpy(d + static_cast<size_t>(t.top + y) * dst.Stride() + static_cast<size_t>(t.left) * 4,
                s + static_cast<size_t>(r.top + y) * src.Stride() + static_cast<size_t>(r.left) * 4, bytes);
  // The drawing library must learn that the pixels changed behind its back: it treats
  // a surface it knows to be clear as clear, and would draw over our copy as if onto
  // nothing. FixAlpha leaves premultiplied pixels as they are and marks the surface
  // changed.
  dst.FixAlpha(CRect(static_cast<int>(std::floor(t.left / scale)), static_cast<int>(std::floor(t.top / scale)),
                     static_cast<int>(std::ceil(t.right / scale)), static_cast<int>(std::ceil(t.bottom / scale))));
}

ARGB FromColorRef(COLORREF c, unsigned alpha) {
  return (alpha & 0xFFu) << 24 | GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
}

}  // namespace

void KeyboardCtrl::DrawControl(HDC& hdc, CRect clip) {
  if (!hdc || !hdc->IsValid()) return;
  const CRect me = GetRect();
  CRect visible, onSurface;
  if (!visible.IntersectRect(me, clip)) return;
  if (!onSurface.IntersectRect(me, CRect(0, 0, hdc->Width(), hdc->Height()))) return;
  // The cache keeps the background it was drawn over, so it is only rebuilt when the
  // whole control is being painted; a partial paint of a stale control draws directly.
  const bool stale = !update_ || !cache_ || cache_->Width() != me.Width() || cache_->Height() != me.Height();
  bool cached = !stale;
  if (stale && visible == onSurface) {
    // Marked fresh before drawing: a tick that marks it stale meanwhile is kept.
    update_ = 1;
    if (!cache_ || cache_->Width() != me.Width() || cache_->Height() != me.Height())
      cache_ = std::make_unique<Painter>(me.Width(), me.Height(), hdc->Scale());
    if (cache_->IsValid()) {
      CopyPixels(*hdc, me, *cache_, CPoint(0, 0));
      DrawContent(*cache_, CPoint(0, 0), CRect(0, 0, me.Width(), me.Height()));
      cached = true;
    } else {
      cache_.reset();
    }
  }
  if (cached) {
    CRect from = visible;
    from.OffsetRect(-me.left, -me.top);
    CopyPixels(*cache_, from, *hdc, visible.TopLeft());
  } else {
    hdc->Save();
    hdc->ClipRect(visible);
    DrawContent(*hdc, me.TopLeft(), visible);
    hdc->Restore();
  }
  if (frameActive_ && mode_ == kModeSelect) {
    hdc->Save();
    hdc->ClipRect(visible);
    DrawFrameBand(*hdc);
    hdc->Restore();
  }
}

void KeyboardCtrl::DrawContent(Painter& p, CPoint origin, CRect clip) {
  const int mode = mode_;
  Guard guard(keysLock_);
  if (mode == kModeKeys) {
    DrawKeysMode100(p, origin);
    return;
  }
  if (mode < kModeSelect || mode > kModeMusic || !picture_) return;
  const int w = pictureWidth_ > 0 ? pictureWidth_ : picture_->Width();
  const int h = pictureHeight_ > 0 ? pictureHeight_ : picture_->Height();
  const int x = origin.x + pictureX_, y = origin.y + pictureY_;
  p.DrawImage(*picture_, CRect(x, y, x + w, y + h), CRect(0, 0, picture_->Width(), picture_->Height()));
  DrawKeyOutlines(p, origin, mode, clip);
}

void KeyboardCtrl::DrawKeysMode100(Painter& p, CPoint origin) {
  TextFormat format = GetGDIFont();
  format.sizePx = std::max(1, static_cast<int>(10 * scale_ + 0.5f));
  format.style = FontStyleRegular;
  format.hAlign = 1;
  format.vAlign = 4;
  format.wrap = false;
  for (auto& k : keys_) {
    CRect r = k->rect;
    r.OffsetRect(origin.x + pictureX_, origin.y + pictureY_);
    CRect body = r;
    body.DeflateRect(1, 1);
    p.FillRect(body, kKeyFill);
    if (k->image) {
      CPoint at = MRender::GetOriginPoint(r.Width(), r.Height(), k->imageWidth, k->imageHeight, 1, 4);
      p.DrawImage(*k->image, CRect(r.left + at.x, r.top + at.y, r.left + at.x + k->imageWidth,
                                   r.top + at.y + k->imageHeight),
                  CRect(0, 0, k->imageWidth, k->imageHeight));
    } else {
      p.DrawText(k->name, body, format, kKeyText);
    }
  }
}

void KeyboardCtrl::DrawKeyOutlines(Painter& p, CPoint origin, int mode, CRect clip) {
  const int hover = hover_, selected = selected_;
  const unsigned brightness = static_cast<unsigned>(std::clamp(musicBrightness_.load(), 0, 255));
  for (size_t i = 0; i < keys_.size(); ++i) {
    const KEY_INFO& k = *keys_[i];
    ARGB colour = 0;
    switch (mode) {
      case kModeSelect:
        if (!k.check && static_cast<int>(i) != hover && static_cast<int>(i) != selected) continue;
        colour = kMarkOutline;
        break;
      case kModePreview:
        colour = static_cast<ARGB>(PreviewAlphaLocked(static_cast<int>(i))) << 24;
        break;
      case kModeUserLight:
        colour = FromColorRef(k.color, 0xFF);
        break;
      default:
        colour = FromColorRef(k.color, brightness);
        break;
    }
    CRect r = k.rect;
    r.OffsetRect(origin.x + pictureX_, origin.y + pictureY_);
    // A partial repaint (an animation frame) draws only the keys it reaches; the
    // pen straddles the edge by a pixel.
    CRect reach = r, hit;
    reach.InflateRect(2, 2);
    if (!hit.IntersectRect(reach, clip)) continue;
    // Corner divisor 12: radius width / 24 and height / 24; one radius serves both.
    const float radius = std::min(r.Width(), r.Height()) / 24.0f;
    MRender::DrawRoundRectange(p, static_cast<float>(r.left), static_cast<float>(r.top),
                               static_cast<float>(r.Width()), static_cast<float>(r.Height()), radius, colour,
                               2.0f, false, 0);
  }
}
