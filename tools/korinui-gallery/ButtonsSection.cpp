// Push buttons, image buttons and the update and download buttons in each state.
#include "Gallery.h"

#include <korinui/DownloadButton.h>
#include <korinui/MButton.h>
#include <korinui/MText.h>
#include <korinui/UpgradeButton.h>

namespace {

// Ids: row r, column c -> 100 + 10 r + c. Columns are the states.
constexpr const wchar_t* kStates[] = {L"normal", L"hover", L"pressed", L"disabled"};
constexpr int kColumns = 4, kLeft = 20, kTop = 40, kColumnWidth = 250;

UINT Id(int row, int column) { return 100 + 10 * row + column; }

// Puts a button into a state the way the pointer would.
void Drive(MControl* c, int state) {
  if (!c) return;
  CPoint centre((c->GetRect().left + c->GetRect().right) / 2, (c->GetRect().top + c->GetRect().bottom) / 2);
  if (state == 1 || state == 2) c->OnMouseMove(0, centre);
  if (state == 2) c->OnLButtonDown(MK_LBUTTON, centre);
  if (state == 3) c->SetEnabled(0);
}

// Update and download buttons are created inside panels only; the gallery attaches them
// to the window itself.
template <class T>
T* AddPanelButton(MDialog& dlg, UINT id, CRect r, const wchar_t* title) {
  auto* b = new T(&dlg, id, r, title, 1, 1);
  b->SetManager(&dlg.GetPaintManager());
  dlg.GetPaintManager().AddControl(1, b);
  return b;
}

void Build(MDialog& dlg, CRect) {
  for (int c = 0; c < kColumns; ++c) {
    auto* head = static_cast<MText*>(dlg.CreateArea(L"MText", 90 + c, CRect(kLeft + c * kColumnWidth, 8, kLeft + c * kColumnWidth + 220, 32), kStates[c]));
    head->SetTextColor(0xFF969696);
  }
  const wchar_t* apply = GalleryText(L"OK", L"确定");
  const wchar_t* restore = GalleryText(L"Restore factory settings", L"恢复出厂设置");
  const wchar_t* software = GalleryText(L"Software update", L"软件更新");
  const wchar_t* firmware = GalleryText(L"Firmware update", L"固件更新");
  for (int c = 0; c < kColumns; ++c) {
    int x = kLeft + c * kColumnWidth;
    auto* ok = static_cast<MButton*>(dlg.CreateControl(L"MButton", Id(0, c), CRect(x, kTop, x + 120, kTop + 36), apply));
    ok->SetImage(L"btn_apply.png", 4);
    auto* wide = static_cast<MButton*>(dlg.CreateControl(L"MButton", Id(1, c), CRect(x, kTop + 50, x + 220, kTop + 86), restore));
    wide->SetImage(L"btn_apply.png", 4);
    auto* up = AddPanelButton<UpgradeButton>(dlg, Id(2, c), CRect(x, kTop + 100, x + 220, kTop + 136), software);
    up->SetImage(L"btn_apply.png", 4);
    up->SetUpgradeStatus(1);
    auto* down = AddPanelButton<DownloadButton>(dlg, Id(3, c), CRect(x, kTop + 150, x + 220, kTop + 186), firmware);
    down->SetImage(L"btn_apply.png", 4);
    down->SetDownloadProcess(40);
    // Window and toolbar icon buttons at their natural sizes.
    const wchar_t* icons[] = {L"main_sysbtn_website.png", L"main_sysbtn_min.png", L"main_sysbtn_close.png",
                              L"btn_openfile.png", L"imgbtn_add.png", L"imgbtn_del.png", L"imgbtn_edit.png",
                              L"imgbtn_export.png", L"btn_record_up.png"};
    int ix = x;
    for (int i = 0; i < 9; ++i) {
      int size = i < 4 ? 30 : 20;
      auto* b = static_cast<CImageButton*>(dlg.CreateControl(L"CImageButton", Id(4 + i, c), CRect(ix, kTop + 200, ix + size, kTop + 200 + size), L""));
      b->SetImage(icons[i], 4);
      ix += size + 4;
    }
  }
}

void DriveStates(MDialog& dlg) {
  for (int row = 0; row < 13; ++row)
    for (int c = 1; c < kColumns; ++c) Drive(dlg.GetControl(Id(row, c)), c);
}

GallerySectionRegistrar g_registrar({L"Buttons", CSize(1020, 290), Build, DriveStates, 20});

}  // namespace
