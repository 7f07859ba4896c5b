// The application's own settings (the key named after the application):
// "LCID" and "exit_mode", stored as decimal text. Reads and writes go to the
// settings file $XDG_CONFIG_HOME/ORVA 100/settings, which every write
// replaces atomically. Failures never stop the program: reads fall back to
// fixed values, writes are skipped. Any thread may call.
#pragma once

#include <optional>

#include "base/Types.h"

// "LCID" as a number; 0 when it is not set or not a number (also right after
// the store was created); 2052 when the store exists but cannot be opened or
// cannot be created.
int ReadLanguageId();

// Writes "LCID" as "%d" of id. A store that does not exist yet is created;
// one that exists but cannot be opened is left alone.
// False when the value could not be kept.
bool SaveLanguageId(int id);

// The named value as a decimal number ("12abc" gives 12, as the C conversion
// does); 0 when absent, unreadable, not a number, or the store cannot be
// opened or created.
int ReadRegistryInt(const CString& name);

// Writes the named text value, with the same rules as SaveLanguageId.
bool WriteRegistryString(const CString& name, const CString& text);

// The settings file's path when the store can neither be opened nor created
// (a folder in its place, no permission, a config folder that cannot be
// made): the settings in use are then the fixed fallbacks and nothing is
// kept. Empty when the store is usable (a missing one is created here).
std::wstring UnusableSettingsPath();

// "follow_apps": whether the key profile follows the application in front
// ("1" on, "2" off); nullopt when never set.
std::optional<bool> ReadFollowApps();
bool SaveFollowApps(bool on);
