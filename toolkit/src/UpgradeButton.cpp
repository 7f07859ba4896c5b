/*
 * A button that draws its normal face and, while its upgrade status is non-zero, adds a filled
 * circular badge with "1" in its top-right corner. It is registered under "UpgradeButton" so it
 * can be created by name.
 */
#include "ControlRegistrar.h"

#include <korinui/UpgradeButton.h>

namespace {
// Large enough for the digit to stay legible inside the 16-pixel badge.
constexpr int kBadgeTextPx = 11;
}

UpgradeButton::UpgradeButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible,
                             BOOL enabled)
    : MButton(parent, id, rect, title, visible, enabled) {}

void UpgradeButton::SetUpgradeStatus(int status) {
  // The exchange returns the previous value, so setting the same status again does not repaint.
  if (status_.exchange(status) == status) return;
  UpdateControl(0);
}

CRect UpgradeButton::GetBadgeRect() const {
  CRect r = GetRect();
  // The badge is a kBadgeSize square flush with the button's top-right corner.
  return CRect(r.right - kBadgeSize, r.top, r.right, r.top + kBadgeSize);
}

void UpgradeButton::DrawControl(HDC& hdc, CRect) {
  DrawFace(hdc, GetControlTitle());
  // The face is drawn first so the badge sits on top of it. Without a device, or with status 0,
  // nothing more is drawn.
  if (!hdc || status_ == 0) return;
  CRect badge = GetBadgeRect();
  hdc->FillEllipse(badge, kBadgeColor);
  TextFormat f = GetGDIFont();
  f.sizePx = kBadgeTextPx;
  f.style = FontStyleBold;
  f.hAlign = 1;
  f.vAlign = 4;
  hdc->DrawText(L"1", badge, f, textColor_);
}

namespace {
const ControlRegistrar g_registrar(L"UpgradeButton", ConstructControl<UpgradeButton>);
}  // namespace
