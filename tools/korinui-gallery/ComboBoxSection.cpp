// Combo boxes: with a selection, with icons, disabled, and one with its list open
// (the list is its own window, "ComboWnd").
#include "Gallery.h"

#include <korinui/MComboBox.h>

namespace {

// Id of the combo whose list Drive opens; Build creates it under this id and Drive looks it up by
// the same value.
constexpr UINT kOpen = 33;

// Every combo gets the same 236 x 30 box at x 20, starting at the given y, plus the same skin,
// font and text colour; the cast assumes CreateControl returns an MComboBox.
MComboBox* AddCombo(MDialog& dlg, UINT id, int y) {
  auto* combo = static_cast<MComboBox*>(dlg.CreateControl(L"MComboBox", id, CRect(20, y, 256, y + 30), L""));
  combo->SetImage(L"img_combobox.png", 4);
  combo->SetFont(nullptr, 16, 0);
  combo->SetTextColor(0xFFE6E6E6);
  return combo;
}

void Build(MDialog& dlg, CRect) {
  MComboBox* lang = AddCombo(dlg, 30, 20);
  lang->AddItem(L"English", 1033);
  lang->AddItem(L"简体中文", 2052);
  // SelectData picks the item whose data equals the gallery language, so 1033 selects English and
  // 2052 selects the Chinese row.
  lang->SelectData(GalleryLanguage());

  MComboBox* media = AddCombo(dlg, 31, 60);
  media->AddItem(GalleryText(L"Play / Pause", L"播放 / 暂停"), 1, L"icon//icon_playpause.png");
  media->AddItem(GalleryText(L"Next track", L"下一曲"), 2, L"icon//icon_next.png");
  media->SetCurSel(0);

  MComboBox* off = AddCombo(dlg, 32, 100);
  off->AddItem(GalleryText(L"Disabled", L"已禁用"), 0);
  off->SetCurSel(0);
  off->SetEnabled(0);

  MComboBox* open = AddCombo(dlg, kOpen, 140);
  const wchar_t* effects[] = {GalleryText(L"Static", L"常亮"), GalleryText(L"Breathing", L"呼吸"),
                              GalleryText(L"Wave", L"波浪"), GalleryText(L"Ripple", L"涟漪"),
                              GalleryText(L"Reactive", L"触发"), GalleryText(L"Rainbow", L"彩虹")};
  // Items get data 1 to 6; only the sixth, Rainbow, is given a colour (0xFFC95100), and the others
  // pass 0.
  for (int i = 0; i < 6; ++i) open->AddItem(effects[i], i + 1, nullptr, i == 5 ? 0xFFC95100 : 0);
  open->SetCurSel(2);
}

// Runs only after main has shown the windows and pumped messages, so the drop list opens over a
// window that is already on screen.
void Drive(MDialog& dlg) { static_cast<MComboBox*>(dlg.GetControl(kOpen))->ShowDropList(); }

GallerySectionRegistrar g_registrar({L"ComboBox", CSize(280, 190), Build, Drive, 71});

}  // namespace
