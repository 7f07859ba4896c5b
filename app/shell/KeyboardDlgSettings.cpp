// The program-wide settings as the settings tab changes them: the language
// (settings file, whole window re-texted), the close behaviour, starting with
// the session (an XDG autostart entry) and the model's data rebuilt empty.
// User-interface thread.
#include "app/data/AppFolders.h"
#include "app/data/AppIdentity.h"
#include "app/data/LanguageId.h"
#include "app/data/LayoutReader.h"
#include "app/data/ProfileDatabase.h"
#include "app/shell/AppLanguage.h"
#include "app/shell/AppRegistry.h"
#include "app/shell/KeyboardDlg.h"
#include "app/shell/KeyboardDlgFeatures.h"
#include "platform/Autostart.h"
#include "platform/ExecutablePath.h"

namespace {

// The program as the session should start it: this executable, wherever it
// lives now, told that it was started with the session.
platform::Autostart SessionAutostart() {
  return platform::Autostart(platform::Autostart::DefaultEntryPath(),
                             {platform::ExecutablePath(), "--autostart"});
}

}  // namespace

int KeyboardDlg::Settings::Language() const { return CurrentLanguageId(); }

bool KeyboardDlg::Settings::SetLanguage(int id) {
  SetCurrentLanguageId(id);
  const bool kept = SaveLanguageId(id);
  dlg_.RefreshTexts();
  return kept;
}

int KeyboardDlg::Settings::DefaultLanguage() const { return DefaultInterfaceLanguage(); }

bool KeyboardDlg::Settings::ResetCloseBehaviour() {
  const bool kept = WriteRegistryString(L"exit_mode", L"0");
  dlg_.frame_.SetCloseTip(0);  // the close button's tip follows the mode
  return kept;
}

bool KeyboardDlg::Settings::AutostartEnabled() const { return SessionAutostart().IsEnabled(); }

bool KeyboardDlg::Settings::SetAutostart(bool on) { return SessionAutostart().Set(on); }

bool KeyboardDlg::Settings::RebuildModelData() {
  if (dlg_.selectedModel_ < 0) return false;
  ProfileDatabase& db = ProfileDatabase::Instance();
  db.CloseDatabase();
  db.DeleteDatabaseFile(GetAppDataFolder(), kModelName);
  db.OpenDatabase(GetAppDataFolder(), kModelName);
  std::lock_guard lock(dlg_.featuresMutex_);
  DeviceFeatures features;
  ReadLayoutFeatures(dlg_.layoutPath_, features);
  dlg_.features_ = std::move(features);
  return true;
}
