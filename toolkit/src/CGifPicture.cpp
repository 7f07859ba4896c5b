/*
 * Shows a picture control that steps through the frames of an animation on the control timer.
 * SetImage loads a skin animation, a strip of equal frames side by side, or falls back to the base
 * class's image loading, then restarts at frame 0. OnControlTimer advances frame_ once every
 * kTicksPerFrame ticks while running_ is set and more than one frame exists, wrapping after the
 * last. DrawControl paints frame_.
 */
#include "ControlRegistrar.h"
#include "GifDecoder.h"
#include "SkinPath.h"

#include <korinui/CGifPicture.h>
#include <korinui/PaintManager.h>

#include <algorithm>

CGifPicture::CGifPicture(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, visible, enabled) {}

void CGifPicture::InitControl(PaintManager* manager) {
  MControlFont::InitControl(manager);
  SetRunTimer(1);
  AddMTimer();
}

BOOL CGifPicture::SetImage(const wchar_t* path, int frames) {
  // A null or empty path clears the picture and still reports success; frames_ of 0 stops the
  // timer from advancing anything.
  if (!path || !*path) {
    frames_ = 0;
    image_.reset();
    imagePath_.clear();
    frameWidth_ = frameHeight_ = 0;
    UpdateControl(1);
    return 1;
  }
  int count = 0;
  auto gif = korinui::LoadSkinAnimation(path, &count);
  if (gif) {
    image_ = gif;
    frameCount_ = count;
    // Frames sit side by side: a 400x50 strip with count 4 gives 100x50 frames.
    frameWidth_ = gif->Width() / count;
    frameHeight_ = gif->Height();
    imagePath_ = path;
  } else if (MControlFont::SetImage(path, frames)) {
    count = frameCount_;
  } else {
    return 0;
  }
  // Frame first, count last: a tick in between sees the old count and frame 0.
  frame_ = 0;
  ticks_ = 0;
  frames_ = count;
  if (manager_) manager_->AnimationChanged();
  UpdateControl(1);
  return 1;
}

void CGifPicture::SetRunState(int run, int frame) {
  int count = frames_;
  // A still image (0 or 1 frames) ignores run changes; an out-of-range frame restarts at 0.
  if (count <= 1) return;
  frame_ = frame >= 0 && frame < count ? frame : 0;
  ticks_ = 0;
  running_ = run != 0;
  if (manager_) manager_->AnimationChanged();
  UpdateControl(0);
}

LRESULT CGifPicture::OnControlTimer() {
  int count = frames_;
  if (!running_ || count <= 1) return 0;
  // A frame changes on the tick that brings ticks_ to kTicksPerFrame, and the count then restarts.
  if (++ticks_ < kTicksPerFrame) return 0;
  ticks_ = 0;
  int next = frame_ + 1;
  frame_ = next < count ? next : 0;
  UpdateControl(0);
  return 1;
}

int CGifPicture::TicksUntilChange() {
  if (!running_ || frames_ <= 1) return 0;
  // Never below 1 while running, because 0 means no change is pending.
  return std::max(1, kTicksPerFrame - ticks_);
}

void CGifPicture::DrawControl(HDC& hdc, CRect) { DrawImageFrameIndex(hdc, frame_, GetRect()); }

namespace {
const ControlRegistrar g_registrar(L"CGifPicture", ConstructControl<CGifPicture>);
}  // namespace
