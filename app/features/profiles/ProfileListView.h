// What the profile-list logic shows and reads beside the key page's keyboard:
// the list of key profiles, its rename editor and the message boxes. The panel
// implements it over the toolkit; tests in memory. User-interface thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

// What a file dialog answered: the path, and whether the dialog itself asked
// before replacing a file of exactly that path (the desktop's does; ours does not).
struct ChosenFile {
  std::wstring path;
  bool replaceAsked = false;
};

struct ProfileItem {
  std::wstring text;  // display name
  int profile = 0;
};

class ProfileListView {
 public:
  virtual ~ProfileListView() = default;
  virtual void SetProfiles(const std::vector<ProfileItem>& items) = 0;
  // Selects the entry of `profile`; 0 (or an unknown one) selects none.
  virtual void SelectProfile(int profile) = 0;
  virtual int SelectedProfile() const = 0;  // 0 when none
  virtual std::vector<ProfileItem> Profiles() const = 0;
  virtual void SetProfileText(int profile, const std::wstring& text) = 0;
  // Opens the rename editor on the selected entry.
  virtual void StartRename() = 0;
  // The key page's on-screen keyboard takes clicks or not.
  virtual void EnableKeyboard(bool enabled) = 0;
  virtual void ShowMessage(int titleText, int messageText) = 0;
  // The same with a message made by the caller.
  virtual void ShowMessageText(int titleText, const std::wstring& message) = 0;
  // The desktop's file dialog for a profile file (saving offers
  // `suggestedName`); nullopt when the user cancelled.
  virtual std::optional<ChosenFile> ChooseFile(bool save, const std::wstring& suggestedName) = 0;
  // A two-button box; true when the first button was chosen.
  virtual bool Confirm(int titleText, int messageText) = 0;
};
