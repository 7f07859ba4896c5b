// Small helpers the feature pages share for making and handling their controls.
// User-interface thread only.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>

#include "app/data/Localization.h"
#include "app/features/FeaturePage.h"
#include "korinui/MControl.h"
#include "korinui/MTabLayout.h"
#include "korinui/MText.h"
#include "korinui/MenuWnd.h"
#include "korinui/Notify.h"
#include "korinui/WindowSystem.h"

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

// Runs `action` when control `id` is clicked.
inline void OnClick(PageHost& host, UINT id, std::function<void()> action) {
  host.OnControl(id, [action = std::move(action)](UINT code, WPARAM, LPARAM) -> LRESULT {
    if (code == korinui::kNotifyClick) action();
    return 0;
  });
}

// A menu at the pointer over `owner`: items of {text id, item id}; the chosen
// item comes back to the owner as `message` (lParam the item id).
inline void OpenMenuAtPointer(HWND owner, UINT message, std::initializer_list<std::pair<int, int>> items) {
  constexpr int kWidth = 200, kItemHeight = 30;
  auto* menu = new MenuWnd();  // deletes itself when its window closes
  if (!menu->Create(owner, korinui::win::GetCursorPos(), message, L"", 0, kWidth, BACK_MODE_NORMAL)) {
    delete menu;
    return;
  }
  menu->SetItemHeight(kItemHeight);
  for (const auto& [text, item] : items) menu->AddMenu(GetText(text), item);
  menu->SetMenuPoint();
  menu->ShowWindow(SW_SHOW);
}

}  // namespace pagecontrols
