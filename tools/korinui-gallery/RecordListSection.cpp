// The macro step list as the macro page shows it: the header band, steps of both
// directions and of an unknown one, a selected step with its delay editor open and a
// step under the pointer; more steps than fit, so it scrolls to the newest.
#include "Gallery.h"

#include <korinui/CArea.h>
#include <korinui/CRecordList.h>
#include <korinui/MTabLayout.h>
#include <korinui/MText.h>
#include <korinui/WindowSystem.h>

namespace {

constexpr UINT kSteps = 120;
constexpr CRect kList(20, 50, 560, 350);

void Build(MDialog& dlg, CRect client) {
  auto* page = static_cast<MTabLayout*>(dlg.CreateControl(L"MTabLayout", 50, client, L""));
  auto* band = static_cast<CArea*>(page->CreateArea(L"CArea", 116, CRect(kList.left, 20, kList.right, 50), L""));
  band->SetTransparent(1, 255, RGB(0x33, 0x33, 0x33));
  struct Header {
    int x, width;
    const wchar_t* english;
    const wchar_t* chinese;
  };
  const Header headers[] = {{CRecordList::kTextX, CRecordList::kTextWidth, L"Key", L"按键"},
                            {CRecordList::kTypeX, CRecordList::kTypeWidth, L"Action", L"动作"},
                            {CRecordList::kDelayX, CRecordList::kDelayWidth, L"Delay (ms)", L"延时(毫秒)"}};
  UINT id = 117;
  for (const Header& h : headers) {
    CRect r(kList.left + h.x, 20, kList.left + h.x + h.width, 50);
    auto* text = static_cast<MText*>(page->CreateControl(L"MText", id++, r, GalleryText(h.english, h.chinese)));
    text->SetTextColor(0xFFE6E6E6);
    text->SetFontWidth(14);
    text->SetAlignment(1, 4);
  }
  auto* steps = static_cast<CRecordList*>(page->CreateControl(L"CRecordList", kSteps, kList, L""));
  steps->SetFontWidth(14);
  const wchar_t* keys[] = {L"L_Shift", L"H", L"E", L"L", L"O", L"Enter", L"F5", L"Space"};
  int delay = 35;
  for (const wchar_t* key : keys) {
    steps->AddString(key, 2, 0, delay);
    steps->AddString(key, 3, 0, delay + 40);
    delay += 17;
  }
  steps->AddString(L"?", 1, 0, 0);  // a kind that is neither down nor up
}

void Drive(MDialog& dlg) {
  auto* steps = static_cast<CRecordList*>(dlg.GetControl(kSteps));
  HWND hwnd = dlg.GetSafeHwnd();
  int rowHeight = steps->GetItemHeight();
  CPoint delay(kList.left + CRecordList::kDelayX + 40, kList.bottom - 3 * rowHeight - rowHeight / 2);
  korinui::win::InjectMouseMove(hwnd, delay);
  korinui::win::InjectMouseButton(hwnd, delay, false, true);
  korinui::win::InjectMouseButton(hwnd, delay, false, false);
  korinui::win::PumpFor(50);  // the click is done before the pointer moves on
  korinui::win::InjectMouseMove(hwnd, CPoint(kList.left + 60, kList.bottom - rowHeight / 2));
}

GallerySectionRegistrar g_registrar({L"RecordList", CSize(580, 370), Build, Drive, 62});

}  // namespace
