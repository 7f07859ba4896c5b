/*
 * Makes the keyboard's current key profile the one linked to the application in front. Reload
 * rebuilds links_ from each profile's app column, widened with the window class and program of
 * matching desktop entries. UpdateWatch then starts or drops the active-application watch, as the
 * following setting and the keyboard family allow. Each watch report is posted to the
 * user-interface thread, where FocusChanged picks a target with TargetFor, and Follow makes it
 * current and queues at most one quiet upload. Link, Unlink and SetFollowing write the database or
 * the settings, then reload and notify the listeners.
 */
#include "app/features/profiles/AppFollowFeature.h"

#include <algorithm>

#include "app/data/AppLinks.h"
#include "app/data/ProfileDatabase.h"
#include "app/features/keys/KeyAssignmentFeature.h"
#include "app/features/profiles/ProfileListFeature.h"
#include "base/TextCodec.h"
#include "platform/DesktopEntries.h"

namespace {

// This program's own window in front changes nothing: the owner is looking
// at the profiles, not using the linked application.
bool IsOwnWindow(const platform::ActiveApp& app) {
  for (const std::string& name : app.names)
    if (SameAppName(base::Utf8ToWide(name), L"keystrel")) return true;
  return false;
}

}  // namespace

AppFollowFeature::WatchMaker AppFollowFeature::SessionWatch() {
  // The watch is built only when the returned function is called, from the session facts read at
  // that moment.
  return [] { return platform::MakeActiveAppWatch(platform::ChooseWatchKind(platform::ReadSessionFacts())); };
}

AppFollowFeature::AppFollowFeature(FeatureContext& context, KeyAssignmentFeature& keys, ProfileListFeature& profiles,
                                   WatchMaker makeWatch)
    : context_(context), keys_(keys), profiles_(profiles), makeWatch_(std::move(makeWatch)) {}

// Resetting in the body ends the watch before any member is destroyed; left to member order, it
// would be destroyed after links_ and changed_.
AppFollowFeature::~AppFollowFeature() { watch_.reset(); }

void AppFollowFeature::KeyboardLoaded(const KeyboardSnapshot& keyboard, KeyboardProtocol&) {
  if (keyboard.Family() != DeviceFamily::First) return;  // key profiles are the first family's
  // After the profile list's load (handed over before this): the keyboard
  // holds the profile current now.
  context_.OnUi([this] {
    // The profile now current in keys_ is recorded as the one on the keyboard, so Follow does not
    // upload it again; the links are read afterwards.
    keys_.SetProfileOnKeyboard(keys_.KeyProfile());
    Reload();
  });
}

void AppFollowFeature::FactoryRestored(const KeyboardSnapshot& keyboard) {
  if (keyboard.Family() != DeviceFamily::First) return;
  context_.OnUi([this] { Reload(); });
}

void AppFollowFeature::WindowClosing() {
  // Set before the reset, so a Reload still queued from a worker thread finds closing_ and starts
  // no new watch.
  closing_ = true;
  watch_.reset();
}

// Reads every profile row on each call; an unknown profile gives an empty list.
std::vector<std::wstring> AppFollowFeature::Links(int profile) const {
  std::vector<ProfileRow> rows;
  context_.Profiles().ListProfiles(rows);
  for (const ProfileRow& row : rows)
    if (row.profile == profile) return SplitAppLinks(row.app);
  return {};
}

bool AppFollowFeature::Link(int profile, const std::wstring& app) {
  // An app that joins to an empty column, such as an empty name, is refused before anything is
  // written.
  if (JoinAppLinks({app}).empty()) return false;
  std::vector<std::wstring> names = Links(profile);
  names.push_back(app);
  const std::wstring column = JoinAppLinks(names);
  // A failed write leaves the setting and links_ unchanged and notifies no listener.
  if (column.empty() || !context_.Profiles().SetProfileApp(profile, column)) return false;
  context_.Settings().SetFollowApps(true);
  Reload();
  Changed();
  return true;
}

bool AppFollowFeature::Unlink(int profile) {
  if (!context_.Profiles().SetProfileApp(profile, L"")) return false;
  Reload();
  Changed();
  return true;
}

bool AppFollowFeature::Following() const {
  // An explicit setting wins. Example: with nothing stored and one profile whose app column is not
  // empty, the result is true.
  if (const auto set = context_.Settings().FollowApps()) return *set;
  std::vector<ProfileRow> rows;
  context_.Profiles().ListProfiles(rows);
  return std::any_of(rows.begin(), rows.end(), [](const ProfileRow& r) { return !SplitAppLinks(r.app).empty(); });
}

bool AppFollowFeature::SetFollowing(bool on) {
  // The setting's result is returned, but the reload and the listeners run even when it was not
  // kept.
  const bool kept = context_.Settings().SetFollowApps(on);
  Reload();
  Changed();
  return kept;
}

void AppFollowFeature::Reload() {
  links_.clear();
  std::vector<ProfileRow> rows;
  context_.Profiles().ListProfiles(rows);
  std::vector<std::string> ids;
  for (const ProfileRow& row : rows) {
    ProfileLinks entry{row.profile, SplitAppLinks(row.app)};
    // Profiles without links are skipped, so every entry in links_ can be a target.
    if (entry.names.empty()) continue;
    for (const std::wstring& link : entry.names) ids.push_back(base::WideToUtf8(link));
    links_.push_back(std::move(entry));
  }
  // A desktop entry's window may only be known by its class or program.
  for (const platform::DesktopEntry& desktop : platform::FindDesktopEntries(ids))
    for (ProfileLinks& entry : links_) {
      // An entry gains a desktop entry's class and program only when one of its own links names
      // that entry's id; one desktop entry can widen several profiles.
      const std::wstring id = base::Utf8ToWide(desktop.id);
      if (std::none_of(entry.names.begin(), entry.names.end(), [&](const std::wstring& n) { return SameAppName(n, id); }))
        continue;
      for (const std::string& name : {desktop.wmClass, desktop.program})
        if (!name.empty()) entry.names.push_back(base::Utf8ToWide(name));
    }
  UpdateWatch();
}

void AppFollowFeature::UpdateWatch() {
  if (closing_) return;
  // Key profiles are the first family's: another keyboard has nothing to follow with.
  const bool follow = Following() && context_.Current().Family() == DeviceFamily::First;
  if (!follow) {
    // Dropping a running watch brings the active profile back; with no watch running, nothing
    // changes.
    if (watch_) {
      watch_.reset();
      Follow(context_.Profiles().GetActiveProfile());  // the active profile comes back
    }
    return;
  }
  // A running watch is kept, so a reload never restarts it.
  if (watch_) return;
  // A missing maker, or one that returns null, is treated as having no desktop session.
  watch_ = makeWatch_ ? makeWatch_() : nullptr;
  if (!watch_) {
    watchName_ = "none";
    watchProblem_ = "no desktop session to watch (neither an X display nor a Wayland compositor)";
    return;
  }
  watchName_ = watch_->Name();
  // Reports come on the watch's thread; they are handled here, in order.
  const bool started = watch_->Start([this](const platform::ActiveApp& app) {
    context_.OnUi([this, app] { FocusChanged(app); });
  });
  watchProblem_ = started ? "" : watch_->Problem();
  // A watch that failed to start is dropped, so the next UpdateWatch tries a new one.
  if (!started) watch_.reset();
}

int AppFollowFeature::TargetFor(const platform::ActiveApp& app) const {
  // The first profile in row order with any link that matches any of the window's names wins.
  for (const ProfileLinks& entry : links_)
    for (const std::wstring& link : entry.names)
      for (const std::string& name : app.names)
        if (SameAppName(link, base::Utf8ToWide(name))) return entry.profile;
  return context_.Profiles().GetActiveProfile();
}

void AppFollowFeature::FocusChanged(const platform::ActiveApp& app) {
  // Reports that arrive after the watch was dropped are ignored, as are this program's own
  // windows.
  if (!watch_ || IsOwnWindow(app)) return;
  Follow(TargetFor(app));
}

void AppFollowFeature::Follow(int profile) {
  // Zero or negative profiles, which can come back from GetActiveProfile, change nothing.
  if (profile <= 0 || context_.Current().Family() != DeviceFamily::First) return;
  // The pages are refreshed only when the current profile changes; the upload check below runs
  // either way.
  if (keys_.KeyProfile() != profile) {
    keys_.SetKeyProfile(profile);
    keys_.RefreshKeyPage(profile);
    profiles_.ShowCurrent(profile);
  }
  // A waiting upload sends the newest current profile when it runs.
  if (keys_.QuietUploadWaiting() || keys_.ProfileOnKeyboard() == profile) return;
  keys_.QueueQuietUpload();
}

std::vector<AppFollowFeature::Choice> AppFollowFeature::Choices() const {
  std::vector<Choice> choices;
  auto known = [&choices](const std::wstring& name) {
    return std::any_of(choices.begin(), choices.end(), [&](const Choice& c) { return SameAppName(c.name, name); });
  };
  // Before anything is followed a watch of its own is asked (none is started).
  std::unique_ptr<platform::ActiveAppWatch> look;
  const platform::ActiveAppWatch* source = watch_.get();
  // look owns the extra watch only until this call returns.
  if (!source && makeWatch_) source = (look = makeWatch_()).get();
  if (source)
    for (const platform::ActiveApp& app : source->Running()) {
      if (app.names.empty() || IsOwnWindow(app)) continue;
      // The class (X11) or app_id (Wayland) names an application best.
      const std::wstring name = base::Utf8ToWide(app.names.size() > 1 ? app.names[1] : app.names[0]);
      // Running applications are added first, so an installed entry with the same name is skipped.
      if (!known(name)) choices.push_back({name, name, true});
    }
  for (const platform::DesktopEntry& entry : platform::ListDesktopEntries()) {
    const std::wstring id = base::Utf8ToWide(entry.id);
    if (!known(id)) choices.push_back({id, base::Utf8ToWide(entry.name), false});
  }
  return choices;
}
