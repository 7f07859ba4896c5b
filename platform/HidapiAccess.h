// HID access through hidapi's hidraw backend. Collections come from each node's
// report descriptor (sysfs), because hidapi names only one usage pair per node
// while a node may carry several top-level collections.
#pragma once

#include "platform/HidAccess.h"

namespace platform {

class HidapiAccess final : public HidAccess {
 public:
  // Initialises hidapi if no other access did; when that fails, each
  // Enumerate tries again and finds nothing while it keeps failing. Any number
  // of accesses may live at once: they share hidapi and its one lock.
  HidapiAccess();
  // The last access or handle to go releases hidapi.
  ~HidapiAccess() override;
  HidapiAccess(const HidapiAccess&) = delete;
  HidapiAccess& operator=(const HidapiAccess&) = delete;

  std::vector<HidCollectionInfo> Enumerate() override;
  std::unique_ptr<HidDevice> Open(const std::string& path) override;
  std::unique_ptr<HidInputStream> OpenInput(const std::string& path) override;
  // Opens the node as hidapi does (read and write) and tells why not.
  int OpenError(const std::string& path) override;

  // How many accesses and open handles are alive in the process (for tests).
  static int Users();
};

}  // namespace platform
