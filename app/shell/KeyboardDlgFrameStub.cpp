// Placeholder for the main window frame until its own files land.
#include "app/shell/KeyboardDlg.h"

void KeyboardDlg::InitUI(CRect client) { UISize(client); }
void KeyboardDlg::UISize(CRect) {}
void KeyboardDlg::OnTabSelected(int) {}
void KeyboardDlg::RefreshTexts() {}
void KeyboardDlg::RefreshConnectionView() {}
void KeyboardDlg::SelectDevice(int) {}
void KeyboardDlg::ShowDeviceState(int, int, bool) {}
DeviceSelector* KeyboardDlg::FrameDeviceSelector() { return nullptr; }
FrameTexts* KeyboardDlg::FrameTextTargets() { return nullptr; }
