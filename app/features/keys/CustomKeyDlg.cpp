/*
 * Builds and runs the custom key composer window. CreateFor makes a tool window of kWidth by
 * kHeight and centres it over the owner, and InitUI lays out its bands, texts and controls. The
 * choices combo box is filled from the feature's ComposerChoices for the dialog's kind, and items_
 * keeps that same list in the same order, so a combo index maps straight to a choice. A click on
 * OK hands the chosen item to ComposerAccept, which stores the assignment; the dialog closes only
 * when that returns true, while the close button cancels.
 */
#include "app/features/keys/CustomKeyDlg.h"

#include "app/data/Localization.h"
#include "korinui/CArea.h"
#include "korinui/MButton.h"
#include "korinui/MComboBox.h"
#include "korinui/MText.h"
#include "korinui/Notify.h"

namespace {

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr DWORD kBandColour = 0x373737;
constexpr int kBandAlpha = 255;
constexpr DWORD kStyle = 0x96000000;  // popup, visible, clip siblings, clip children

// Title text for the dialog's kind: text 206 for kind 3, and text 209 for any other kind.
int KindText(int kind) { return kind == 3 ? 206 : 209; }

}  // namespace

CustomKeyDlg::CustomKeyDlg(KeyAssignmentFeature& feature, int keyCode, int kind)
    : feature_(feature), keyCode_(keyCode), kind_(kind) {}

bool CustomKeyDlg::CreateFor(MWindow* owner) {
  if (!Create(owner ? owner->GetSafeHwnd() : nullptr, L"CustomKeyDlg", kStyle, WS_EX_TOOLWINDOW,
              CRect(0, 0, kWidth, kHeight)))
    return false;
  CenterWindow(owner);
  return true;
}

void CustomKeyDlg::InitUI(CRect client) {
  const int w = client.Width(), h = client.Height();
  // Each band gets a fully opaque dark backdrop; the title band covers the top 40 pixels and the
  // body the rest, so a 500 by 280 client gives a body of 0,40 to 500,280.
  auto band = [&](UINT id, CRect r) {
    if (auto* area = dynamic_cast<CArea*>(CreateArea(L"CArea", id, r, L""))) area->SetTransparent(1, kBandAlpha, kBandColour);
  };
  band(kTitleBand, CRect(0, 0, w, 40));
  band(kBody, CRect(0, 40, w, h));
  auto text = [&](UINT id, CRect r, const std::wstring& value, bool centred) {
    auto* t = dynamic_cast<MText*>(CreateArea(L"MText", id, r, value.c_str()));
    if (!t) return;
    t->SetTextColor(kWhite);
    if (centred) t->SetAlignment(1);
  };
  text(kTitle, CRect(20, 5, 300, 35), GetText(KindText(kind_)), false);
  if (auto* close = dynamic_cast<MButton*>(CreateControl(L"CImageButton", kClose, CRect(w - 40, 5, w - 10, 35), L""))) {
    close->SetImage(L"sysbtn_close.png", 4);
    close->SetTooltip(GetText(2).c_str());
  }
  text(kKeyName, CRect(0, 55, w, 85), KeyAssignmentFeature::KeyName(keyCode_), true);
  text(kKindLabel, CRect(60, 105, 190, 135), GetText(204), false);
  // The kind box holds only the dialog's own kind, with that kind as its item data, so it shows
  // the kind but offers no other.
  if (auto* kind = dynamic_cast<MComboBox*>(CreateControl(L"MComboBox", kKind, CRect(200, 105, 440, 135), L""))) {
    kind->SetImage(L"img_combobox.png", 4);
    kind->AddItem(GetText(KindText(kind_)).c_str(), kind_);
    kind->SetCurSel(0);
  }
  choices_ = dynamic_cast<MComboBox*>(CreateControl(L"MComboBox", kChoices, CRect(200, 150, 440, 180), L""));
  if (choices_) {
    choices_->SetImage(L"img_combobox.png", 4);
    items_ = feature_.ComposerChoices(kind_);
    for (const auto& item : items_) choices_->AddItem(item.text.c_str(), item.value);
    // Selecting the first item lets OK work without a pick; with no choices nothing is selected,
    // and OK then does nothing.
    if (!items_.empty()) choices_->SetCurSel(0);
  }
  // The other kinds' inputs exist but stay hidden for macros and shortcuts.
  CreateControl(L"MEdit", kEdit, CRect(200, 150, 440, 180), L"", 0);
  const wchar_t* modifiers[] = {L"Shift", L"Ctrl", L"Win", L"Alt"};
  // The modifier boxes are created hidden, 90 pixels apart: box i spans x 60+90i to 140+90i, so
  // Alt (i = 3) sits at 330 to 410, and their ids run from kShift to kAlt in the array's order.
  for (UINT i = 0; i < 4; ++i)
    if (auto* box = dynamic_cast<MControlFont*>(
            CreateControl(L"CCheckButton", kShift + i, CRect(60 + 90 * static_cast<int>(i), 190, 140 + 90 * static_cast<int>(i), 215), modifiers[i], 0)))
      box->SetImage(L"btn_checkbox.png", 8);
  if (auto* open = dynamic_cast<MButton*>(CreateControl(L"CImageButton", kOpenFile, CRect(445, 150, 475, 180), L"", 0))) {
    open->SetImage(L"btn_openfile.png", 4);
    open->SetTooltip(GetText(218).c_str());
  }
  if (auto* ok = dynamic_cast<MButton*>(CreateControl(L"MButton", kOk, CRect((w - 120) / 2, h - 56, (w + 120) / 2, h - 20), GetText(22).c_str()))) {
    ok->SetImage(L"btn_apply.png", 4);
    ok->SetTextColor(kWhite);
  }
}

LRESULT CustomKeyDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM) {
  // Only clicks are handled; both ids are tested, and any other id is ignored.
  if (code != korinui::kNotifyClick) return 0;
  if (id == kClose) DoCancel();
  if (id == kOk) OnOk();
  return 0;
}

void CustomKeyDlg::OnOk() {
  // An index of -1 (no combo box, or no selection) or one past the end of items_ leaves the dialog
  // open and stores nothing.
  const int index = choices_ ? choices_->GetCurSel() : -1;
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  // A macro without key records keeps the dialog open (the feature said why).
  if (feature_.ComposerAccept(kind_, items_[static_cast<size_t>(index)])) DoOK();
}
