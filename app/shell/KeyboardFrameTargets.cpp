/*
 * Passes the description readers' calls on to the frame's controls. Each target reads the frame's
 * pointer through its reference at call time, so a call made while the control is null does
 * nothing.
 */
#include "app/shell/KeyboardFrameTargets.h"

#include "korinui/CDeviceCtrl.h"
#include "korinui/MText.h"

void FrameSelectorTarget::AddDevice(const std::wstring& name, int vid, int pid, int type, bool present) {
  if (selector_) selector_->AddDevice(name, vid, pid, type, present);
}

namespace {
void SetText(MText* text, const std::wstring& value) {
  if (text) text->SetTitle(value.c_str());
}
}  // namespace

void FrameTextTarget::SetCaptionText(const std::wstring& text) { SetText(caption_, text); }
void FrameTextTarget::SetVersionText(const std::wstring& text) { SetText(version_, text); }
void FrameTextTarget::SetCopyrightText(const std::wstring& text) { SetText(copyright_, text); }
