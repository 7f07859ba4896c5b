// Static texts (alignments, sizes, wrapping, disabled), pictures and the busy animation.
#include "Gallery.h"

#include <korinui/CArea.h>
#include <korinui/CGifPicture.h>
#include <korinui/MPicture.h>
#include <korinui/MText.h>

namespace {

// Each text has a 1 px outline CArea at the same rectangle, created first, with id + 500 (510 to
// 515) so its id does not clash with the texts' ids. h is passed straight to SetAlignment; the
// gallery uses 0, 1 and 2.
MText* Text(MDialog& dlg, UINT id, CRect r, const wchar_t* title, ARGB colour, int size, int style, UINT h) {
  auto* outline = static_cast<CArea*>(dlg.CreateArea(L"CArea", id + 500, r, L""));
  outline->SetFrame(1, 0xFF373737, 0);
  auto* t = static_cast<MText*>(dlg.CreateArea(L"MText", id, r, title));
  t->SetTextColor(colour);
  t->SetFont(nullptr, size, style);
  t->SetAlignment(h);
  return t;
}

void Build(MDialog& dlg, CRect) {
  Text(dlg, 10, CRect(20, 20, 320, 50), GalleryText(L"ORVA 100", L"ORVA 100 键盘"), 0xFFFFFFFF, 25, FontStyleBold, 1);
  Text(dlg, 11, CRect(20, 60, 320, 90), GalleryText(L"Key assignment", L"按键设置"), 0xFFFFFFFF, 22, FontStyleRegular, 0);
  Text(dlg, 12, CRect(20, 100, 320, 138), GalleryText(L"Keyboard connected", L"键盘已连接"), 0xFFC8C8C8, 20, FontStyleBold, 1);
  Text(dlg, 13, CRect(20, 148, 320, 183), L"Ver: 1.0.3", 0xFF969696, 18, FontStyleRegular, 2);
  auto* off = Text(dlg, 14, CRect(20, 193, 320, 223), GalleryText(L"Disabled text", L"禁用的文字"), 0xFFE6E6E6, 18, FontStyleRegular, 0);
  off->SetEnabled(0);
  auto* wrap = Text(dlg, 15, CRect(20, 233, 320, 303),
                    GalleryText(L"A longer message that needs more than one line wraps inside its rectangle.",
                                L"较长的提示文字需要多于一行时，会在矩形内自动换行显示。"),
                    0xFFE6E6E6, 16, FontStyleRegular, 0);
  // The 70 px tall box can hold several lines once word wrap is on.
  wrap->SetWordWrap(1);

  auto* logo = static_cast<MPicture*>(dlg.CreateArea(L"MPicture", 20, CRect(350, 20, 398, 68), L""));
  logo->SetImage(L"logo\\logo.png", 1);
  const wchar_t* icons[] = {L"icon\\icon_keyboard.png", L"icon\\icon_macro.png", L"icon\\icon_lightmode.png",
                            L"icon\\icon_config.png"};
  for (int i = 0; i < 4; ++i) {
    // The icons are 48 x 48 and 56 px apart; for example, i = 3 covers x 518 to 566.
    auto* p = static_cast<MPicture*>(dlg.CreateArea(L"MPicture", 21 + i, CRect(350 + 56 * i, 80, 398 + 56 * i, 128), L""));
    p->SetImage(icons[i], 1);
  }
  auto* tab = static_cast<MPicture*>(dlg.CreateArea(L"MPicture", 25, CRect(350, 140, 410, 200), L""));
  tab->SetImage(L"icon\\tab_home.png", 4);
  tab->SetFrame(2);
  auto* gif = static_cast<CGifPicture*>(dlg.CreateControl(L"CGifPicture", 30, CRect(450, 150, 550, 250), L""));
  gif->SetImage(L"loading.gif", 1);
  // The same gif is shown twice; only the second gets SetRunState(0, 6), so the two can be
  // compared side by side.
  auto* still = static_cast<CGifPicture*>(dlg.CreateControl(L"CGifPicture", 31, CRect(570, 150, 670, 250), L""));
  still->SetImage(L"loading.gif", 1);
  still->SetRunState(0, 6);
}

// Build alone does not start the dialog's timer; this runs after the window is shown.
void Animate(MDialog& dlg) { dlg.SetMTimer(10); }

GallerySectionRegistrar g_registrar({L"Texts", CSize(700, 320), Build, Animate, 22});

}  // namespace
