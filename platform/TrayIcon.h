// The notification-area icon: a StatusNotifierItem on the D-Bus session bus
// with a com.canonical.dbusmenu context menu, registered with the
// org.kde.StatusNotifierWatcher whenever one is (or later becomes) present.
//
// Threads: the icon serves the bus on a thread of its own (its own GLib main
// context); the callbacks run on that thread and must hand window work to the
// user-interface thread. Create, the destructor and HasHost may be called
// from any one controlling thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {

struct TrayMenuEntry {
  int id = 0;
  std::string label;  // UTF-8
};

struct TrayIconSpec {
  std::string id;       // application id, e.g. "keystrel"
  std::string title;    // title and tool tip (UTF-8)
  int width = 0;        // icon size; 0 without pixels
  int height = 0;
  std::vector<std::uint32_t> argb;  // width * height straight 0xAARRGGBB pixels, rows top down
  std::vector<TrayMenuEntry> menu;  // context menu items, in order
};

struct TrayIconCallbacks {
  std::function<void()> activate;         // left click or double click on the icon
  std::function<void(int id)> menuItem;   // a context menu item was chosen
};

class TrayMenu;

class TrayIcon {
 public:
  // Connects to the session bus (DBUS_SESSION_BUS_ADDRESS), exports the item
  // and its menu and registers with the watcher. Null when there is no
  // session bus; without a watcher the icon waits for one to appear.
  static std::unique_ptr<TrayIcon> Create(TrayIconSpec spec, TrayIconCallbacks callbacks);
  // Unexports the item, leaves the bus and ends the thread.
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // True while a watcher has taken the item (a host can show it).
  bool HasHost() const { return hasHost_; }
  // The item's unique bus name and object path (for tests and the watcher).
  std::string BusName() const;
  static constexpr const char* kItemPath = "/StatusNotifierItem";
  static constexpr const char* kMenuPath = "/MenuBar";

  struct State;  // GLib objects, touched by the icon's thread only

 private:
  TrayIcon() = default;
  void Run(std::shared_ptr<std::atomic<int>> ready);

  std::unique_ptr<State> state_;
  std::atomic<bool> hasHost_{false};
  std::thread thread_;
};

}  // namespace platform
