// The applications installed for the desktop: their desktop entries under the
// data folders' "applications" folders (the user's first, as the desktop
// reads them), for linking a key profile to one.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct DesktopEntry {
  std::string id;       // the file name without ".desktop" (sub-folders joined with '-')
  std::string name;     // Name=
  std::string program;  // the file name of Exec='s program
  std::string wmClass;  // StartupWMClass=
};

// Shown applications (Type=Application, not NoDisplay or Hidden), by name.
std::vector<DesktopEntry> ListDesktopEntries();
// The entries of these ids (case aside), shown or not, read in one pass over
// the folders.
std::vector<DesktopEntry> FindDesktopEntries(const std::vector<std::string>& ids);
// Reads one entry's text; nullopt when it is no application entry.
std::optional<DesktopEntry> ParseDesktopEntry(const std::string& id, const std::string& text, bool* shown = nullptr);

}  // namespace platform
