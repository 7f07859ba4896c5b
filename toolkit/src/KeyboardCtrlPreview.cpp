// KeyboardCtrl: the animated lighting preview (mode 102) and the music brightness.
// The ticks come from the window's animation timer, on the window thread, and only
// when a frame is due; the preview data is shared with other threads (the music
// capture) under the key lock, and repaint requests are made
// only after the lock is released (the paint holds the window's control lock while it
// takes the key lock).
#include <korinui/KeyboardCtrl.h>
#include <korinui/PaintManager.h>

#include <algorithm>

using Guard = std::lock_guard<std::recursive_mutex>;

namespace {
// How far a key's outline reaches past its rectangle.
constexpr int kOutlineMargin = 3;
}  // namespace

void KeyboardCtrl::SetLightModeData(const unsigned char* data, int length) {
  {
    Guard guard(keysLock_);
    preview_.clear();
    frameCount_ = 0;
    previewStride_ = 0;
    currentFrame_ = 0;
    tickCounter_ = 0;
    const int keyCount = static_cast<int>(keys_.size());
    if (data && length > 0) {
      preview_.assign(data, data + length);
      // The frames are laid out for the keys present now; the stride is kept so a
      // later change of the key list cannot shift them.
      previewStride_ = keyCount;
      frameCount_ = keyCount > 0 ? length / keyCount : 0;
    }
  }
  AnimationChanged();
  Repaint();
}

void KeyboardCtrl::SetLightSpeed(int speed) {
  static constexpr int kTicks[] = {12, 9, 6, 3};
  ticksPerFrame_ = (speed >= 0 && speed <= 3) ? kTicks[speed] : 1;
  AnimationChanged();
}

void KeyboardCtrl::AnimationChanged() {
  if (manager_) manager_->AnimationChanged();
}

int KeyboardCtrl::TicksUntilChange() {
  if (mode_ != kModePreview) return 0;
  Guard guard(keysLock_);
  if (frameCount_ <= 1) return 0;
  return std::max(1, ticksPerFrame_ - tickCounter_);
}

int KeyboardCtrl::GetFrameCount() {
  Guard guard(keysLock_);
  return frameCount_;
}

int KeyboardCtrl::GetCurrentFrame() {
  Guard guard(keysLock_);
  return currentFrame_;
}

int KeyboardCtrl::PreviewAlphaLocked(int keyIndex) const {
  if (frameCount_ <= 0 || keyIndex < 0 || keyIndex >= previewStride_) return 255;
  const size_t at = static_cast<size_t>(currentFrame_) * previewStride_ + keyIndex;
  return at < preview_.size() ? preview_[at] : 255;
}

int KeyboardCtrl::GetPreviewAlpha(int keyIndex) {
  Guard guard(keysLock_);
  return PreviewAlphaLocked(keyIndex);
}

LRESULT KeyboardCtrl::OnControlTimer() {
  ticked_ = 1;
  if (mode_ != kModePreview) return 0;
  bool advanced = false;
  CRect dirty;
  {
    Guard guard(keysLock_);
    if (frameCount_ > 0 && ++tickCounter_ >= ticksPerFrame_) {
      const int before = currentFrame_;
      currentFrame_ = (currentFrame_ + 1) % frameCount_;
      tickCounter_ = 0;
      advanced = true;
      // Only the keys whose brightness changed are drawn again, with their outline.
      const int count = std::min(previewStride_, static_cast<int>(keys_.size()));
      for (int i = 0; i < count; ++i) {
        const size_t from = static_cast<size_t>(before) * previewStride_ + i;
        const size_t to = static_cast<size_t>(currentFrame_) * previewStride_ + i;
        if (from >= preview_.size() || to >= preview_.size() || preview_[from] == preview_[to]) continue;
        CRect key = ScreenRect(*keys_[static_cast<size_t>(i)]);
        key.InflateRect(kOutlineMargin, kOutlineMargin);
        dirty.UnionRect(dirty, key);
      }
    }
  }
  if (!dirty.IsRectEmpty()) UpdateControl(dirty, 0, 1);
  return advanced;
}

void KeyboardCtrl::SetMusicBrightness(int brightness) {
  if (musicBrightness_.exchange(brightness) == brightness) return;
  {
    Guard guard(keysLock_);
    for (auto& k : keys_) k->color = 0xFFFF00;
  }
  Repaint();
}
