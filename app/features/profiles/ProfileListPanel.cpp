/*
 * Builds the key tab's profile buttons and list, and implements the profile-list view over a
 * DListBox whose item data holds each entry's profile id. Build creates the controls and registers
 * the panel as the feature's view. It routes button clicks and list notifications to
 * ProfileListFeature or the link dialog. The destructor withdraws the view again. Every view
 * method checks for the host or list first, so calls made before Build do nothing or return empty
 * or 0.
 */
#include "app/features/profiles/ProfileListPanel.h"

#include "app/data/Localization.h"
#include "app/features/PageControls.h"
#include "app/features/profiles/LinkAppDlg.h"
#include "app/features/profiles/ProfileFileDialog.h"
#include "korinui/DListBox.h"
#include "korinui/MButton.h"
#include "korinui/MTabLayout.h"
#include "korinui/Notify.h"

namespace {

// The control id, the button image, and the language text id of its tooltip.
struct ButtonSpec {
  UINT id;
  const wchar_t* image;
  int tip;
};
// The array order is the buttons' left-to-right order and their index in buttons_, which holds
// seven entries.
constexpr ButtonSpec kButtons[] = {{ProfileListPanel::kAdd, L"imgbtn_add.png", 28},
                                   {ProfileListPanel::kDelete, L"imgbtn_del.png", 30},
                                   {ProfileListPanel::kRename, L"imgbtn_edit.png", 29},
                                   {ProfileListPanel::kReset, L"imgbtn_reset.png", 37},
                                   {ProfileListPanel::kImport, L"imgbtn_import.png", 26},
                                   {ProfileListPanel::kExport, L"imgbtn_export.png", 27},
                                   {ProfileListPanel::kLink, L"imgbtn_link.png", 745}};
constexpr int kButtonSize = 20, kButtonStep = 30;

}  // namespace

ProfileListPanel::ProfileListPanel(ProfileListFeature& feature, AppFollowFeature& follow, UINT keyboardId)
    : feature_(feature), follow_(follow), keyboardId_(keyboardId) {}

// Without this the feature would keep calling a panel that no longer exists.
ProfileListPanel::~ProfileListPanel() { feature_.SetView(nullptr); }

void ProfileListPanel::Build(MTabLayout& page, PageHost& host) {
  host_ = &host;
  page_ = &page;
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    // A control that is not an MButton leaves a null slot; later calls skip that slot.
    buttons_[i] = dynamic_cast<MButton*>(page.CreateControl(L"CImageButton", kButtons[i].id, CRect(), L""));
    if (buttons_[i]) buttons_[i]->SetImage(kButtons[i].image, 4);
  }
  SetTips();
  list_ = dynamic_cast<DListBox*>(page.CreateControl(L"DListBox", kList, CRect(), L""));
  if (list_) {
    list_->SetEditImage(L"img_edit.png", 4);
    list_->SetImage(L"icon//icon_circle.png", 2);
  }
  // The panel becomes the view only once the list exists, so the feature's first calls can fill
  // it.
  feature_.SetView(this);

  using korinui::kNotifyClick, korinui::kNotifyEditClosed;
  auto onClick = [&host](UINT id, std::function<void()> action) { pagecontrols::OnClick(host, id, std::move(action)); };
  onClick(kAdd, [this] { feature_.Add(); });
  onClick(kDelete, [this] { feature_.Delete(); });
  onClick(kRename, [this] { feature_.StartRename(); });
  onClick(kReset, [this] { feature_.Reset(); });
  onClick(kImport, [this] { feature_.Import(); });
  onClick(kExport, [this] { feature_.Export(); });
  onClick(kLink, [this] { OpenLinkDialog(); });
  // Entry texts include the linked applications, so any change in the links redraws the names.
  follow_.OnChanged([this] { feature_.RefreshNames(); });
  host.OnControl(kList, [this](UINT code, WPARAM, LPARAM index) -> LRESULT {
    if (code == kNotifyClick) feature_.Selected();
    // The list passes the edited entry's index in LPARAM, and its text, as typed, becomes the new
    // name.
    if (code == kNotifyEditClosed && list_) feature_.Renamed(list_->GetItemText(static_cast<int>(index)));
    return 0;
  });
}

void ProfileListPanel::OpenLinkDialog() {
  const int profile = SelectedProfile();
  // Nothing opens before Build has set the host, or when no entry is selected.
  if (!host_ || profile == 0) return;
  LinkAppDlg dialog(follow_, profile);
  if (dialog.CreateFor(host_->MainWindow())) dialog.ShowModal(SW_SHOW);
}

void ProfileListPanel::SetTips() {
  for (size_t i = 0; i < std::size(kButtons); ++i)
    if (buttons_[i]) buttons_[i]->SetTooltip(GetText(kButtons[i].tip).c_str());
}

void ProfileListPanel::Layout(CRect client) {
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    // Buttons sit 30 pixels apart from x 70, so the seventh (i 6) spans x 250 to 270 on row 65 to
    // 85.
    const int left = 70 + kButtonStep * static_cast<int>(i);
    if (buttons_[i]) buttons_[i]->SetRect(CRect(left, 65, left + kButtonSize, 65 + kButtonSize));
  }
  if (list_) list_->SetRect(CRect(60, 90, 260, client.bottom - 1));
}

void ProfileListPanel::RefreshTexts() {
  SetTips();
  feature_.RefreshNames();
}

void ProfileListPanel::SetProfiles(const std::vector<ProfileItem>& items) {
  if (!list_) return;
  list_->DeleteAllItems();
  for (const ProfileItem& item : items) list_->AddString(item.text.c_str(), item.profile, -1);
  // Refilling leaves nothing selected; callers select the entry they want afterwards.
  list_->SetCurSel(-1);
}

void ProfileListPanel::SelectProfile(int profile) {
  // Profile 0 clears the selection instead of searching for it.
  if (list_) list_->SetCurSel(profile ? list_->FindItemData(profile) : -1);
}

int ProfileListPanel::SelectedProfile() const {
  return list_ ? static_cast<int>(list_->GetCurData()) : 0;
}

std::vector<ProfileItem> ProfileListPanel::Profiles() const {
  std::vector<ProfileItem> items;
  if (!list_) return items;
  for (int i = 0; i < list_->GetItemCount(); ++i)
    items.push_back({list_->GetItemText(i), static_cast<int>(list_->GetItemData(i))});
  return items;
}

void ProfileListPanel::SetProfileText(int profile, const std::wstring& text) {
  if (!list_) return;
  const int index = list_->FindItemData(profile);
  // An id with no entry in the list changes nothing.
  if (index < 0) return;
  list_->ModifyItemString(index, text.c_str());
  list_->UpdateControl();
}

void ProfileListPanel::StartRename() {
  if (!list_) return;
  list_->ShowEdit();
}

void ProfileListPanel::EnableKeyboard(bool enabled) {
  // The keyboard is looked up by id on the page at each call, and nothing happens when it is not
  // there.
  if (MControl* keyboard = page_ ? page_->GetControl(keyboardId_) : nullptr) keyboard->SetEnabled(enabled ? 1 : 0);
}

void ProfileListPanel::ShowMessage(int titleText, int messageText) {
  if (host_) host_->ShowMessage(titleText, messageText);
}

void ProfileListPanel::ShowMessageText(int titleText, const std::wstring& message) {
  if (host_) host_->ShowMessageText(titleText, message);
}

std::optional<ChosenFile> ProfileListPanel::ChooseFile(bool save, const std::wstring& suggestedName) {
  if (!host_) return std::nullopt;
  return ChooseProfileFile(*host_, save, suggestedName);
}

bool ProfileListPanel::Confirm(int titleText, int messageText) {
  return host_ && host_->Confirm(titleText, messageText);
}
