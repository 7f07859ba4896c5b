// Starting with the desktop session: an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/<name>.desktop). Present means on.
#pragma once

#include <string>
#include <vector>

namespace platform {

class Autostart {
 public:
  // `entryPath`: the .desktop file; `command`: the program and its arguments,
  // each one argument as it should reach the program.
  Autostart(std::string entryPath, std::vector<std::string> command);
  // The entry of the program's own name in the user's autostart folder.
  static std::string DefaultEntryPath();

  bool IsEnabled() const;
  // On: writes the entry in one piece (its folder made as needed); off: removes
  // it. False when that could not be done, or when an argument cannot be
  // written into an entry (a control character).
  bool Set(bool on) const;
  // The entry's text for the command; empty when it cannot be written.
  std::string EntryText() const;

 private:
  std::string entryPath_;
  std::vector<std::string> command_;
};

// One argument as a desktop entry's Exec value holds it: quoted where it
// contains a reserved character, escaped for the quoting and then for the
// entry's string type. Empty for an argument with a control character.
std::string DesktopExecArgument(const std::string& argument);

}  // namespace platform
