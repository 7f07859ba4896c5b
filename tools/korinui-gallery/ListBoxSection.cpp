// Editable lists as the key and macro pages show them: the profile list with a selected
// row, a row under the pointer and the rename editor open; a longer macro list that
// scrolls.
#include "Gallery.h"

#include <korinui/CArea.h>
#include <korinui/DListBox.h>
#include <korinui/MTabLayout.h>
#include <korinui/WindowSystem.h>

#include <string>

namespace {

constexpr UINT kProfiles = 63, kMacros = 85;

DListBox* AddList(MDialog& dlg, MTabLayout* page, UINT id, CRect rect, const wchar_t* stem, int count) {
  auto* back = static_cast<CArea*>(page->CreateArea(L"CArea", id + 100, rect, L""));
  back->SetTransparent(1, 255, RGB(0x14, 0x14, 0x14));
  auto* list = static_cast<DListBox*>(page->CreateControl(L"DListBox", id, rect, L""));
  list->SetImage(L"icon//icon_circle.png", 2);
  list->SetEditImage(L"img_edit.png", 4);
  list->EnableShowEdit(1);
  for (int i = 1; i <= count; ++i) list->AddString((CString(stem) + L" " + std::to_wstring(i)).c_str(), LPARAM(i), -1);
  return list;
}

void Build(MDialog& dlg, CRect client) {
  auto* page = static_cast<MTabLayout*>(dlg.CreateControl(L"MTabLayout", 50, client, L""));
  AddList(dlg, page, kProfiles, CRect(20, 20, 220, 320), GalleryText(L"Profile", L"配置文件"), 4);
  DListBox* macros = AddList(dlg, page, kMacros, CRect(260, 20, 460, 320), GalleryText(L"Macro", L"宏"), 14);
  macros->SetCurSel(12);
}

void Drive(MDialog& dlg) {
  auto* profiles = static_cast<DListBox*>(dlg.GetControl(kProfiles));
  profiles->SetCurSel(1);
  profiles->ShowEdit();
  CRect hover = profiles->GetItemRect(3);
  korinui::win::InjectMouseMove(dlg.GetSafeHwnd(), CPoint(hover.left + 60, hover.top + 10));
}

GallerySectionRegistrar g_registrar({L"ListBox", CSize(480, 340), Build, Drive, 61});

}  // namespace
