// The device selector with connected, current, hovered and unavailable rows.
#include "Gallery.h"

#include <korinui/CDeviceCtrl.h>
#include <korinui/MText.h>

namespace {

void Build(MDialog& dlg, CRect) {
  // Title above the selector; its box ends at y 48, where the selector's box begins.
  auto* state = static_cast<MText*>(dlg.CreateArea(L"MText", 52, CRect(20, 10, 370, 48), GalleryText(L"Keyboard connected", L"键盘已连接")));
  state->SetTextColor(0xFFC8C8C8);
  state->SetFont(nullptr, 20, FontStyleBold);
  state->SetAlignment(1);
  auto* ctrl = static_cast<CDeviceCtrl*>(dlg.CreateControl(L"CDeviceCtrl", 53, CRect(20, 48, 370, 268), L""));
  ctrl->SetTextColor(0xFFC95100);
  ctrl->SetFont(nullptr, 20, FontStyleBold);
  ctrl->SetImage(L"img_device_state.png", 4);
  ctrl->AddDevice(GalleryText(L"ORVA 100 Wired", L"ORVA 100 有线"), 0x1A2C, 0x0001, 10, false);
  ctrl->AddDevice(GalleryText(L"ORVA 100 Wireless", L"ORVA 100 无线"), 0x1A2C, 0x0002, 20, false);
  ctrl->AddDevice(GalleryText(L"ORVA 100 Pro (not available)", L"ORVA 100 Pro（不可用）"), 0x24AE, 0x4076, 200, true);
  // The wireless entry is given state 1 first, then the wired one, which the next line marks as
  // current.
  ctrl->SetDeviceState(0x1A2C, 0x0002, 1);
  ctrl->SetDeviceState(0x1A2C, 0x0001, 1);  // current
}

void Hover(MDialog& dlg) {
  // The pointer goes to (200, 48 + 43 + 20) = (200, 111), which is 63 px below the selector's top
  // edge; if id 53 is missing, nothing happens.
  if (MControl* ctrl = dlg.GetControl(53)) ctrl->OnMouseMove(0, CPoint(200, 48 + 43 + 20));
}

GallerySectionRegistrar g_registrar({L"DeviceSelector", CSize(390, 280), Build, Hover, 23});

}  // namespace
