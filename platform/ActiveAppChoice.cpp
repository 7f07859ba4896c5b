// Which active-application watch serves this session.
#include <cstdlib>

#include "platform/ActiveAppWatch.h"
#include "platform/DesktopServices.h"

namespace platform {

namespace {
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}
// Matches whole entries only: "ubuntu:GNOME" names "GNOME", but "GNOME-Classic" does not. Testing
// start <= size lets a trailing empty entry be compared too.
bool Names(const std::string& desktops, const char* name) {
  // XDG_CURRENT_DESKTOP is a ':' separated list ("ubuntu:GNOME").
  size_t start = 0;
  while (start <= desktops.size()) {
    const size_t end = desktops.find(':', start);
    if (desktops.compare(start, end == std::string::npos ? std::string::npos : end - start, name) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}
}  // namespace

SessionFacts ReadSessionFacts() {
  SessionFacts facts;
  facts.currentDesktop = Env("XDG_CURRENT_DESKTOP");
  facts.waylandDisplay = Env("WAYLAND_DISPLAY");
  facts.display = Env("DISPLAY");
  // Each bus name's ownership is queried once, at the time of reading.
  facts.kwinOnBus = SessionBusName("org.kde.KWin") == BusName::Owned;
  facts.gnomeShellOnBus = SessionBusName("org.gnome.Shell") == BusName::Owned;
  return facts;
}

WatchKind ChooseWatchKind(const SessionFacts& facts) {
  // A shell watch needs both the desktop name and its shell owning its bus name. Otherwise a
  // Wayland session falls to wlroots, so "ubuntu:GNOME" without the shell on the bus but with
  // WAYLAND_DISPLAY set gives Wlroots.
  if (Names(facts.currentDesktop, "KDE") && facts.kwinOnBus) return WatchKind::KWin;
  if (Names(facts.currentDesktop, "GNOME") && facts.gnomeShellOnBus) return WatchKind::GnomeShell;
  if (!facts.waylandDisplay.empty()) return WatchKind::Wlroots;
  if (!facts.display.empty()) return WatchKind::X11;
  return WatchKind::None;
}

const char* WatchKindName(WatchKind kind) {
  switch (kind) {
    case WatchKind::None: return "none";
    case WatchKind::X11: return "X11";
    case WatchKind::Wlroots: return "wlroots";
    case WatchKind::KWin: return "KWin script";
    case WatchKind::GnomeShell: return "GNOME Shell extension";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

std::unique_ptr<ActiveAppWatch> MakeActiveAppWatch(WatchKind kind) {
  switch (kind) {
    case WatchKind::X11: return MakeX11ActiveAppWatch();
    case WatchKind::Wlroots: return MakeWlrootsActiveAppWatch();
    case WatchKind::KWin: {
      const std::string runtime = Env("XDG_RUNTIME_DIR");
      // The KWin watch gets the runtime folder, or "/tmp" when XDG_RUNTIME_DIR is unset or empty.
      return MakeKWinActiveAppWatch(runtime.empty() ? "/tmp" : runtime);
    }
    case WatchKind::GnomeShell: return MakeGnomeActiveAppWatch();
    case WatchKind::None: break;
  }
  // None, or any unlisted value, yields no watch.
  return nullptr;
}

}  // namespace platform
