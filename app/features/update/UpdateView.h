// The two update buttons' marks as the update logic sets them (the settings
// page implements it). User-interface thread.
#pragma once

class UpdateView {
 public:
  virtual ~UpdateView() = default;
  // 1: an update is available; 0: none known.
  virtual void SetSoftwareUpdate(int status) = 0;
  virtual void SetFirmwareUpdate(int status) = 0;
};
