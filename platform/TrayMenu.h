// The tray icon's context menu as a com.canonical.dbusmenu object: a flat
// list of text items under the root (id 0). Built once; the bus calls run on
// the icon's thread.
#pragma once

#include <functional>
#include <vector>

#include "platform/TrayIcon.h"

typedef struct _GDBusConnection GDBusConnection;

namespace platform {

class TrayMenu {
 public:
  TrayMenu(std::vector<TrayMenuEntry> entries, std::function<void(int)> chosen)
      : entries_(std::move(entries)), chosen_(std::move(chosen)) {}

  // Exports the menu at `path`; 0 on failure, else the registration id.
  unsigned Export(GDBusConnection* connection, const char* path);

  const std::vector<TrayMenuEntry>& Entries() const { return entries_; }
  // "clicked" on an item: reports its id. True when the id names an item.
  bool OnEvent(int id, const char* eventId);

 private:
  std::vector<TrayMenuEntry> entries_;
  std::function<void(int)> chosen_;
};

}  // namespace platform
