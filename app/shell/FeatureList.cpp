/*
 * Builds every feature and page and hands them to a ProgramFeatures that owns them with the opener
 * and paster they use. Each feature gets the shared context plus references to the features it
 * relies on, and each page a reference to its feature. The features vector is filled in dependency
 * order: keys, profiles, follow, macros, lighting, music, commands, settings, update. The
 * destructor empties both vectors from the back before the services go, so a feature never
 * outlives what it holds.
 */
#include "app/shell/FeatureList.h"

#include "app/features/commandline/CommandLineFeature.h"
#include "app/features/keys/KeyAssignmentFeature.h"
#include "app/features/keys/KeyPage.h"
#include "app/features/lighting/LightingFeature.h"
#include "app/features/profiles/AppFollowFeature.h"
#include "app/features/profiles/ProfileListFeature.h"
#include "app/features/profiles/ProfileListPanel.h"
#include "app/features/lighting/LightingPage.h"
#include "app/features/macros/MacroFeature.h"
#include "app/features/macros/MacroPage.h"
#include "app/features/music/MusicLighting.h"
#include "app/features/settings/SettingsFeature.h"
#include "app/features/settings/SettingsPage.h"
#include "app/data/AppFolders.h"
#include "app/features/update/UpdateFeature.h"
#include "base/TextCodec.h"
#include "platform/DesktopOpener.h"
#include "platform/TextPaster.h"

namespace {

// The desktop services the key actions use live as long as the features.
struct ProgramFeatures final : FeatureSet {
  // The features go before the services they refer to, and in the reverse of
  // their making: a later one may hold an earlier one (music holds lighting).
  ~ProgramFeatures() override {
    while (!pages.empty()) pages.pop_back();
    while (!features.empty()) features.pop_back();
  }
  // Used by the key assignment and update features and by the links they keep.
  platform::GioDesktopOpener opener;
  // Used only by the key assignment feature.
  platform::X11TextPaster paster;
};

}  // namespace

// The returned set's commands pointer is non-owning; its object lives in features, so the pointer
// is valid exactly as long as the set.
std::unique_ptr<FeatureSet> MakeFeatureSet(FeatureContext& context) {
  auto set = std::make_unique<ProgramFeatures>();
  auto keys = std::make_unique<KeyAssignmentFeature>(context, set->opener, set->paster);
  set->pages.push_back(std::make_unique<KeyPage>(*keys));
  // The profile list and app follow features hold the key feature by reference, so keys must stay
  // alive while they do.
  auto profiles = std::make_unique<ProfileListFeature>(context, *keys);
  auto follow = std::make_unique<AppFollowFeature>(context, *keys, *profiles, AppFollowFeature::SessionWatch());
  set->pages.push_back(std::make_unique<ProfileListPanel>(*profiles, *follow, KeyPage::kKeyboard));
  auto macros = std::make_unique<MacroFeature>(context, *keys);
  set->pages.push_back(std::make_unique<MacroPage>(*macros));
  // The raw pointers are taken before the unique_ptrs are moved into features; the move empties
  // keys and profiles, but the objects keep their addresses, so these stay usable for the command
  // line feature.
  KeyAssignmentFeature* keysOf = keys.get();
  ProfileListFeature* profilesOf = profiles.get();
  set->features.push_back(std::move(keys));
  set->features.push_back(std::move(profiles));
  AppFollowFeature* followOf = follow.get();
  set->features.push_back(std::move(follow));  // after the profile list: its load comes first
  set->features.push_back(std::move(macros));
  auto lighting = std::make_unique<LightingFeature>(context);
  set->pages.push_back(std::make_unique<LightingPage>(*lighting));
  // Music lighting holds the lighting feature and is pushed after it, so it is destroyed first.
  auto music = std::make_unique<MusicLighting>(context, *lighting);
  auto commands = std::make_unique<CommandLineFeature>(context, *lighting, *keysOf, *profilesOf, *followOf);
  set->commands = commands.get();
  set->features.push_back(std::move(lighting));
  set->features.push_back(std::move(music));
  set->features.push_back(std::move(commands));
  // The temporary folder for downloads is the app data folder, converted to UTF-8, with "temp"
  // appended.
  auto update = std::make_unique<UpdateFeature>(context, set->opener, base::WideToUtf8(GetAppDataFolder()) + "temp");
  auto settings = std::make_unique<SettingsFeature>(context);
  // The settings page also reaches into the update and follow features, so all three must outlive
  // the page; pages are cleared first.
  set->pages.push_back(std::make_unique<SettingsPage>(*settings, *update, *followOf));
  set->features.push_back(std::move(settings));
  set->features.push_back(std::move(update));
  return set;
}
