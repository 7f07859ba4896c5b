/*
 * Builds the settings tab's controls, places them at fixed positions and turns their notifications
 * into calls on the settings, update and follow-apps features. In return it is the view of the
 * settings and update features, setting the language choice, the autostart box and the update
 * buttons' marks. Build must run first: it stores the page and host that SetTexts, Layout,
 * ShowMessage and Confirm rely on, and until then those calls do nothing. Build also registers the
 * page with both features, and the destructor takes it back. A control that could not be created
 * leaves its pointer null, and the view calls for it then do nothing.
 */
#include "app/features/settings/SettingsPage.h"

#include "app/features/PageControls.h"
#include "app/features/PageKeyboard.h"
#include "korinui/CArea.h"
#include "korinui/CCheckButton.h"
#include "korinui/KeyboardCtrl.h"
#include "korinui/MComboBox.h"
#include "korinui/UpgradeButton.h"

namespace {

using pagecontrols::As;
using pagecontrols::Place;

constexpr ARGB kWhite = 0xFFFFFFFF;
// Text ids resolved through GetText; SetTexts pairs each one with the control whose title it
// becomes.
constexpr int kLanguageText = 150, kAutostartText = 151, kRestoreText = 153, kSoftwareText = 156,
              kFirmwareText = 157, kFollowAppsText = 744;

}  // namespace

// UpdateFeature's queued marks check its view pointer only when they run on the user-interface
// thread, so clearing it here drops marks that arrive after the page is gone.
SettingsPage::~SettingsPage() {
  feature_.SetView(nullptr);
  update_.SetView(nullptr);
}

// Every control is created with an empty rectangle and gets its place from Layout. Titles and
// views are set up only after all controls exist, so whatever ShowSettings pushes to the view
// already finds them.
void SettingsPage::Build(MTabLayout& page, PageHost& host) {
  host_ = &host;
  page_ = &page;
  if (auto* back = As<CArea>(page.CreateArea(L"CArea", kBack, CRect(), L"")))
    back->SetTransparent(20, 20, 0x373737);
  pagecontrols::Label(page, kLanguageLabel, kLanguageText, kWhite);
  language_ = As<MComboBox>(page.CreateControl(L"MComboBox", kLanguage, CRect(), L""));
  if (language_) {
    language_->SetImage(L"img_combobox.png", 4);
    // The item data is what LanguageChosen receives through GetCurData and what SelectLanguage
    // looks up with SelectData; the values match the two DefaultInterfaceLanguage can return.
    language_->AddItem(L"Chinese(\u7B80\u4F53\u4E2D\u6587)", 2052);
    language_->AddItem(L"English", 1033);
  }
  autostart_ = As<CCheckButton>(page.CreateControl(L"CCheckButton", kAutostart, CRect(), L""));
  if (autostart_) {
    autostart_->SetImage(L"btn_checkbox.png", 8);
    autostart_->SetTextColor(kWhite);
  }
  followApps_ = As<CCheckButton>(page.CreateControl(L"CCheckButton", kFollowApps, CRect(), L""));
  if (followApps_) {
    followApps_->SetImage(L"btn_checkbox.png", 8);
    followApps_->SetTextColor(kWhite);
  }
  if (auto* restore = As<MButton>(page.CreateControl(L"MButton", kRestore, CRect(), L""))) {
    restore->SetImage(L"btn_apply.png", 4);
    restore->SetTextColor(kWhite);
  }
  software_ = As<UpgradeButton>(page.CreateControl(L"UpgradeButton", kSoftwareUpdate, CRect(), L""));
  firmware_ = As<UpgradeButton>(page.CreateControl(L"UpgradeButton", kFirmwareUpdate, CRect(), L""));
  // Either update button may be missing; the loop styles only the ones that were created.
  for (UpgradeButton* button : {software_, firmware_}) {
    if (!button) continue;
    button->SetImage(L"btn_apply.png", 4);
    button->SetTextColor(kWhite);
  }
  keyboard_ = As<KeyboardCtrl>(page.CreateControl(L"KeyboardCtrl", kKeyboard, CRect(), L""));
  if (keyboard_) keyboard_->SetKeyboardCtrlMode(KeyboardCtrl::kModePreview);
  SetTexts();
  feature_.SetView(this);
  update_.SetView(this);
  // Runs after both SetView calls, so what the settings feature shows at once reaches this page.
  feature_.ShowSettings();
  // Keeps the box in step when the follow state changes other than by a click here.
  follow_.OnChanged([this] {
    if (followApps_) followApps_->SetCheck(follow_.Following() ? 1 : 0);
  });

  // Each handler acts only on click notifications and always returns 0; the language handler
  // passes the chosen item's data, for example 1033 for the second item.
  host.OnControl(kLanguage, [this](UINT code, WPARAM, LPARAM) -> LRESULT {
    if (code == korinui::kNotifyClick && language_) feature_.LanguageChosen(static_cast<int>(language_->GetCurData()));
    return 0;
  });
  host.OnControl(kAutostart, [this](UINT code, WPARAM, LPARAM) -> LRESULT {
    if (code == korinui::kNotifyClick && autostart_) feature_.AutostartToggled(autostart_->GetCheck() != 0);
    return 0;
  });
  host.OnControl(kFollowApps, [this](UINT code, WPARAM, LPARAM) -> LRESULT {
    // The feature gets the box's check state as it reads at the click notification.
    if (code == korinui::kNotifyClick && followApps_) follow_.SetFollowing(followApps_->GetCheck() != 0);
    return 0;
  });
  pagecontrols::OnClick(host, kRestore, [this] { feature_.RestoreFactorySettings(); });
  pagecontrols::OnClick(host, kSoftwareUpdate, [this] { feature_.SoftwareUpdateButton(); });
  pagecontrols::OnClick(host, kFirmwareUpdate, [this] { feature_.FirmwareUpdateButton(); });
}

// RefreshTexts calls this again, so the titles are looked up anew each time. Ids whose control is
// missing or is not an MControlFont are skipped.
void SettingsPage::SetTexts() {
  if (!page_) return;
  const std::pair<UINT, int> texts[] = {{kLanguageLabel, kLanguageText}, {kAutostart, kAutostartText},
                                        {kFollowApps, kFollowAppsText},
                                        {kRestore, kRestoreText},        {kSoftwareUpdate, kSoftwareText},
                                        {kFirmwareUpdate, kFirmwareText}};
  for (const auto& [id, text] : texts)
    if (auto* control = As<MControlFont>(page_->GetControl(id))) control->SetTitle(GetText(text).c_str());
}

// Only the background depends on the client height. The buttons step down by 55: restore at 360 to
// 396, software update at 415 to 451, firmware update at 470 to 506. The keyboard control is not
// placed here.
void SettingsPage::Layout(CRect client) {
  if (!page_) return;
  const int H = client.Height();
  Place(page_->GetControl(kBack), CRect(60, 60, 320, H - 1));
  Place(page_->GetControl(kLanguageLabel), CRect(80, 120, 180, 150));
  Place(language_, CRect(80, 150, 300, 188));
  Place(autostart_, CRect(80, 200, 300, 238));
  Place(followApps_, CRect(80, 245, 310, 283));
  CRect button(80, 360, 300, 396);
  Place(page_->GetControl(kRestore), button);
  for (UpgradeButton* update : {software_, firmware_}) {
    button.OffsetRect(0, 55);
    Place(update, button);
  }
}

// The follow box is set again here because the follow state may differ for the newly selected
// keyboard.
void SettingsPage::KeyboardSelected(const KeyboardSnapshot& keyboard) {
  if (keyboard_) FillPageKeyboard(*keyboard_, PageKeyboardKind::Settings, keyboard);
  if (followApps_) followApps_->SetCheck(follow_.Following() ? 1 : 0);
}

void SettingsPage::RefreshTexts() { SetTexts(); }

void SettingsPage::SelectLanguage(int id) {
  if (language_) language_->SelectData(id);
}

void SettingsPage::SetAutostartCheck(bool on) {
  if (autostart_) autostart_->SetCheck(on ? 1 : 0);
}

// A missing button reads as 0, which SettingsView treats as no update found.
int SettingsPage::SoftwareUpdateStatus() const { return software_ ? software_->GetUpgradeStatus() : 0; }

int SettingsPage::FirmwareUpdateStatus() const { return firmware_ ? firmware_->GetUpgradeStatus() : 0; }

void SettingsPage::ShowMessage(int titleText, int messageText) {
  if (host_) host_->ShowMessage(titleText, messageText);
}

// Without a host this answers false, as if the user did not confirm.
bool SettingsPage::Confirm(int titleText, int messageText) { return host_ && host_->Confirm(titleText, messageText); }

void SettingsPage::SetSoftwareUpdate(int status) {
  if (software_) software_->SetUpgradeStatus(status);
}

void SettingsPage::SetFirmwareUpdate(int status) {
  if (firmware_) firmware_->SetUpgradeStatus(status);
}
