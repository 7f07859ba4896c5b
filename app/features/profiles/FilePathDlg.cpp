/*
 * Shows a small dialog that asks for one file path. CreateFor creates the popup centred on its
 * owner, and InitUI lays out the title band, label, path field and the OK and Cancel buttons.
 * OnMessage turns clicks into DoOK or DoCancel, copying the field's text into path_ just before OK
 * so that Path() returns it afterwards.
 */
#include "app/features/profiles/FilePathDlg.h"

#include "app/data/Localization.h"
#include "korinui/CArea.h"
#include "korinui/MButton.h"
#include "korinui/MEdit.h"
#include "korinui/MText.h"
#include "korinui/Notify.h"

namespace {

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr DWORD kBandColour = 0x373737;
constexpr DWORD kStyle = 0x96000000;  // popup, visible, clip siblings, clip children
constexpr int kOkText = 22, kCancelText = 728, kCloseText = 2, kPathText = 727;

}  // namespace

FilePathDlg::FilePathDlg(int titleText, std::wstring path) : titleText_(titleText), path_(std::move(path)) {}

bool FilePathDlg::CreateFor(MWindow* owner) {
  // A null owner creates a window with no owner.
  if (!Create(owner ? owner->GetSafeHwnd() : nullptr, L"FilePathDlg", kStyle, WS_EX_TOOLWINDOW,
              CRect(0, 0, kWidth, kHeight)))
    return false;
  CenterWindow(owner);
  return true;
}

void FilePathDlg::InitUI(CRect client) {
  const int w = client.Width(), h = client.Height();
  // The title band covers the top 40 pixels and the body covers the rest; a creation that does not
  // yield a CArea is skipped.
  for (const auto& [id, r] : {std::pair{kTitleBand, CRect(0, 0, w, 40)}, std::pair{kBody, CRect(0, 40, w, h)}})
    if (auto* area = dynamic_cast<CArea*>(CreateArea(L"CArea", id, r, L""))) area->SetTransparent(1, 255, kBandColour);
  auto text = [&](UINT id, CRect r, const std::wstring& value) {
    if (auto* t = dynamic_cast<MText*>(CreateArea(L"MText", id, r, value.c_str()))) t->SetTextColor(kWhite);
  };
  text(kTitle, CRect(20, 5, 300, 35), GetText(titleText_));
  text(kLabel, CRect(30, 55, w - 30, 80), GetText(kPathText));
  if (auto* close = dynamic_cast<MButton*>(CreateControl(L"CImageButton", kClose, CRect(w - 40, 5, w - 10, 35), L""))) {
    close->SetImage(L"sysbtn_close.png", 4);
    close->SetTooltip(GetText(kCloseText).c_str());
  }
  // If creation fails, field_ stays null and OK keeps the prefilled path_.
  field_ = dynamic_cast<MEdit*>(CreateControl(L"MEdit", kPath, CRect(30, 85, w - 30, 115), path_.c_str()));
  if (field_) field_->SetImage(L"img_edit.png", 4);
  auto button = [&](UINT id, int left, int textId) {
    if (auto* b = dynamic_cast<MButton*>(CreateControl(L"MButton", id, CRect(left, h - 56, left + 120, h - 20),
                                                       GetText(textId).c_str()))) {
      b->SetImage(L"btn_apply.png", 4);
      b->SetTextColor(kWhite);
    }
  };
  // Example: with a client 500 wide, the buttons span 120 to 240 and 260 to 380, a 20-pixel gap
  // centred on 250.
  button(kOk, w / 2 - 130, kOkText);
  button(kCancel, w / 2 + 10, kCancelText);
}

LRESULT FilePathDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM) {
  // Only clicks are handled; every other notification returns 0 untouched.
  if (code != korinui::kNotifyClick) return 0;
  // Close and Cancel both cancel and leave path_ as it was prefilled.
  if (id == kClose || id == kCancel) DoCancel();
  if (id == kOk) {
    if (field_) {
      field_->HideEdit();  // a typed but unconfirmed path counts
      path_ = field_->GetTitle();
    }
    DoOK();
  }
  return 0;
}
