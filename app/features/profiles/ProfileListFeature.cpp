#include "app/features/profiles/ProfileListFeature.h"

#include "app/data/Localization.h"
#include "app/data/ProfileDatabase.h"
#include "app/features/NameRules.h"

namespace {

constexpr int kFullTitle = 65, kFullMessage = 295;
constexpr int kDeleteTitle = 291, kDeleteMessage = 290;
constexpr int kRenameTitle = 33, kBannedMessage = 621, kEmptyMessage = 330;
constexpr int kResetTitle = 166, kResetMessage = 165;
constexpr int kLastNumber = 1000;

std::wstring DefaultName(int n) { return GetText(kProfileWordTextId) + L" " + std::to_wstring(n); }

}  // namespace

void ProfileListFeature::KeyboardLoaded(const KeyboardSnapshot& keyboard, KeyboardProtocol&) {
  if (keyboard.Family() == DeviceFamily::First) context_.OnUi([this] { LoadList(); });
}

std::vector<ProfileItem> ProfileListFeature::Items() {
  std::vector<ProfileRow> rows;
  context_.Profiles().ListProfiles(rows);
  std::vector<ProfileItem> items;
  for (const ProfileRow& row : rows)
    items.push_back({LocalizeName(row.name, kProfileNamePrefixes, kProfileWordTextId), row.profile});
  return items;
}

void ProfileListFeature::MakeCurrent(int profile) {
  keys_.SetKeyProfile(profile);
  keys_.RefreshKeyPage(profile);
  context_.Queue(task::kUploadKeys, Busy::Dialog);
}

void ProfileListFeature::LoadList() {
  if (!view_) return;
  ProfileDatabase& db = context_.Profiles();
  std::vector<ProfileRow> rows;
  if (db.ListProfiles(rows) == 0) {
    // A new keyboard: three profiles, the first with the default assignments.
    const int first = db.AddProfile(DefaultName(1), L"");
    db.WriteDefaultConfig();
    db.AddProfile(DefaultName(2), L"");
    db.AddProfile(DefaultName(3), L"");
    if (first > 0) db.SetActiveProfile(first);
  }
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
  if (!context_.Profiles().DeleteProfile(selected)) return;
  // The entry before the deleted one (the next one when the first went)
  // becomes current and selected.
  size_t at = 0;
  while (at < shown.size() && shown[at].profile != selected) ++at;
  const size_t next = at > 0 ? at - 1 : 1;
  const int current = next < shown.size() ? shown[next].profile : 0;
  view_->SetProfiles(Items());
  view_->SelectProfile(current);
  MakeCurrent(current);
}

void ProfileListFeature::StartRename() {
  if (view_ && view_->SelectedProfile() != 0) view_->StartRename();
}

void ProfileListFeature::Renamed(const std::wstring& text) {
  if (!view_) return;
  const int selected = view_->SelectedProfile();
  if (selected == 0) return;
  auto restore = [&](int message) {
    view_->ShowMessage(kRenameTitle, message);
    std::wstring stored;
    context_.Profiles().GetProfileName(selected, stored);
    view_->SetProfileText(selected, LocalizeName(stored, kProfileNamePrefixes, kProfileWordTextId));
  };
  if (ContainsBannedWord(text))
    restore(kBannedMessage);
  else if (!text.empty())
    context_.Profiles().RenameProfile(selected, text);
  else
    restore(kEmptyMessage);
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
