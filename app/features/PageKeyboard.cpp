/*
 * Adapts a KeyboardCtrl to the OnScreenKeyboard interface the layout readers write to, with each
 * override forwarding to the control, wide strings as C strings and the key code as a DWORD.
 * FillPageKeyboard wraps the control in a target that lives only for the call. It puts that target
 * in the one PageKeyboards slot that `kind` names and leaves the other slots empty, so
 * FillPageKeyboards fills just this page's keyboard from the model's layout path and page mask.
 */
#include "app/features/PageKeyboard.h"

#include "app/data/LayoutReader.h"
#include "korinui/KeyboardCtrl.h"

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

bool FillPageKeyboard(KeyboardCtrl& keyboard, PageKeyboardKind kind, const KeyboardSnapshot& current) {
  PageKeyboardTarget target(keyboard);
  PageKeyboards keyboards;
  switch (kind) {
    // Only one slot is set; the reader sees the other two pages as having no keyboard to fill.
    case PageKeyboardKind::Keys: keyboards.key_page = &target; break;
    case PageKeyboardKind::Lighting: keyboards.lighting_page = &target; break;
    case PageKeyboardKind::Settings: keyboards.settings_page = &target; break;
  }
  return FillPageKeyboards(current.layoutPath, current.features.page_mask, keyboards);
}
