/*
 * Seeds an empty lighting profile with one row per described mode, then marks the description's
 * default mode active.
 */
#include "app/features/lighting/LightModeSeed.h"

int SeedLightModes(ProfileDatabase& db, const DeviceFeatures& features, int profile) {
  if (db.CountLightModes(profile) > 0) return 0;
  int added = 0;
  for (const ModeEntry& mode : features.modes) {
    LightModeRow row;
    row.profile = profile;
    row.name = mode.name;
    row.mode = mode.mode;
    row.config_func = mode.attribute;
    row.brightness = features.default_brightness;
    row.speed = features.default_speed;
    row.direction = 0;
    row.colorful = 1;
    row.colorindex = 0;
    row.color_value = 0x00FFFFFF;
    row.reserved = 0;
    row.status = 0;
    if (db.AddLightMode(row) > 0) ++added;
  }
  // If nothing was added (an empty mode list or every insert failing), the active mode is left
  // untouched.
  if (added > 0) db.SetActiveLightMode(profile, features.default_mode);
  return added;
}
