/*
 * A static text label that draws its title in the control font, optionally wrapped, and grey when
 * disabled.
 */
#include "ControlRegistrar.h"

#include <korinui/MText.h>

MText::MText(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  // A null title is stored as an empty string.
  title_ = title ? title : L"";
}

void MText::SetWordWrap(BOOL on) {
  // Redraws only when the setting changes.
  if (wrap_ == on) return;
  wrap_ = on;
  UpdateControl(1);
}

void MText::DrawControl(HDC& hdc, CRect) {
  CString text = GetControlTitle();
  if (!hdc || text.empty()) return;
  TextFormat format = GetGDIFont();
  format.wrap = wrap_ != 0;
  hdc->DrawText(text, GetRect(), format, enabled_ ? textColor_ : 0xFF808080);
}

namespace {
const ControlRegistrar g_registrar(L"MText", ConstructControl<MText>);
}  // namespace
