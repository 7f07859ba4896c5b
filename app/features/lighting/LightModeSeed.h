// The first lighting rows of a lighting profile, made from the device description
// the first time a keyboard's lighting is loaded.
#pragma once

#include "app/data/DeviceDescription.h"
#include "app/data/ProfileDatabase.h"

// When `profile` has no row in the light table yet: one row per mode of `features`
// in file order (name, mode and attribute bits from the description, the default
// brightness and speed, direction 0, colourful, colour index 0, white, not active),
// then the default mode marked active. A profile that has rows is left as it is, so
// the user's settings are never replaced. Returns the number of rows added. Any
// thread (the database has its own lock).
int SeedLightModes(ProfileDatabase& db, const DeviceFeatures& features, int profile = 1);
