/*
 * Implements the key tab's view over the toolkit's controls and routes their notifications to the
 * feature. Build creates the backdrop, the on-screen keyboard and the function picker with empty
 * rectangles, and registers the page as the feature's view. It also hooks clicks, right clicks and
 * the key menu's window message to SelectKey, OnPickerClicked and OnKeyMenuItem. Layout then
 * places the backdrop and the picker. Each view method first checks that its control or host
 * exists, so calls before Build, or after a failed creation, do nothing or return a neutral value.
 */
#include "app/features/keys/KeyPage.h"

#include "app/data/Localization.h"
#include "app/features/PageControls.h"
#include "app/features/PageKeyboard.h"
#include "app/features/keys/CustomKeyDlg.h"
#include "korinui/CArea.h"
#include "korinui/KeyFuncControl.h"
#include "korinui/KeyboardCtrl.h"
#include "korinui/MTabLayout.h"
#include "korinui/Notify.h"
#include "korinui/WindowSystem.h"

namespace {

constexpr ARGB kPickerText = 0xFFDCDCDC;
constexpr DWORD kPanelColour = 0x373737;
constexpr int kPanelAlpha = 20;

// The picker's icon items and the texts that name them (code 248 has no item).
constexpr struct {
  int code;
  int text;
} kIconNames[] = {{249, 252}, {242, 270}, {240, 271}, {232, 272}, {238, 230}, {236, 231},
                  {237, 232}, {239, 233}, {233, 235}, {234, 234}, {235, 236}, {241, 273},
                  {246, 274}, {245, 275}, {243, 276}, {244, 277}, {247, 279}, {248, 278}};

}  // namespace

KeyPage::KeyPage(KeyAssignmentFeature& feature) : feature_(feature) {}

// The view pointer is cleared so the feature stops calling into a destroyed page.
KeyPage::~KeyPage() { feature_.SetView(nullptr); }

void KeyPage::Build(MTabLayout& page, PageHost& host) {
  host_ = &host;
  listBack_ = dynamic_cast<CArea*>(page.CreateArea(L"CArea", kListBack, CRect(), L""));
  if (listBack_) listBack_->SetTransparent(1, kPanelAlpha, kPanelColour);
  keyboard_ = dynamic_cast<KeyboardCtrl*>(page.CreateControl(L"KeyboardCtrl", kKeyboard, CRect(), L""));
  if (keyboard_) {
    // Tips are enabled because SetKeyLabel shows key labels through SetTipKey.
    keyboard_->SetKeyboardCtrlMode(KeyboardCtrl::kModeSelect);
    keyboard_->EnableKBTips(true);
  }
  picker_ = dynamic_cast<KeyFuncControl*>(page.CreateControl(L"KeyFuncControl", kPicker, CRect(), L""));
  if (picker_) {
    picker_->SetTextColor(kPickerText);
    picker_->SetImage(L"icon//icon_menu.png", 1);
    picker_->SetFontWidth(10);
    // Item info is loaded before NamePickerIcons, which names the items by code.
    picker_->InitItemInfo();
    NamePickerIcons();
  }
  feature_.SetView(this);

  using korinui::kNotifyClick, korinui::kNotifyRightClickItem;
  host.OnControl(kKeyboard, [this](UINT code, WPARAM, LPARAM) -> LRESULT {
    if (code == kNotifyClick || code == kNotifyRightClickItem) feature_.SelectKey(code);
    return 0;
  });
  host.OnControl(kPicker, [this](UINT code, WPARAM, LPARAM) -> LRESULT {
    if (code == kNotifyClick) feature_.OnPickerClicked();
    return 0;
  });
  // The menu item id arrives as lParam, matching the items OpenKeyMenu offers.
  host.OnWindowMessage(kKeyMenuMessage, [this](WPARAM, LPARAM item) { feature_.OnKeyMenuItem(static_cast<int>(item)); });
}

void KeyPage::NamePickerIcons() {
  if (!picker_) return;
  for (const auto& icon : kIconNames) picker_->SetItemDesc(icon.code, GetText(icon.text));
}

void KeyPage::Layout(CRect client) {
  // Right and bottom serve as width and height. For example, a 900 by 600 client puts the backdrop
  // at 60,90 to 260,599 and the picker at 280,350 to 899,599.
  const int W = client.right, H = client.bottom;
  if (listBack_) listBack_->SetRect(CRect(60, 90, 260, H - 1));
  if (picker_) picker_->SetRect(CRect(280, H - 250, W - 1, H - 1));
}

void KeyPage::KeyboardSelected(const KeyboardSnapshot& keyboard) {
  if (keyboard_) FillPageKeyboard(*keyboard_, PageKeyboardKind::Keys, keyboard);
}

void KeyPage::RefreshTexts() {
  NamePickerIcons();
  // Labels come from GetText, so after a text change the picker names and the current profile's
  // key labels are rebuilt.
  feature_.RefreshKeyPage(feature_.KeyProfile());
}

// ---- view ----

void KeyPage::ClearMarks() {
  if (picker_) picker_->SetItemCheckByItemData(0, 0, 0);
  if (!keyboard_) return;
  keyboard_->ResetAllItemCheck(0);
  keyboard_->ResetTipKey();
}

void KeyPage::MarkKey(int keyCode, bool marked) {
  if (keyboard_) keyboard_->SetKeyCheck(static_cast<DWORD>(keyCode), marked ? 1 : 0);
}

void KeyPage::SetKeyLabel(int keyCode, const std::wstring& label, const std::wstring& description) {
  if (keyboard_) keyboard_->SetTipKey(static_cast<DWORD>(keyCode), label, description);
}

void KeyPage::ClearKeySelection() {
  if (keyboard_) keyboard_->SetSelectItem(-1);
}

void KeyPage::RedrawKeyboard() {
  if (keyboard_) keyboard_->UpdateControl();
}

// Without a keyboard this returns 0, the same value as before any click.
int KeyPage::SelectedKeyValue() const { return keyboard_ ? static_cast<int>(keyboard_->GetCurrentKeyValue()) : 0; }

void KeyPage::MarkPickerItem(int code, int value2, int value3) {
  if (picker_) picker_->SetItemCheckByItemData(code, value2, value3);
}

std::optional<PickerItem> KeyPage::PickerChoice() const {
  if (!picker_) return std::nullopt;
  // The first value GetCurItemData gives is discarded. A failed read yields no choice, so
  // OnPickerClicked does nothing.
  int unused = 0;
  PickerItem item;
  CString name;
  if (!picker_->GetCurItemData(unused, item.code, item.value2, item.value3, name)) return std::nullopt;
  item.name = name;
  return item;
}

void KeyPage::ShowMessage(int titleText, int messageText) {
  if (host_) host_->ShowMessage(titleText, messageText);
}

void KeyPage::OpenKeyMenu() {
  if (!host_) return;
  // Each entry pairs a menu text id with the item id that comes back through kKeyMenuMessage.
  pagecontrols::OpenMenuAtPointer(host_->Window(), kKeyMenuMessage,
                                  {{201, KeyAssignmentFeature::kMenuDefault},
                                   {206, KeyAssignmentFeature::kMenuMacro},
                                   {209, KeyAssignmentFeature::kMenuShortcut}});
}

bool KeyPage::OpenComposer(int kind) {
  if (!host_) return false;
  // The dialog lives on this stack frame for its modal loop. Only an OK close (ShowModal returning
  // IDOK) counts as success, and a failed creation reports false.
  CustomKeyDlg composer(feature_, feature_.SelectedKey(), kind);
  if (!composer.CreateFor(host_->MainWindow())) return false;
  return composer.ShowModal(SW_SHOW) == IDOK;
}
