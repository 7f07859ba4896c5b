// What the settings logic shows and reads on the settings tab: the language
// selector, the start-with-the-session box and the two update buttons' status.
// The page implements it over the toolkit; tests in memory. User-interface thread.
#pragma once

class SettingsView {
 public:
  virtual ~SettingsView() = default;
  virtual void SelectLanguage(int id) = 0;
  virtual void SetAutostartCheck(bool on) = 0;
  // 1 when the check found an update, 0 otherwise.
  virtual int SoftwareUpdateStatus() const = 0;
  virtual int FirmwareUpdateStatus() const = 0;
  virtual void ShowMessage(int titleText, int messageText) = 0;
  // Two buttons; true for the first (confirming) one.
  virtual bool Confirm(int titleText, int messageText) = 0;
};
