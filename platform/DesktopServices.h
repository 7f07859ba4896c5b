// Whether the desktop services the program leans on are there, for the
// diagnosis the command line prints: the session bus and names on it, and
// the sound server with its default output's monitor.
#pragma once

#include <string>

namespace platform {

enum class BusName { NoBus, Absent, Activatable, Owned };

// The state of a well-known name on the session bus (1 s at most).
BusName SessionBusName(const std::string& name);

// Whether this process runs in a local seat session as logind sees it:
// 1 local, 0 remote, -1 unknown (no logind, no session).
int LocalSession();

struct SoundFacts {
  bool server = false;      // a sound server answered
  std::string serverName;   // its name and version
  std::string defaultSink;  // empty when there is none
  std::string monitor;      // the default sink's monitor source; empty when none
};
// Asks the sound server (2 s at most).
SoundFacts ReadSoundFacts();

}  // namespace platform
