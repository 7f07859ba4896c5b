#include "app/shell/KeyboardFrameTargets.h"

#include "korinui/CDeviceCtrl.h"
#include "korinui/KeyboardCtrl.h"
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

void PageKeyboardTarget::ClearItem() { keyboard_.ClearItem(); }
void PageKeyboardTarget::SetRect(const CRect& rect) { keyboard_.SetRect(rect); }
void PageKeyboardTarget::SetKeyboardImage(const std::wstring& relativePath) {
  keyboard_.SetKeyboardImage(relativePath);
}
void PageKeyboardTarget::SetWidthAndHeight(int width, int height) { keyboard_.SetWidthAndHeight(width, height); }
void PageKeyboardTarget::AddKeyItem(const std::wstring& name, const std::wstring& desc, int code, const CRect& rect,
                                    const std::wstring& iconPath) {
  keyboard_.AddKeyItem(name.c_str(), desc.c_str(), static_cast<DWORD>(code), rect, iconPath);
}
void PageKeyboardTarget::SetLightModeColor(int mode, COLORREF color) { keyboard_.SetLightModeColor(mode, color); }
