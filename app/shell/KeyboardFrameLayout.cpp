// Where the frame's controls go for a client size.
#include "app/shell/KeyboardFrame.h"

#include "korinui/MControl.h"

std::vector<FramePlace> FrameLayout(CRect client) {
  using namespace frame_id;
  // The client area starts at (0, 0): its right and bottom are its size.
  const int w = client.right;
  const int h = client.bottom;
  const int half = (client.right - client.left) / 2;
  const int col = ((client.right - client.left) - 350) / 2;
  std::vector<FramePlace> places = {
      {kBackground, client},
      {kLineLeft, CRect(0, 0, 1, h)},
      {kLineRight, CRect(w - 1, 0, w, h)},
      {kLineTop, CRect(0, 0, w, 1)},
      {kLineBottom, CRect(0, h - 1, w, h)},
      {kHeaderLeft, CRect(1, 1, 260, 50)},
      {kHeaderRight, CRect(280, 1, w - 1, 50)},
      {kCaption, CRect(half - 150, 10, half + 150, 40)},
      {kPageTitle, CRect(60, 10, 240, 40)},
      {kPageIcon, CRect(290, 1, 338, 49)},
      {kClose, CRect(w - 60, 10, w - 30, 40)},
      {kMinimize, CRect(w - 110, 10, w - 80, 40)},
      {kWebsite, CRect(w - 160, 10, w - 130, 40)},
      {kDeviceState, CRect(col, 280, col + 350, 318)},
      {kDeviceSelector, CRect(col, 318, col + 350, 538)},
      // Over the selector, which lists nothing while no keyboard can be used.
      {kDeviceProblem, CRect(col - 185, 330, col + 535, 440)},
      {kVersion, CRect(10, h - 40, 170, h - 5)},
      {kCopyright, CRect(half - 350, h - 40, half + 350, h - 5)},
      {kTabStrip, CRect(1, 60, 61, h - 10)},
  };
  for (UINT page : {kDevicePage, kKeyPage, kLightingPage, kMacroPage, kSettingsPage})
    places.push_back({page, CRect(60, 60, w - 1, h - 1)});
  return places;
}

void KeyboardFrame::Layout(CRect client) {
  // The toolkit sizes the window before InitUI has built anything.
  if (!closeButton) return;
  for (const FramePlace& place : FrameLayout(client))
    if (MControl* control = Control(place.id)) control->SetRect(place.rect);
  for (const auto& [tab, steps] : steps_)
    if (steps.layout) steps.layout(client);
}
