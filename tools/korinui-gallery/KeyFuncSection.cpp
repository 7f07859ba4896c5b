// The key function picker as the key page shows it: the icon row with its tooltip texts,
// the keyboard, one checked item (Space), a pressed one (Esc) and one under the pointer.
#include "Gallery.h"

#include <korinui/KeyFuncControl.h>
#include <korinui/MTabLayout.h>
#include <korinui/WindowSystem.h>

namespace {

// Id shared by Build, which creates the picker, and Drive, which reads its item rectangles.
constexpr UINT kPickerId = 66;

void Build(MDialog& dlg, CRect client) {
  // The picker is created inside a page that fills the client area, not directly in the dialog.
  auto* page = static_cast<MTabLayout*>(dlg.CreateControl(L"MTabLayout", 50, client, L""));
  auto* picker = static_cast<KeyFuncControl*>(page->CreateControl(L"KeyFuncControl", kPickerId, CRect(20, 20, 939, 269), L""));
  picker->SetTextColor(0xFFDCDCDC);
  picker->SetImage(L"icon//icon_menu.png", 1);
  picker->SetFontWidth(10);
  picker->InitItemInfo();
  struct Desc {
    int data;
    const wchar_t* english;
    const wchar_t* chinese;
  };
  // Each entry pairs an item's data code with its tooltip in both languages; GalleryText picks one
  // of the two at each call.
  const Desc descs[] = {{0xF9, L"My computer", L"我的电脑"}, {0xF2, L"Calculator", L"计算器"},
                        {0xF0, L"E-mail", L"电子邮件"},      {0xE8, L"Media player", L"媒体播放器"},
                        {0xEE, L"Play/Pause", L"播放/暂停"}, {0xEC, L"Stop", L"停止"},
                        {0xED, L"Previous", L"上一曲"},      {0xEF, L"Next", L"下一曲"},
                        {0xE9, L"Volume down", L"音量减"},   {0xEA, L"Volume up", L"音量加"},
                        {0xEB, L"Mute", L"静音"},            {0xF1, L"Home page", L"主页"},
                        {0xF6, L"Refresh", L"刷新"},         {0xF5, L"Stop loading", L"停止加载"},
                        {0xF3, L"Back", L"后退"},            {0xF4, L"Forward", L"前进"},
                        {0xF7, L"Search", L"搜索"}};
  for (const Desc& d : descs) picker->SetItemDesc(d.data, GalleryText(d.english, d.chinese));
  // Checks the item whose data is 0x2C, the checked key that the header calls Space.
  picker->SetItemCheckByItemData(0x2C, 0, 0);
}

void Drive(MDialog& dlg) {
  auto* picker = static_cast<KeyFuncControl*>(dlg.GetControl(kPickerId));
  HWND hwnd = dlg.GetSafeHwnd();
  // Midpoint of a rectangle; for example (10, 20, 50, 60) gives (30, 40).
  auto centre = [](CRect r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
  // Item 17 is the one pressed below, which the header calls Esc.
  CPoint esc = centre(picker->GetItemRect(17));
  korinui::win::InjectMouseMove(hwnd, esc);
  // A button down and then up are injected at the same point, so the click goes through the
  // window's message path rather than through direct handler calls.
  korinui::win::InjectMouseButton(hwnd, esc, false, true);
  korinui::win::InjectMouseButton(hwnd, esc, false, false);
  korinui::win::PumpFor(50);  // the click is done before the pointer moves on
  CPoint media = centre(picker->GetItemRect(3));
  korinui::win::InjectMouseMove(hwnd, media);
  // The second move, 1 px to the right, reaches the item while the pointer is already over it.
  korinui::win::InjectMouseMove(hwnd, CPoint(media.x + 1, media.y));
}

GallerySectionRegistrar g_registrar({L"KeyFunc", CSize(960, 290), Build, Drive, 60});

}  // namespace
