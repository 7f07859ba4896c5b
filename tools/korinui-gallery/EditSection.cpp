// Edit boxes: empty, filled, with an icon, a password, disabled, and one being edited
// with part of its text selected.
#include "Gallery.h"

#include <korinui/MEdit.h>

namespace {

// Id of the edit that Drive opens for editing; Build and Drive share it.
constexpr UINT kEditing = 24;

// Each edit is 260 x 30 at x 20, starting at the given y, with the shared skin, font and text
// colour.
MEdit* AddEdit(MDialog& dlg, UINT id, int y, const wchar_t* text) {
  auto* edit = static_cast<MEdit*>(dlg.CreateControl(L"MEdit", id, CRect(20, y, 280, y + 30), text));
  edit->SetImage(L"img_edit.png", 4);
  edit->SetFont(nullptr, 16, 0);
  edit->SetTextColor(0xFFE6E6E6);
  return edit;
}

void Build(MDialog& dlg, CRect) {
  AddEdit(dlg, 20, 20, L"");
  AddEdit(dlg, 21, 60, GalleryText(L"Macro 1", L"宏 1"));
  MEdit* icon = AddEdit(dlg, 22, 100, GalleryText(L"https://example.com", L"打开网页"));
  icon->SetIconImage(L"icon//icon_web_search.png", 1);
  MEdit* secret = AddEdit(dlg, 23, 140, L"secret");
  // Each character of "secret" is drawn as U+25CF instead of itself.
  secret->SetPasswordChar(L'\x25CF');
  AddEdit(dlg, kEditing, 180, GalleryText(L"Profile name", L"配置文件名称"));
  MEdit* off = AddEdit(dlg, 25, 220, GalleryText(L"Disabled", L"已禁用"));
  off->SetEnabled(0);
}

void Drive(MDialog& dlg) {
  auto* edit = static_cast<MEdit*>(dlg.GetControl(kEditing));
  edit->ShowEdit();
  std::size_t n = edit->GetTitle().size();
  // Selects the last four characters. "Profile name" has 12, giving 8..12 ("name"); the Chinese
  // title has 6, giving 2..6; a title of four or fewer characters selects from 0.
  edit->GetEditor().SetSelection(n > 4 ? n - 4 : 0, n);
}

GallerySectionRegistrar g_registrar({L"Edit", CSize(300, 270), Build, Drive, 70});

}  // namespace
