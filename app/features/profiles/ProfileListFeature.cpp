#include "app/features/profiles/ProfileListFeature.h"

#include <filesystem>
#include <system_error>

#include "app/data/AppLinks.h"
#include "app/data/Localization.h"
#include "app/data/ProfileDatabase.h"
#include "app/data/ProfileExchange.h"
#include "app/features/NameRules.h"
#include "base/TextCodec.h"

namespace {

constexpr int kFullTitle = 65, kFullMessage = 295;
constexpr int kDeleteTitle = 291, kDeleteMessage = 290;
constexpr int kRenameTitle = 33, kBannedMessage = 621, kEmptyMessage = 330;
constexpr int kResetTitle = 166, kResetMessage = 165;
constexpr int kLastNumber = 1000;
constexpr int kExportTitle = 152, kNothingSelected = 158, kNotWritten = 726, kReplace = 742;
constexpr int kImportTitle = 26, kUnreadable = 720, kNotProfile = 721, kTooLarge = 722, kSkipped = 723,
              kNotSent = 724, kNotStored = 725;

// A language text with `value` in place of its first %d or %s.
std::wstring TextWith(int textId, const std::wstring& value) {
  std::wstring text = GetText(textId);
  for (const wchar_t* mark : {L"%d", L"%s"})
    if (const size_t at = text.find(mark); at != std::wstring::npos) return text.replace(at, 2, value);
  return text + L" " + value;
}

// A saved name typed without an extension gets ".xml", so the file can be
// found again by the import dialog's filter.
std::wstring WithXmlExtension(const std::wstring& path) {
  const size_t slash = path.find_last_of(L'/');
  const size_t dot = path.find_last_of(L'.');
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return path + L".xml";
  return path;
}

std::wstring DefaultName(int n) { return GetText(kProfileWordTextId) + L" " + std::to_wstring(n); }

}  // namespace

void ProfileListFeature::KeyboardLoaded(const KeyboardSnapshot& keyboard, KeyboardProtocol&) { FactoryRestored(keyboard); }

// The list is offered for the first family only.
void ProfileListFeature::FactoryRestored(const KeyboardSnapshot& keyboard) {
  if (keyboard.Family() == DeviceFamily::First) context_.OnUi([this] { LoadList(); });
}

std::vector<ProfileItem> ProfileListFeature::Items() {
  std::vector<ProfileRow> rows;
  context_.Profiles().ListProfiles(rows);
  std::vector<ProfileItem> items;
  for (const ProfileRow& row : rows) items.push_back({EntryText(row), row.profile});
  return items;
}

std::wstring ProfileListFeature::EntryText(const ProfileRow& row) const {
  std::wstring text = LocalizeName(row.name, kProfileNamePrefixes, kProfileWordTextId);
  const std::vector<std::wstring> apps = SplitAppLinks(row.app);
  if (apps.empty()) return text;
  text += L" [";
  for (size_t i = 0; i < apps.size(); ++i) text += (i ? L", " : L"") + apps[i];
  return text + L"]";
}

void ProfileListFeature::ShowCurrent(int profile) {
  if (view_) view_->SelectProfile(profile);
}

void ProfileListFeature::MakeCurrent(int profile) {
  keys_.SetKeyProfile(profile);
  keys_.RefreshKeyPage(profile);
  context_.Queue(task::kUploadKeys, Busy::Dialog);
}

void ProfileListFeature::SeedProfiles() {
  ProfileDatabase& db = context_.Profiles();
  std::vector<ProfileRow> rows;
  if (db.ListProfiles(rows) != 0) {
    // A database left without an active profile (an older version's delete)
    // would store and upload assignments under a profile nobody sees.
    const int active = db.GetActiveProfile();
    bool listed = false;
    for (const ProfileRow& row : rows) listed = listed || row.profile == active;
    if (!listed) db.SetActiveProfile(rows.front().profile);
    return;
  }
  const int first = db.AddProfile(DefaultName(1), L"");
  db.WriteDefaultConfig();
  db.AddProfile(DefaultName(2), L"");
  db.AddProfile(DefaultName(3), L"");
  if (first > 0) db.SetActiveProfile(first);
}

void ProfileListFeature::LoadList() {
  if (!view_) return;
  ProfileDatabase& db = context_.Profiles();
  SeedProfiles();
  view_->SetProfiles(Items());
  const int active = db.GetActiveProfile();
  view_->SelectProfile(active);
  keys_.SetFnLayer(0);
  keys_.SetKeyProfile(active);
  keys_.RefreshKeyPage(active);
}

void ProfileListFeature::RefreshNames() {
  if (!view_) return;
  const int selected = view_->SelectedProfile();
  view_->SetProfiles(Items());
  view_->SelectProfile(selected);
}

void ProfileListFeature::Add() {
  if (!view_) return;
  const std::vector<ProfileItem> shown = view_->Profiles();
  if (static_cast<int>(shown.size()) >= kMaxProfiles) {
    view_->ShowMessage(kFullTitle, kFullMessage);
    return;
  }
  int n = 1;
  for (; n <= kLastNumber; ++n) {
    const std::wstring name = DefaultName(n);
    bool taken = false;
    for (const ProfileItem& item : shown) taken = taken || item.text == name;
    if (!taken) break;
  }
  const int id = context_.Profiles().AddProfile(DefaultName(n), L"");
  if (id <= 0) return;
  view_->SetProfiles(Items());
  view_->SelectProfile(id);
  MakeCurrent(id);  // current, not marked active
}

void ProfileListFeature::Delete() {
  if (!view_) return;
  const std::vector<ProfileItem> shown = view_->Profiles();
  const int selected = view_->SelectedProfile();
  if (shown.size() <= 1 || selected == 0) return;
  if (!view_->Confirm(kDeleteTitle, kDeleteMessage)) return;
  if (!context_.Current().Selected()) return;
  ProfileDatabase& db = context_.Profiles();
  const bool wasActive = db.GetActiveProfile() == selected;
  if (!db.DeleteProfile(selected)) return;
  // The entry before the deleted one (the next one when the first went)
  // becomes current and selected.
  size_t at = 0;
  while (at < shown.size() && shown[at].profile != selected) ++at;
  const size_t next = at > 0 ? at - 1 : 1;
  const int current = next < shown.size() ? shown[next].profile : 0;
  // The active profile went: the one taking its place is active too, so a
  // restart comes back to it.
  if (wasActive && current != 0) db.SetActiveProfile(current);
  view_->SetProfiles(Items());
  view_->SelectProfile(current);
  MakeCurrent(current);
}

void ProfileListFeature::StartRename() {
  if (!view_) return;
  const int selected = view_->SelectedProfile();
  if (selected == 0) return;
  // The editor starts from the name alone, without the linked applications.
  std::wstring stored;
  context_.Profiles().GetProfileName(selected, stored);
  view_->SetProfileText(selected, LocalizeName(stored, kProfileNamePrefixes, kProfileWordTextId));
  view_->StartRename();
}

void ProfileListFeature::Renamed(const std::wstring& text) {
  if (!view_) return;
  const int selected = view_->SelectedProfile();
  if (selected == 0) return;
  // The entry shows the stored name again with its linked applications.
  auto show = [&] {
    std::vector<ProfileRow> rows;
    context_.Profiles().ListProfiles(rows);
    for (const ProfileRow& row : rows)
      if (row.profile == selected) view_->SetProfileText(selected, EntryText(row));
  };
  if (ContainsBannedWord(text))
    view_->ShowMessage(kRenameTitle, kBannedMessage);
  else if (!text.empty())
    context_.Profiles().RenameProfile(selected, text);
  else
    view_->ShowMessage(kRenameTitle, kEmptyMessage);
  show();
}

void ProfileListFeature::Reset() {
  if (!view_ || !view_->Confirm(kResetTitle, kResetMessage)) return;
  context_.Profiles().DeleteProfileKeys(keys_.KeyProfile());
  MakeCurrent(keys_.KeyProfile());
}

void ProfileListFeature::Selected() {
  if (!view_) return;
  const int selected = view_->SelectedProfile();
  if (selected == 0) {
    view_->EnableKeyboard(false);
    return;
  }
  // An upload still waiting: the click only moves the highlight.
  if (context_.TaskPending()) return;
  view_->EnableKeyboard(true);
  context_.Profiles().SetActiveProfile(selected);
  MakeCurrent(selected);
}

void ProfileListFeature::Export() {
  if (!view_) return;
  const int selected = view_->SelectedProfile();
  if (selected == 0) {
    view_->ShowMessage(kExportTitle, kNothingSelected);
    return;
  }
  std::wstring name;
  for (const ProfileItem& item : view_->Profiles())
    if (item.profile == selected) name = item.text;
  const std::optional<ChosenFile> chosen = view_->ChooseFile(true, name + L".xml");
  if (!chosen || chosen->path.empty()) return;
  // An existing file is replaced only when the user said so: our own path
  // dialog never asks, and the desktop's asked about the name before the
  // extension was added.
  const std::wstring path = WithXmlExtension(chosen->path);
  const bool asked = chosen->replaceAsked && path == chosen->path;
  std::error_code error;
  if (!asked && std::filesystem::exists(std::filesystem::path(base::WideToUtf8(path)), error) &&
      !view_->Confirm(kExportTitle, kReplace))
    return;
  // A file that could not be written is said, not passed over: the user
  // would otherwise look for a file that is not there.
  if (!ExportProfile(context_.Profiles(), selected, name, path))
    view_->ShowMessage(kExportTitle, kNotWritten);
}

void ProfileListFeature::Import() {
  if (!view_) return;
  const std::optional<ChosenFile> chosen = view_->ChooseFile(false, L"");
  if (!chosen || chosen->path.empty()) return;
  const std::wstring& path = chosen->path;
  ProfileImport result;
  // Nothing imported is said too: a silent no-op looks like a broken button.
  if (!ImportProfile(context_.Profiles(), path, result)) {
    view_->ShowMessage(kImportTitle, kUnreadable);
    return;
  }
  switch (result.failure) {
    case ProfileImport::Failure::None: break;
    case ProfileImport::Failure::Unreadable: view_->ShowMessage(kImportTitle, kUnreadable); return;
    case ProfileImport::Failure::TooLarge: view_->ShowMessage(kImportTitle, kTooLarge); return;
    case ProfileImport::Failure::NotProfile: view_->ShowMessage(kImportTitle, kNotProfile); return;
  }
  if (result.profile <= 0) {
    // No profile row: nothing to make current (profile 0 would show nothing).
    view_->ShowMessage(kImportTitle, kNotStored);
    return;
  }
  view_->SetProfiles(Items());
  view_->SelectProfile(result.profile);
  view_->EnableKeyboard(true);
  context_.Profiles().SetActiveProfile(result.profile);
  keys_.SetKeyProfile(result.profile);
  keys_.RefreshKeyPage(result.profile);
  if (const int skipped = result.skippedActions + result.skippedMacros; skipped > 0)
    view_->ShowMessageText(kImportTitle, TextWith(kSkipped, std::to_wstring(skipped)));
  if (!keys_.KeysNotSent().empty()) {
    std::wstring names;
    for (const int key : keys_.KeysNotSent()) names += (names.empty() ? L"" : L", ") + KeyAssignmentFeature::KeyName(key);
    view_->ShowMessageText(kImportTitle, TextWith(kNotSent, names));
  }
  context_.Queue(task::kUploadKeys, Busy::Dialog);
}
