// The rule every name the user gives (a key profile, a macro) must pass.
#pragma once

#include <string>

// True when the lower-cased name contains one of the program's banned words.
bool ContainsBannedWord(const std::wstring& name);
