// Small helpers the feature pages share for making and handling their controls.
// User-interface thread only.
#pragma once

#include "app/data/Localization.h"
#include "korinui/MControl.h"
#include "korinui/MTabLayout.h"
#include "korinui/MText.h"

namespace pagecontrols {

template <typename T>
T* As(MControl* control) {
  return dynamic_cast<T*>(control);
}

inline void Show(MControl* control, bool shown) {
  if (control && static_cast<bool>(control->IsVisible()) != shown) control->SetVisible(shown ? 1 : 0);
}

inline void Enable(MControl* control, bool enabled) {
  if (control) control->SetEnabled(enabled ? 1 : 0);
}

inline void Place(MControl* control, CRect rect) {
  if (control) control->SetRect(rect);
}

// A text of the language file in `colour`.
inline MText* Label(MTabLayout& page, UINT id, int text, ARGB colour) {
  auto* label = As<MText>(page.CreateArea(L"MText", id, CRect(), L""));
  if (!label) return nullptr;
  label->SetTextColor(colour);
  label->SetTitle(GetText(text).c_str());
  return label;
}

}  // namespace pagecontrols
