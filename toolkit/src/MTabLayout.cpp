/*
 * A panel used as a tab page, always created enabled, that only fills its background and passes
 * its children's messages up to its parent.
 */
#include <korinui/ControlFactory.h>
#include <korinui/MTabLayout.h>

MTabLayout::MTabLayout(MObject* parent, UINT id, CRect rect, BOOL visible)
    : MPanel(parent, id, rect, visible, 1) {}

void MTabLayout::DrawControl(HDC& hdc, CRect clip) {
  // A background with zero alpha draws nothing.
  if (!hdc || !(backColor_ >> 24)) return;
  CRect r;
  if (r.IntersectRect(GetRect(), clip)) hdc->FillRect(r, backColor_);
}

LRESULT MTabLayout::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  // Messages from ids 1 and 2, the panel's own scroll bars, stop here; MPanel::OnBaseMessage has
  // already redrawn for them.
  if (id == 1 || id == 2 || !parent_) return 0;
  return parent_->OnBaseMessage(id, code, wParam, lParam);
}

namespace {
struct Registrar {
  Registrar() {
    ControlFactory::Register(L"MTabLayout", [](MObject* p, UINT id, CRect r, const wchar_t*, int v, int) -> MControl* {
      return new MTabLayout(p, id, r, v);
    });
  }
} g_registrar;
}  // namespace
