// The command line's keyboard actions, run by the worker against the current
// keyboard through the features' own stores and sends: `--mode` stores and
// sends as the lighting tab does, `--profile` and `--import` make a key
// profile current and upload it as the key tab does, `--export` writes a
// profile file, `--link-profile` and `--unlink-profile` change a profile's
// application links and `--follow-apps` the setting that follows them. A window that shows the changed page is told to reload it.
#pragma once

#include "app/features/Feature.h"
#include "app/features/FeatureContext.h"
#include "app/features/commandline/DeviceCommand.h"

class AppFollowFeature;
class LightingFeature;
class KeyAssignmentFeature;
class ProfileListFeature;

class CommandLineFeature final : public Feature, public DeviceCommandRunner {
 public:
  CommandLineFeature(FeatureContext& context, LightingFeature& lighting, KeyAssignmentFeature& keys,
                     ProfileListFeature& profiles, AppFollowFeature& follow)
      : context_(context), lighting_(lighting), keys_(keys), profiles_(profiles), follow_(follow) {}

  // Worker. List is the shell's (it knows every connected keyboard).
  CommandResult Run(const DeviceCommand& command, const KeyboardSnapshot& keyboard,
                    KeyboardProtocol& protocol) override;

 private:
  CommandResult SetMode(const DeviceCommand& command, const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol);
  CommandResult UseProfile(int profile, const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol);
  CommandResult Export(const DeviceCommand& command, const KeyboardSnapshot& keyboard);
  CommandResult Import(const DeviceCommand& command, const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol);
  CommandResult LinkProfile(const DeviceCommand& command, const KeyboardSnapshot& keyboard);
  CommandResult FollowApps(bool on);
  // A window's key tab and settings tab show the new links and setting.
  void ShowFollowing();

  FeatureContext& context_;
  LightingFeature& lighting_;
  KeyAssignmentFeature& keys_;
  ProfileListFeature& profiles_;
  AppFollowFeature& follow_;
};
