/*
 * Shows the close-behaviour prompt and records the choice. InitUI builds the title, close button,
 * two radio buttons in one group and an Apply button. It preselects a radio from the stored
 * "exit_mode" value through Select. OnMessage keeps selected_ in step with clicks and keyboard
 * checks on the radios. Apply writes selected_ back as "1" or "2" before DoOK, while the close
 * button cancels and writes nothing.
 */
#include "app/shell/CloseWindowTipDlg.h"

#include "app/data/Localization.h"
#include "app/shell/AppRegistry.h"
#include "app/shell/KeyboardDef.h"
#include "korinui/CRadioButton.h"
#include "korinui/Notify.h"
#include "korinui/MText.h"

namespace {
constexpr const wchar_t* kGroup = L"exit_mode";
constexpr ARGB kTitleColor = 0xFFFFFFFF;
constexpr ARGB kTextColor = 0xFFC8C8C8;
}  // namespace

bool CloseWindowTipDlg::CreateFor(MWindow* owner) {
  HWND h = Create(owner ? owner->GetSafeHwnd() : nullptr, L"CloseWindowTipDlg", WS_POPUP,
                  WS_EX_TOOLWINDOW | WS_EX_TOPMOST, CRect(0, 0, kWidth, kHeight));
  if (!h) return false;
  CenterWindow();
  return true;
}

void CloseWindowTipDlg::InitUI(CRect client) {
  LoadBKImage(L"bk_prompt.png");
  SetBackMode(BACK_MODE_FRAME, 30);
  EnableWndDrag(1);
  const int w = client.Width();

  if (auto* title = static_cast<MControlFont*>(CreateArea(L"MText", kIdTitle, CRect(20, 10, w - 50, 40),
                                                          GetText(11).c_str()))) {
    title->SetTextColor(kTitleColor);
    title->SetFontWidth(18);
  }
  if (auto* close = static_cast<MControlFont*>(
          CreateControl(L"CImageButton", kIdClose, CRect(w - 40, 10, w - 10, 40), L"")))
    close->SetImage(L"sysbtn_close.png", 4);

  // Returns null when the control cannot be made. The member pointers may then stay null, and
  // Select tolerates that.
  auto makeRadio = [&](UINT id, int top, int text) {
    auto* radio = static_cast<CRadioButton*>(CreateControl(L"CRadioButton", id, CRect(60, top, w - 40, top + 28),
                                                           GetText(text).c_str()));
    if (!radio) return radio;
    radio->SetImage(L"btn_radiobox.png", 8);
    radio->SetTextColor(kTextColor);
    radio->SetGroupName(kGroup);
    return radio;
  };
  // The pointers are kept so that Select can check the right radio after creation; both are
  // created before Select runs.
  radioHide_ = makeRadio(kIdRadioHide, 62, 171);
  radioExit_ = makeRadio(kIdRadioExit, 98, 170);
  // Only the stored quit mode preselects Exit; a missing or any other value falls back to Hide.
  Select(ReadRegistryInt(L"exit_mode") == KeyboardDef::kExitModeQuit ? kIdRadioExit : kIdRadioHide);

  // The Apply button is 120 pixels wide, centred, and its bottom sits 16 pixels above the client's
  // bottom.
  if (auto* apply = static_cast<MControlFont*>(CreateControl(
          L"MButton", kIdApply, CRect((w - 120) / 2, client.Height() - 52, (w + 120) / 2, client.Height() - 16),
          GetText(22).c_str()))) {
    apply->SetImage(L"btn_apply.png", 4);
    apply->SetTextColor(kTitleColor);
  }
}

void CloseWindowTipDlg::Select(UINT id) {
  selected_ = id;
  CRadioButton* radio = id == kIdRadioExit ? radioExit_ : radioHide_;
  if (radio) radio->SetCheck(1);  // unchecks the other one of the group
}

LRESULT CloseWindowTipDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM) {
  using korinui::kNotifyClick, korinui::kNotifyCheckByKey;
  // Keyboard checks count as well as clicks, so selected_ matches what the group shows whichever
  // way the user changed it.
  if ((id == kIdRadioHide || id == kIdRadioExit) && (code == kNotifyClick || code == kNotifyCheckByKey)) {
    selected_ = id;
  } else if (id == kIdApply && code == kNotifyClick) {
    // Any selection other than Hide is stored as "2". Only Apply writes, and it does so before the
    // dialog ends.
    WriteRegistryString(L"exit_mode", selected_ == kIdRadioHide ? L"1" : L"2");
    DoOK();
  } else if (id == kIdClose && code == kNotifyClick) {
    DoCancel();
  }
  return 0;
}
