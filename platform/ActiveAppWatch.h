// Which application is in front: a small service with one back end per desktop,
// each woken by the desktop's own notice of a focus change (nothing is polled).
//
// Threads: Start, Stop and the destructor from one thread; `changed` runs on the
// watch's own thread. A watch that cannot serve says why in Problem().
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// The application a window belongs to, under every name the desktop gives it:
// an X11 window's WM_CLASS instance and class and its process's executable
// name, a Wayland app_id, a desktop-entry id (without ".desktop"). Empty names
// are left out; no window in front gives no names.
struct ActiveApp {
  std::vector<std::string> names;
  bool operator==(const ActiveApp&) const = default;
};

class ActiveAppWatch {
 public:
  using Changed = std::function<void(const ActiveApp&)>;
  virtual ~ActiveAppWatch() = default;
  // The back end's name for the doctor and the link window ("X11", "wlroots"...).
  virtual std::string Name() const = 0;
  // Starts watching; `changed` is called with the application in front now
  // and after each change. False (and Problem() says why) when it cannot.
  virtual bool Start(Changed changed) = 0;
  // Why the watch cannot serve; empty while it can.
  virtual std::string Problem() const = 0;
  // The applications with a window open now, when the desktop lists them.
  // Started or not (the link dialog asks before anything is followed).
  virtual std::vector<ActiveApp> Running() const { return {}; }
};

// Hands an application on only when it differs from the one handed on last (a
// desktop repeats itself: a title change, a second notice of the same window).
// Any thread; reports are handed on one at a time.
class ChangedOnly {
 public:
  void SetTarget(ActiveAppWatch::Changed changed) { changed_ = std::move(changed); }
  void operator()(const ActiveApp& app) {
    std::lock_guard lock(mutex_);
    if (reported_ && app == last_) return;
    reported_ = true;
    last_ = app;
    if (changed_) changed_(app);
  }

 private:
  std::mutex mutex_;
  ActiveAppWatch::Changed changed_;
  ActiveApp last_;
  bool reported_ = false;
};

// What decides the back end: the session's variables and whether the session
// bus offers KWin or GNOME Shell.
struct SessionFacts {
  std::string currentDesktop;  // XDG_CURRENT_DESKTOP
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string display;         // DISPLAY
  bool kwinOnBus = false;      // org.kde.KWin
  bool gnomeShellOnBus = false;  // org.gnome.Shell
};
SessionFacts ReadSessionFacts();

enum class WatchKind { None, X11, Wlroots, KWin, GnomeShell };
// KDE and GNOME by their desktop name and bus service (their Wayland sessions
// have no protocol for it, and on X11 their own notice is as good); another
// Wayland session through the wlroots protocol; else the X display.
WatchKind ChooseWatchKind(const SessionFacts& facts);
const char* WatchKindName(WatchKind kind);

// The GNOME Shell extension that reports focus changes (shipped with the program).
inline constexpr const char* kGnomeExtensionUuid = "keystrel-focus@keystrel.io";

// The watch of `kind` (null for None). The KWin script is written into the
// runtime folder.
std::unique_ptr<ActiveAppWatch> MakeActiveAppWatch(WatchKind kind);

// The back ends, made directly by tests.
std::unique_ptr<ActiveAppWatch> MakeX11ActiveAppWatch();
std::unique_ptr<ActiveAppWatch> MakeWlrootsActiveAppWatch();
std::unique_ptr<ActiveAppWatch> MakeKWinActiveAppWatch(const std::string& scriptFolder);
std::unique_ptr<ActiveAppWatch> MakeGnomeActiveAppWatch();

}  // namespace platform
