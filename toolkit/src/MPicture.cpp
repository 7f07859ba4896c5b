/*
 * A control that draws one chosen frame of its image strip, with an empty path clearing the image
 * instead of loading.
 */
#include "ControlRegistrar.h"

#include <korinui/MPicture.h>

MPicture::MPicture(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, visible, enabled) {}

BOOL MPicture::SetImage(const wchar_t* path, int count) {
  // A null or empty path clears the image and still counts as success.
  if (!path || !*path) {
    ClearImage();
    return 1;
  }
  return MControlFont::SetImage(path, count);
}

void MPicture::ClearImage() {
  if (!image_) return;
  image_.reset();
  imagePath_.clear();
  // Zero frame sizes mark the strip as gone for the drawing code.
  frameWidth_ = frameHeight_ = 0;
  UpdateControl(1);
}

void MPicture::SetFrame(int frame) {
  // Redraws only when the frame really changes.
  if (frame == frame_) return;
  frame_ = frame;
  UpdateControl(1);
}

void MPicture::DrawControl(HDC& hdc, CRect) { DrawImageFrameIndex(hdc, frame_, GetRect()); }

namespace {
const ControlRegistrar g_registrar(L"MPicture", ConstructControl<MPicture>);
}  // namespace
