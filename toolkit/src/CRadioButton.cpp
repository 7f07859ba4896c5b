#include "ControlRegistrar.h"

#include <korinui/CRadioButton.h>
#include <korinui/PaintManager.h>

CRadioButton::CRadioButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible,
                           BOOL enabled)
    : CCheckButton(parent, id, rect, title, visible, enabled) {}

void CRadioButton::ResetGroupCheck() {
  // Siblings: the container's controls, or the window's top-level controls for a button
  // placed directly on a dialog.
  std::vector<MControl*> siblings;
  if (auto* container = dynamic_cast<MControl*>(parent_)) siblings = container->GetControls();
  else if (manager_) siblings = manager_->GetControls();
  for (MControl* c : siblings) {
    if (c == this || !c->IsClass(L"RadioButton")) continue;
    auto* radio = dynamic_cast<CRadioButton*>(c);
    // StoreCheck, not SetCheck: unchecking a member must not reset the group again.
    if (radio && radio->group_ == group_) radio->StoreCheck(0);
  }
}

namespace {
// The factories know the class as "CRadioButton"; it calls itself "RadioButton".
const ControlRegistrar g_registrar(L"CRadioButton", ConstructControl<CRadioButton>);
}  // namespace
