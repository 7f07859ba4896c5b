// The main window's frame as the controller sees it: building, placing, tabs
// and texts. The frame's state and controls live in KeyboardFrame.
#include "app/device/DevicePresence.h"
#include "app/shell/AppRegistry.h"
#include "app/shell/KeyboardDlg.h"
#include "korinui/CDeviceCtrl.h"

namespace {
int StoredExitMode() { return ReadRegistryInt(L"exit_mode"); }
}  // namespace

void KeyboardDlg::InitUI(CRect client) {
  frame_.Create(*this, StoredExitMode());
  UISize(client);
}

void KeyboardDlg::UISize(CRect client) { frame_.Layout(client); }

void KeyboardDlg::OnTabSelected(int index) { frame_.OnTabSelected(index); }

void KeyboardDlg::RefreshTexts() {
  frame_.RefreshTexts(Presence() && Presence()->Connected(), StoredExitMode());
}

void KeyboardDlg::ShowDeviceState(int vid, int pid, bool present) {
  if (frame_.DeviceSelectorControl()) frame_.DeviceSelectorControl()->SetDeviceState(vid, pid, present ? 1 : 0);
}

DeviceSelector* KeyboardDlg::FrameDeviceSelector() { return frame_.Selector(); }

FrameTexts* KeyboardDlg::FrameTextTargets() { return frame_.Texts(); }
