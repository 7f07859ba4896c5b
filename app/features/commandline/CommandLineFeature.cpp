/*
 * Runs the command line's keyboard actions on the worker by reusing the other features' stores and
 * sends. Run turns away a missing keyboard and dispatches by kind. Each profile action checks the
 * keyboard family, seeds the database before reading it, changes rows through ProfileDatabase, and
 * sends through the lighting or key feature with the worker's protocol. It then posts a reload of
 * the matching page to the user-interface thread with OnUi. Failures come back as CommandResult
 * with status kFailed or kUsage and a one-line message.
 */
#include "app/features/commandline/CommandLineFeature.h"

#include <algorithm>

#include "app/data/AppLinks.h"
#include "app/data/Localization.h"
#include "app/data/ProfileDatabase.h"
#include "app/data/ProfileExchange.h"
#include "app/features/FeatureTasks.h"
#include "app/features/NameRules.h"
#include "app/features/keys/KeyAssignmentFeature.h"
#include "app/features/lighting/LightModeSeed.h"
#include "app/features/lighting/LightingFeature.h"
#include "app/features/profiles/AppFollowFeature.h"
#include "app/features/profiles/ProfileListFeature.h"
#include "base/TextCodec.h"

namespace {

// Output lines are UTF-8, so profile names and application links are converted before they go into
// `out`.
std::string Text(const std::wstring& text) { return base::WideToUtf8(text); }

// Status kFailed (1); CommandResult::Failed adds the trailing newline.
CommandResult Failed(const std::string& message) { return CommandResult::Failed(command_status::kFailed, message); }

// Whether `value` (when given) may be set on a mode row with these attribute bits.
std::string RangeProblem(const char* what, const std::optional<int>& value, bool modeHasIt, int max) {
  // An empty result means no problem. A value that is not given passes even when the mode lacks
  // the attribute. With max 4, brightness 5 gives "brightness must be 0 to 4".
  if (!value) return {};
  if (!modeHasIt) return std::string("this lighting mode has no ") + what;
  if (*value < 0 || *value > max) return std::string(what) + " must be 0 to " + std::to_string(max);
  return {};
}

}  // namespace

// FollowApps is checked before the keyboard test, so it works with no keyboard connected. Every
// other kind needs a selected keyboard or ends with status kNoKeyboard (3).
CommandResult CommandLineFeature::Run(const DeviceCommand& command, const KeyboardSnapshot& keyboard,
                                      KeyboardProtocol& protocol) {
  // The setting is the program's, not a keyboard's.
  if (command.kind == DeviceCommand::Kind::FollowApps) return FollowApps(command.number != 0);
  if (!keyboard.Selected()) return CommandResult::Failed(command_status::kNoKeyboard, "no keyboard is connected");
  switch (command.kind) {
    case DeviceCommand::Kind::LinkProfile:
    case DeviceCommand::Kind::UnlinkProfile: return LinkProfile(command, keyboard);
    case DeviceCommand::Kind::FollowApps: break;
    case DeviceCommand::Kind::Mode: return SetMode(command, keyboard, protocol);
    case DeviceCommand::Kind::Profile: return UseProfile(command.number, keyboard, protocol);
    case DeviceCommand::Kind::Export: return Export(command, keyboard);
    case DeviceCommand::Kind::Import: return Import(command, keyboard, protocol);
    case DeviceCommand::Kind::List: break;
  }
  // Reached by List, which the shell answers itself.
  return Failed("not a keyboard action");
}

CommandResult CommandLineFeature::SetMode(const DeviceCommand& command, const KeyboardSnapshot& keyboard,
                                          KeyboardProtocol& protocol) {
  // Seeding first makes sure the lighting profile's mode rows exist before GetLightMode looks one
  // up.
  ProfileDatabase& db = context_.Profiles();
  const int profile = LightingFeature::kLightingProfile;
  SeedLightModes(db, keyboard.features, profile);
  LightModeRow row;
  // A mode stored in the database but not offered by this keyboard is refused the same way as an
  // unknown one.
  if (!db.GetLightMode(profile, command.number, row) || !LightingFeature::Offers(keyboard, row))
    return Failed("this keyboard has no lighting mode " + std::to_string(command.number));
  // A model that gives no maximum (0 or less) is held to 4, so brightness 0 to 4 is accepted.
  const int brightnessMax = keyboard.features.brightness_max > 0 ? keyboard.features.brightness_max : 4;
  const int speedMax = keyboard.features.speed_max > 0 ? keyboard.features.speed_max : 4;
  // Both values are checked before anything is stored, so a bad speed also keeps a valid
  // brightness from being written. The first problem found ends the call with status kUsage (2).
  for (const std::string& problem :
       {RangeProblem("brightness", command.brightness, row.config_func & LightingFeature::kBrightnessAttribute,
                     brightnessMax),
        RangeProblem("speed", command.speed, row.config_func & LightingFeature::kSpeedAttribute, speedMax)})
    if (!problem.empty()) return CommandResult::Failed(command_status::kUsage, problem);
  if (command.brightness) row.brightness = *command.brightness;
  if (command.speed) row.speed = *command.speed;
  // The row is written only when a value was given, but the mode is made active in every case.
  if ((command.brightness || command.speed) && !db.UpdateLightMode(profile, command.number, row))
    return Failed("the lighting mode could not be stored");
  if (!db.SetActiveLightMode(profile, command.number)) return Failed("the lighting mode could not be stored");
  // Sent at once on the worker with the caller's protocol, before the page reload is posted.
  lighting_.SendLightMode(keyboard, protocol);
  // A window shows the mode it now has.
  context_.OnUi([this] { lighting_.LoadLightPage(); });
  return {};
}

CommandResult CommandLineFeature::UseProfile(int profile, const KeyboardSnapshot& keyboard,
                                             KeyboardProtocol& protocol) {
  // Only keyboards of the First family hold key profiles, so the other families are refused here
  // and in Export, Import and LinkProfile.
  if (keyboard.Family() != DeviceFamily::First) return Failed("this keyboard has no key profiles");
  ProfileDatabase& db = context_.Profiles();
  // Seeding before GetProfileName means a fresh database still has its default profiles to choose
  // from.
  profiles_.SeedProfiles();
  std::wstring name;
  if (!db.GetProfileName(profile, name)) return Failed("there is no key profile " + std::to_string(profile));
  if (!db.SetActiveProfile(profile)) return Failed("the key profile could not be made current");
  // The Fn layer goes back to 0 before the profile changes. The upload runs through the key
  // feature's RunTask inside the current task instead of queueing task 6 again.
  keys_.SetFnLayer(0);
  keys_.SetKeyProfile(profile);
  keys_.RunTask(task::kUploadKeys, keyboard, protocol);
  context_.OnUi([this] { profiles_.LoadList(); });
  return {};
}

CommandResult CommandLineFeature::Export(const DeviceCommand& command, const KeyboardSnapshot& keyboard) {
  if (keyboard.Family() != DeviceFamily::First) return Failed("this keyboard has no key profiles");
  ProfileDatabase& db = context_.Profiles();
  profiles_.SeedProfiles();
  std::wstring name;
  if (!db.GetProfileName(command.number, name))
    return Failed("there is no key profile " + std::to_string(command.number));
  // The localized name is the one written into the file and reported on standard output.
  const std::wstring shown = LocalizeName(name, kProfileNamePrefixes, kProfileWordTextId);
  if (!ExportProfile(db, command.number, shown, base::Utf8ToWide(command.file)))
    return Failed("could not write " + command.file);
  return {command_status::kDone, "exported key profile " + std::to_string(command.number) + " (" + Text(shown) +
                                     ") to " + command.file + "\n", ""};
}

CommandResult CommandLineFeature::Import(const DeviceCommand& command, const KeyboardSnapshot& keyboard,
                                         KeyboardProtocol& protocol) {
  if (keyboard.Family() != DeviceFamily::First) return Failed("this keyboard has no key profiles");
  profiles_.SeedProfiles();
  ProfileImport result;
  // A false return and Failure::Unreadable both give the same "could not read" message.
  if (!ImportProfile(context_.Profiles(), base::Utf8ToWide(command.file), result))
    return Failed("could not read " + command.file);
  switch (result.failure) {
    case ProfileImport::Failure::None: break;
    case ProfileImport::Failure::Unreadable: return Failed("could not read " + command.file);
    case ProfileImport::Failure::TooLarge: return Failed(command.file + " is too large for a key profile");
    case ProfileImport::Failure::NotProfile: return Failed(command.file + " is not a key profile file");
  }
  // A result with Failure::None but no positive profile id means no profile was stored.
  if (result.profile <= 0) return Failed("the imported profile could not be stored");
  // The new profile is made current and uploaded like `--profile`; a failure there is returned
  // unchanged, without the import line.
  CommandResult done = UseProfile(result.profile, keyboard, protocol);
  if (done.status != command_status::kDone) return done;
  done.out = "imported " + command.file + " as key profile " + std::to_string(result.profile) + "\n";
  // Skipped references are a warning on standard error while the status stays kDone; 2 actions and
  // 1 macro give "3 key functions ...".
  if (const int skipped = result.skippedActions + result.skippedMacros; skipped > 0)
    done.err = std::to_string(skipped) + " key functions of the file refer to actions or macros it does not "
               "hold and were left unassigned\n";
  return done;
}

CommandResult CommandLineFeature::LinkProfile(const DeviceCommand& command, const KeyboardSnapshot& keyboard) {
  if (keyboard.Family() != DeviceFamily::First) return Failed("this keyboard has no key profiles");
  ProfileDatabase& db = context_.Profiles();
  profiles_.SeedProfiles();
  std::vector<ProfileRow> rows;
  db.ListProfiles(rows);
  // Searches the listed rows rather than asking for one profile, because both the name and the
  // current application column are needed.
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const ProfileRow& r) { return r.profile == command.number; });
  if (row == rows.end()) return Failed("there is no key profile " + std::to_string(command.number));
  const std::wstring shown = LocalizeName(row->name, kProfileNamePrefixes, kProfileWordTextId);
  std::string out;
  if (command.kind == DeviceCommand::Kind::UnlinkProfile) {
    // An empty column removes every link of the profile at once.
    if (!db.SetProfileApp(command.number, L"")) return Failed("the key profile could not be changed");
    out = "key profile " + std::to_string(command.number) + " (" + Text(shown) + ") is linked to no application\n";
  } else {
    // The current links are split, the new application is appended and the whole column is written
    // back.
    std::vector<std::wstring> names = SplitAppLinks(row->app);
    names.push_back(base::Utf8ToWide(command.file));
    const std::wstring column = JoinAppLinks(names);
    if (!db.SetProfileApp(command.number, column)) return Failed("the key profile could not be changed");
    // Linking turns the following on, as it does on the key tab.
    context_.Settings().SetFollowApps(true);
    out = "key profile " + std::to_string(command.number) + " (" + Text(shown) + ") follows " + Text(column) + "\n";
  }
  // Runs for both link and unlink, since either can change what the key and settings tabs show.
  ShowFollowing();
  return {command_status::kDone, out, ""};
}

CommandResult CommandLineFeature::FollowApps(bool on) {
  // Only the program setting changes; nothing is sent to a keyboard.
  if (!context_.Settings().SetFollowApps(on)) return Failed("the setting could not be saved");
  ShowFollowing();
  return FollowAppsDone(on);
}

void CommandLineFeature::ShowFollowing() {
  // Deferred to the user-interface thread because `follow_` updates pages; OnUi drops the call
  // when no window exists.
  context_.OnUi([this] { follow_.Refresh(); });
}
