// Sliders with the skin's track and thumb at the start, in the middle and at the end,
// a disabled one, and one drawn without images.
#include "Gallery.h"

#include <korinui/MSlider.h>

namespace {

void Build(MDialog& dlg, CRect) {
  const int values[] = {0, 5, 10, 3};
  for (int i = 0; i < 4; ++i) {
    int y = 20 + i * 40;
    auto* s = static_cast<MSlider*>(dlg.CreateControl(L"MSlider", 40 + static_cast<UINT>(i), CRect(20, y, 256, y + 27), L""));
    s->SetImage(L"img_slider_back.png", 1);
    s->SetThumbImage(L"img_thumb.png");
    s->SetProgress(values[i]);
    if (i == 3) s->SetEnabled(0);
  }
  auto* plain = static_cast<MSlider*>(dlg.CreateControl(L"MSlider", 44, CRect(20, 180, 256, 207), L""));
  plain->SetMaxProgress(100);
  plain->SetProgress(70);
}

GallerySectionRegistrar g_registrar({L"Slider", CSize(280, 225), Build, nullptr, 73});

}  // namespace
