// Tab strips: the main window's vertical strip with the selected and the hovered tab
// and one hidden tab, and a row of text tabs, each tab showing its own page.
#include "Gallery.h"

#include <korinui/CArea.h>
#include <korinui/MTabCtrl.h>
#include <korinui/MTabLayout.h>

namespace {

// Ids Drive uses to find the vertical strip and the row of text tabs.
constexpr UINT kStrip = 46, kRow = 60;

// The coloured 100 x 40 mark sits 20 px in from the page corner and has id + 100, so strip pages
// 47 to 51 get marks 147 to 151 and row pages 70 to 72 get 170 to 172, with no overlap.
MTabLayout* AddPage(MDialog& dlg, UINT id, CRect rect, COLORREF colour) {
  auto* page = static_cast<MTabLayout*>(dlg.CreateControl(L"MTabLayout", id, rect, L"", 0));
  auto* mark = static_cast<CArea*>(page->CreateArea(L"CArea", id + 100, CRect(rect.left + 20, rect.top + 20, rect.left + 120, rect.top + 60), L""));
  mark->SetTransparent(1, 255, colour);
  return page;
}

void Build(MDialog& dlg, CRect client) {
  struct Tab {
    UINT id;
    const wchar_t *en, *zh, *image;
  };
  // Tab ids skip 4, so the fifth tab has id 5. For the first four tabs, id and position are equal,
  // so the later calls with 1, 2 and 3 name the same tab either way.
  const Tab tabs[] = {{0, L"Home", L"首页", L"icon\\tab_home.png"},
                      {1, L"Keys", L"按键", L"icon\\tab_customkey.png"},
                      {2, L"Macro", L"宏", L"icon\\tab_macro.png"},
                      {3, L"Light", L"灯光", L"icon\\tab_light.png"},
                      {5, L"Settings", L"设置", L"icon\\tab_config.png"}};
  // The strip uses all five colours; the row's pages use the last three.
  const COLORREF colours[] = {RGB(0x37, 0x37, 0x37), RGB(0xCA, 0x51, 0x00), RGB(0x1A, 0x6A, 0x9A),
                              RGB(0x2A, 0x8A, 0x3A), RGB(0x8A, 0x2A, 0x6A)};
  // The strip is a 60 px column at the left edge and runs from 10 px below the top to 10 px above
  // the bottom.
  auto* strip = static_cast<MTabCtrl*>(dlg.CreateControl(L"MTabCtrl", kStrip, CRect(1, 10, 61, client.bottom - 10), L""));
  strip->SetTextColor(0xFFADADAD);
  strip->SetTabType(1);
  strip->SetTabCtrlWidth(60);
  strip->SetTabCtrlHeight(60);
  strip->SetLeftRightPading(0, 60);
  strip->SetTopBottomPading(0, 300);
  UINT pageId = 47;
  for (int i = 0; i < 5; ++i) {
    MTabLayout* page = AddPage(dlg, pageId++, CRect(70, 10, 330, 150), colours[i]);
    strip->InsertItem(tabs[i].id, GalleryText(tabs[i].en, tabs[i].zh), tabs[i].image, page, 4, 0);
    // The tooltip is set by position i and uses the same text as the tab's label.
    strip->SetTabTooltip(i, GalleryText(tabs[i].en, tabs[i].zh));
  }
  strip->SetItemWidth(60, 60, 1);
  strip->SetItemHeight(60, 60, 1);
  strip->SetItemVisible(2, 0);  // the macro tab, as for keyboards of the second family
  strip->SetSelectItem(1);

  // The row sits just under the strip's pages, at y 170 to 200, and its own pages fill y 200 to
  // 300.
  auto* row = static_cast<MTabCtrl*>(dlg.CreateControl(L"MTabCtrl", kRow, CRect(70, 170, 330, 200), L""));
  row->SetTextColor(0xFFADADAD);
  row->SetFont(nullptr, 14, 0);
  row->SetTabCtrlWidth(86);
  row->SetTabCtrlHeight(30);
  const wchar_t* names[][2] = {{L"Mode", L"模式"}, {L"Custom", L"自定义"}, {L"Music", L"音乐"}};
  for (int i = 0; i < 3; ++i) {
    MTabLayout* page = AddPage(dlg, 70 + static_cast<UINT>(i), CRect(70, 200, 330, 300), colours[i + 2]);
    row->InsertItem(static_cast<UINT>(i), GalleryText(names[i][0], names[i][1]), nullptr, page, -1, 0);
  }
  // Animation is on before the first selection, so when Drive later switches the row to Music, the
  // change happens while animation is enabled.
  row->EnableChangeAnimation(1);
  row->SetSelectItem(0);
}

void Drive(MDialog& dlg) {
  // The pointer over the lighting tab of the strip.
  auto* strip = static_cast<MTabCtrl*>(dlg.GetControl(kStrip));
  // The point 30, 30 inside the lighting tab's 60 x 60 cell is its centre.
  CRect light = strip->GetItemInfo(3)->rect;
  strip->OnMouseMove(0, CPoint(light.left + 30, light.top + 30));
  static_cast<MTabCtrl*>(dlg.GetControl(kRow))->SetSelectItem(2);
}

GallerySectionRegistrar g_registrar({L"Tabs", CSize(340, 320), Build, Drive, 72});

}  // namespace
