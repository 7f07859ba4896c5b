#include "app/features/lighting/LightingFeature.h"

#include <optional>

#include "app/data/ProfileDatabase.h"
#include "app/features/lighting/LightModeSeed.h"

void LightingFeature::KeyboardSelected(const KeyboardSnapshot&) { profile_ = kLightingProfile; }

void LightingFeature::KeyboardLoaded(const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) {
  SeedLightModes(context_.Profiles(), keyboard.features, profile_);
  SendLightMode(keyboard, protocol);
}

void LightingFeature::RunTask(int taskId, const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) {
  if (taskId == task::kSendLighting) SendLightMode(keyboard, protocol);
}

bool LightingFeature::SendLightMode(const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) {
  ProfileDatabase& db = context_.Profiles();
  const int profile = profile_;
  LightModeRow row;
  if (!db.GetLightMode(profile, db.GetActiveLightMode(profile), row)) return false;
  std::optional<int> slot;
  if (row.config_func & kUserLightAttribute) slot = slot_.load();
  protocol.SetLightMode(keyboard.Family(), row.mode, row.brightness, row.speed, slot);
  return true;
}
