/*
 * Builds the lighting tab's controls and places them at fixed coordinates tied to the page's
 * bottom and right edges. It forwards each control notification to LightingFeature and carries out
 * the LightingView calls the feature makes. Build registers the page as the feature's view once
 * the controls exist, and the destructor clears it. Any control pointer may be null if creation
 * fails, and each use checks it first. Entering and leaving the tab drive the feature's tab-shown
 * state and the preview animation request.
 */
#include "app/features/lighting/LightingPage.h"

#include "app/data/Localization.h"
#include "app/features/PageControls.h"
#include "app/features/PageKeyboard.h"
#include "korinui/CArea.h"
#include "korinui/DListBox.h"
#include "korinui/KeyboardCtrl.h"
#include "korinui/MButton.h"
#include "korinui/MComboBox.h"
#include "korinui/MSlider.h"
#include "korinui/MTabLayout.h"
#include "korinui/MText.h"
#include "korinui/Notify.h"

namespace {

using pagecontrols::As;
using pagecontrols::Enable;
using pagecontrols::Place;
using pagecontrols::Show;

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr DWORD kPanelColour = 0x373737;  // COLORREF of the two background areas
constexpr int kPanelAlpha = 20;

// All labels use white text.
MText* Label(MTabLayout& page, UINT id, int text) { return pagecontrols::Label(page, id, text, kWhite); }

// This makes a slider with the page's track and thumb images. Maximum and progress are set at
// creation, so Slider(page, id, 4, 3) starts at 3 of 4.
MSlider* Slider(MTabLayout& page, UINT id, int max, int progress) {
  auto* slider = As<MSlider>(page.CreateControl(L"MSlider", id, CRect(), L""));
  // If the control cannot be made as an MSlider, null is returned; the page keeps that null, and
  // every use checks it.
  if (!slider) return nullptr;
  slider->SetImage(L"img_slider_back.png", 1);
  slider->SetThumbImage(L"img_thumb.png");
  slider->SetMaxProgress(max);
  slider->SetProgress(progress);
  return slider;
}

MComboBox* Combo(MTabLayout& page, UINT id) {
  auto* combo = As<MComboBox>(page.CreateControl(L"MComboBox", id, CRect(), L""));
  // Every combo box on the page uses the same image.
  if (combo) combo->SetImage(L"img_combobox.png", 4);
  return combo;
}

CArea* Panel(MTabLayout& page, UINT id) {
  auto* area = As<CArea>(page.CreateArea(L"CArea", id, CRect(), L""));
  // Panels are translucent areas behind the mode list and the settings.
  if (area) area->SetTransparent(1, kPanelAlpha, kPanelColour);
  return area;
}


}  // namespace

LightingPage::LightingPage(LightingFeature& feature) : feature_(feature) {}

// With no view left, the feature's page calls skip the view.
LightingPage::~LightingPage() { feature_.SetView(nullptr); }

void LightingPage::Build(MTabLayout& page, PageHost& host) {
  host_ = &host;
  listBack_ = Panel(page, kListBack);
  modes_ = As<DListBox>(page.CreateControl(L"DListBox", kModeList, CRect(), L""));
  if (modes_) modes_->SetImage(L"icon//icon_circle.png", 2);
  keyboard_ = As<KeyboardCtrl>(page.CreateControl(L"KeyboardCtrl", kKeyboard, CRect(), L""));
  if (keyboard_) {
    keyboard_->SetRunTimer(1);  // the window's animation ticks drive the preview
    keyboard_->SetKeyboardCtrlMode(kPreview);
  }
  settingsBack_ = Panel(page, kSettingsBack);
  brightnessLabel_ = Label(page, kBrightnessLabel, 82);
  // Brightness and speed start at 3 of 4 until KeyboardSelected applies the described maxima.
  brightness_ = Slider(page, kBrightness, 4, 3);
  speedLabel_ = Label(page, kSpeedLabel, 83);
  speed_ = Slider(page, kSpeed, 4, 3);
  slot_ = Combo(page, kSlot);
  // The slot texts need the combo box to exist first.
  FillSlotTexts();
  edit_ = As<MButton>(page.CreateControl(L"MButton", kEdit, CRect(), L""));
  if (edit_) {
    edit_->SetImage(L"btn_apply.png", 4);
    edit_->SetTextColor(kWhite);
    // The title follows editText_, the caption the feature set last.
    edit_->SetTitle(GetText(editText_).c_str());
  }
  musicKindLabel_ = Label(page, kMusicKindLabel, 100);
  musicKind_ = Combo(page, kMusicKind);
  if (musicKind_) {
    // Item data 1 and 2 become the music kind passed to the feature.
    musicKind_->AddItem(GetText(101).c_str(), 1);
    musicKind_->AddItem(GetText(102).c_str(), 2);
    musicKind_->SetCurSel(0);
  }
  sensitivityLabel_ = Label(page, kSensitivityLabel, 103);
  // Sensitivity runs from 0 to 200 and starts at 100. The feature divides by 50, so 100 gives 2.0.
  sensitivity_ = Slider(page, kSensitivity, 200, 100);
  intervalLabel_ = Label(page, kIntervalLabel, 104);
  interval_ = Combo(page, kInterval);
  if (interval_) {
    // Item data is the interval in milliseconds, so picking "66ms" passes 66.
    for (int ms : {33, 66, 99}) interval_->AddItem((std::to_wstring(ms) + L"ms").c_str(), ms);
    interval_->SetCurSel(0);
  }
  // User-light and music controls start hidden; ShowLightMode shows them according to the mode's
  // bits.
  ShowUserLightControls(false);
  ShowMusicControls(false);
  // The view is registered only after every control has been created, so the feature's view calls
  // find them in place.
  feature_.SetView(this);

  using korinui::kNotifyClick;
  // The list and the keyboard pass every notification code through, and the feature filters them
  // itself.
  host.OnControl(kModeList, [this](UINT code, WPARAM, LPARAM) -> LRESULT {
    feature_.OnLightModeSelected(code);
    return 0;
  });
  host.OnControl(kKeyboard, [this](UINT code, WPARAM, LPARAM key) -> LRESULT {
    // LPARAM carries the key code of the clicked key.
    feature_.OnUserLightKey(code, static_cast<int>(key));
    return 0;
  });
  host.OnControl(kBrightness, [this](UINT code, WPARAM, LPARAM) -> LRESULT {
    // Only kNotifyClick is forwarded, which the feature treats as the slider's release.
    if (code == kNotifyClick && brightness_) feature_.OnBrightnessChanged(brightness_->GetProgress());
    return 0;
  });
  host.OnControl(kSpeed, [this](UINT code, WPARAM, LPARAM) -> LRESULT {
    if (code == kNotifyClick && speed_) feature_.OnSpeedChanged(speed_->GetProgress());
    return 0;
  });
  host.OnControl(kSlot, [this](UINT code, WPARAM, LPARAM) -> LRESULT {
    // The slot is the selection index (0 to 2), not the item data (1 to 3).
    if (code == kNotifyClick && slot_) feature_.OnUserSlotChanged(slot_->GetCurSel());
    return 0;
  });
  host.OnControl(kEdit, [this](UINT code, WPARAM, LPARAM) -> LRESULT {
    if (code == kNotifyClick) feature_.OnUserLightEditButton();
    return 0;
  });
  host.OnControl(kMusicKind, [this](UINT code, WPARAM, LPARAM) -> LRESULT {
    // Music kind and interval pass the item data, not the index.
    if (code == kNotifyClick && musicKind_) feature_.SetMusicKind(static_cast<int>(musicKind_->GetCurData()));
    return 0;
  });
  host.OnControl(kSensitivity, [this](UINT code, WPARAM, LPARAM) -> LRESULT {
    if (code == kNotifyClick && sensitivity_) feature_.SetMusicSensitivity(sensitivity_->GetProgress());
    return 0;
  });
  host.OnControl(kInterval, [this](UINT code, WPARAM, LPARAM) -> LRESULT {
    if (code == kNotifyClick && interval_) feature_.SetMusicInterval(static_cast<int>(interval_->GetCurData()));
    return 0;
  });
}

void LightingPage::FillSlotTexts() {
  if (!slot_) return;
  // An empty box (the first fill) selects the first slot. A refill keeps the previous selection,
  // with -1 mapped to 0.
  const int selected = slot_->GetItemCount() ? slot_->GetCurSel() : 0;
  slot_->DelAllItems();
  // Each entry is text 86 followed by 1, 2 or 3, with item data 1 to 3.
  for (int i = 1; i <= 3; ++i) slot_->AddItem((GetText(86) + L" " + std::to_wstring(i)).c_str(), i);
  slot_->SetCurSel(selected < 0 ? 0 : selected);
}

void LightingPage::SelectUserSlot(int slot) {
  if (slot_) slot_->SetCurSel(slot);
}

void LightingPage::Layout(CRect client) {
  // Coordinates are fixed pixels, and only the bottom and right edges follow the client size. For
  // example, H = 600 puts the settings panel from y 350 to 599.
  const int W = client.right, H = client.bottom;
  Place(listBack_, CRect(60, 60, 260, H - 1));
  Place(modes_, CRect(60, 60, 260, H - 1));
  Place(settingsBack_, CRect(280, H - 250, W - 1, H - 1));
  Place(brightnessLabel_, CRect(620, H - 230, 780, H - 200));
  // The music controls overlap the brightness and speed controls in the same column; which ones
  // show follows the mode's attribute bits.
  Place(musicKindLabel_, CRect(620, H - 230, 780, H - 200));
  Place(brightness_, CRect(622, H - 200, 858, H - 150));
  Place(speedLabel_, CRect(620, H - 150, 780, H - 120));
  Place(speed_, CRect(622, H - 120, 858, H - 70));
  Place(slot_, CRect(350, H - 200, 588, H - 170));
  Place(edit_, CRect(350, H - 150, 588, H - 120));
  Place(musicKind_, CRect(622, H - 200, 858, H - 170));
  Place(sensitivityLabel_, CRect(620, H - 164, 780, H - 134));
  Place(sensitivity_, CRect(622, H - 134, 858, H - 84));
  Place(intervalLabel_, CRect(620, H - 84, 780, H - 54));
  Place(interval_, CRect(622, H - 54, 858, H - 24));
}

void LightingPage::KeyboardSelected(const KeyboardSnapshot& keyboard) {
  // The on-screen keyboard is rebuilt for the selected model.
  if (keyboard_) FillPageKeyboard(*keyboard_, PageKeyboardKind::Lighting, keyboard);
  // A described maximum of 0 or less keeps the slider's previous maximum.
  if (brightness_ && keyboard.features.brightness_max > 0) brightness_->SetMaxProgress(keyboard.features.brightness_max);
  if (speed_ && keyboard.features.speed_max > 0) speed_->SetMaxProgress(keyboard.features.speed_max);
}

void LightingPage::RefreshTexts() {
  // Null labels are skipped.
  auto retitle = [](MText* label, int text) {
    if (label) label->SetTitle(GetText(text).c_str());
  };
  retitle(brightnessLabel_, 82);
  retitle(speedLabel_, 83);
  retitle(musicKindLabel_, 100);
  retitle(sensitivityLabel_, 103);
  retitle(intervalLabel_, 104);
  // The button keeps whichever caption, edit or save, the feature set last.
  if (edit_) edit_->SetTitle(GetText(editText_).c_str());
  FillSlotTexts();
  if (musicKind_) {
    // Build fixes the item order: index 0 is text 101 and index 1 is text 102.
    musicKind_->SetItemText(0, GetText(101));
    musicKind_->SetItemText(1, GetText(102));
  }
  // The feature rebuilds the mode list in the new language and reselects current_.
  feature_.RefreshModeList();
}

void LightingPage::Enter() {
  shown_ = true;
  // Entering replays a mode-list selection, so the shown mode is refreshed and, unless it is a
  // music mode, sent.
  feature_.OnLightModeSelected(korinui::kNotifyClick);
  // The tab is marked shown only after the mode is shown, so the music flow is decided with the
  // new attributes.
  feature_.SetTabShown(true);
  UpdateAnimation();
}

void LightingPage::Leave() {
  shown_ = false;
  // An edit still in progress is closed before the tab goes, so the keyboard receives
  // UserLightEnd.
  feature_.EndUserLightEdit();
  feature_.SetTabShown(false);
  UpdateAnimation();
}

void LightingPage::UpdateAnimation() {
  if (!host_ || !keyboard_) return;
  // Example: in preview mode on the shown tab, 5 frames animate; 1 frame, another display mode or
  // a hidden tab stops the animation.
  const bool moving = shown_ && keyboard_->GetKeyboardCtrlMode() == KeyboardCtrl::kModePreview &&
                      keyboard_->GetFrameCount() > 1;
  host_->WantAnimation(*this, moving);
}

// ---- view ----

void LightingPage::SetModeList(const std::vector<LightModeItem>& items) {
  if (!modes_) return;
  // The list is refilled from scratch and left with no selection until SelectMode sets one.
  modes_->DeleteAllItems();
  for (const LightModeItem& item : items) modes_->AddString(item.text.c_str(), item.mode, -1);
  modes_->SetCurSel(-1);
}

void LightingPage::SelectMode(int mode) {
  if (!modes_) return;
  // Mode 0 clears the selection; otherwise the entry whose item data equals the mode is selected.
  const int index = mode ? modes_->FindItemData(mode) : -1;
  modes_->SetCurSel(index);
}

int LightingPage::SelectedMode() const {
  // The item data is the mode number; with no list the result is 0.
  return modes_ ? static_cast<int>(modes_->GetCurData()) : 0;
}

void LightingPage::SetPreviewMode(int displayMode) {
  if (keyboard_) keyboard_->SetKeyboardCtrlMode(displayMode);
  // The animation request is updated after each display-mode change.
  UpdateAnimation();
}

void LightingPage::SetPreviewFrames(const std::vector<unsigned char>& frames) {
  if (!keyboard_) return;
  // An empty frame list is passed as null with a count of 0.
  keyboard_->SetLightModeData(frames.empty() ? nullptr : frames.data(), static_cast<int>(frames.size()));
  UpdateAnimation();
}

void LightingPage::SetPreviewSpeed(int speed) {
  if (keyboard_) keyboard_->SetLightSpeed(speed);
}

void LightingPage::ShowBrightness(bool shown, int value) {
  Show(brightnessLabel_, shown);
  Show(brightness_, shown);
  // The value is set even while the slider is hidden.
  if (brightness_) brightness_->SetProgress(value);
}

void LightingPage::ShowSpeed(bool shown, int value) {
  Show(speedLabel_, shown);
  Show(speed_, shown);
  if (speed_) speed_->SetProgress(value);
}

void LightingPage::ShowUserLightControls(bool shown) {
  Show(slot_, shown);
  Show(edit_, shown);
}

void LightingPage::ShowMusicControls(bool shown) {
  // All six music controls, labels included, show or hide together.
  for (MControl* c : std::initializer_list<MControl*>{musicKindLabel_, musicKind_, sensitivityLabel_, sensitivity_,
                                                      intervalLabel_, interval_})
    Show(c, shown);
}

void LightingPage::SetEditCaption(int textId) {
  // The caption is remembered so RefreshTexts can retitle the button in a new language.
  editText_ = textId;
  if (edit_) edit_->SetTitle(GetText(textId).c_str());
}

void LightingPage::LockForEditing(bool editing) {
  // The speed slider is not part of this lock.
  Enable(modes_, !editing);
  Enable(brightness_, !editing);
  Enable(slot_, !editing);
}

void LightingPage::EnableKeyboard(bool enabled) { Enable(keyboard_, enabled); }

void LightingPage::EnableFrameSelect(bool enabled) {
  if (keyboard_) keyboard_->EnableFrameSelect(enabled ? 1 : 0);
}

void LightingPage::SetAllKeyColours(COLORREF colour) {
  // The feature passes 0 here to turn every key off.
  if (keyboard_) keyboard_->SetLightModeColor(0, colour);
}

void LightingPage::SetKeyColour(int keyCode, COLORREF colour) {
  if (keyboard_) keyboard_->SetKeyColor(static_cast<DWORD>(keyCode), colour);
}

COLORREF LightingPage::KeyColourOf(int keyCode) const {
  return keyboard_ ? keyboard_->GetKeyColor(static_cast<DWORD>(keyCode)) : 0;
}

std::vector<KeyColour> LightingPage::KeyColours() const {
  std::vector<KeyColour> keys;
  if (!keyboard_) return keys;
  // Each entry of the control's key list becomes a pair of key code and colour.
  for (const KEY_INFO& key : keyboard_->GetKeyItemsCopy())
    keys.push_back({static_cast<int>(key.keyValue), key.color});
  return keys;
}

MusicControls LightingPage::ReadMusicControls() const {
  MusicControls music;
  // A missing control leaves that MusicControls field at its default.
  if (musicKind_) music.kind = static_cast<int>(musicKind_->GetCurData());
  if (sensitivity_) music.sensitivity = sensitivity_->GetProgress();
  if (interval_) music.intervalMs = static_cast<int>(interval_->GetCurData());
  return music;
}
