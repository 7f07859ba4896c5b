// The applications a key profile is linked to, as its `app` column keeps them:
// names separated by ';' (a desktop-entry id without ".desktop", an X11 window
// class or instance, a Wayland app_id). An empty column is no link, as every
// database made before links existed has it.
#pragma once

#include <string>
#include <vector>

// The names in a column: trimmed, without empty ones.
std::vector<std::wstring> SplitAppLinks(const std::wstring& column);
// The column for `names`: trimmed, ';' and control characters dropped, empty
// ones and repeats (in any case) left out, in their order.
std::wstring JoinAppLinks(const std::vector<std::wstring>& names);
// Whether two application names are the same, case aside.
bool SameAppName(const std::wstring& a, const std::wstring& b);
