// Check boxes and radio buttons, unchecked and checked, in each state.
#include "Gallery.h"

#include <korinui/CRadioButton.h>
#include <korinui/MText.h>

namespace {

constexpr const wchar_t* kStates[] = {L"normal", L"hover", L"pressed", L"disabled"};
constexpr int kLeft = 20, kTop = 40, kColumnWidth = 230, kRowHeight = 40;

// Ids: 100 + 10 row + state column. Rows: 0 check unchecked, 1 check checked,
// 2 radio unchecked, 3 radio checked.
UINT Id(int row, int column) { return 100 + 10 * row + column; }

void Build(MDialog& dlg, CRect) {
  for (int c = 0; c < 4; ++c) {
    auto* head = static_cast<MText*>(dlg.CreateArea(L"MText", 90 + c, CRect(kLeft + c * kColumnWidth, 8, kLeft + c * kColumnWidth + 200, 32), kStates[c]));
    head->SetTextColor(0xFF969696);
  }
  const wchar_t* check = GalleryText(L"Start at login", L"开机自动启动");
  const wchar_t* radio = GalleryText(L"Minimize to tray", L"最小化到托盘");
  for (int row = 0; row < 4; ++row) {
    bool isRadio = row >= 2;
    for (int c = 0; c < 4; ++c) {
      int x = kLeft + c * kColumnWidth, y = kTop + row * kRowHeight;
      auto* b = static_cast<CCheckButton*>(dlg.CreateControl(isRadio ? L"CRadioButton" : L"CCheckButton", Id(row, c),
                                                             CRect(x, y, x + 210, y + 30), isRadio ? radio : check));
      b->SetImage(isRadio ? L"btn_radiobox.png" : L"btn_checkbox.png", 8);
      b->SetTextColor(0xFFE6E6E6);
      // Each radio button is a group of its own, so all of them can show a state.
      if (isRadio) static_cast<CRadioButton*>(b)->SetGroupName(std::to_wstring(Id(row, c)).c_str());
      if (row % 2) b->SetCheck(1);
    }
  }
}

void DriveStates(MDialog& dlg) {
  for (int row = 0; row < 4; ++row) {
    for (int c = 1; c < 4; ++c) {
      MControl* b = dlg.GetControl(Id(row, c));
      CPoint p(b->GetRect().left + 10, b->GetRect().top + 15);
      if (c == 1 || c == 2) b->OnMouseMove(0, p);
      if (c == 2) b->OnLButtonDown(MK_LBUTTON, p);
      if (c == 3) b->SetEnabled(0);
    }
  }
}

GallerySectionRegistrar g_registrar({L"Checks", CSize(950, 210), Build, DriveStates, 21});

}  // namespace
