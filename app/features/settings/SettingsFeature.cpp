/*
 * The settings tab's logic, called on the user-interface thread through a SettingsView set by the
 * page. It reads and writes ProgramSettings, and when a change is not kept it tells the user and
 * shows the real state. Restoring factory settings resets the program's own settings first, then
 * queues the keyboard's reset task. The worker later runs that task through RunTask.
 */
#include "app/features/settings/SettingsFeature.h"

namespace {
constexpr int kResetTitle = 168, kResetQuestion = 167;
constexpr int kSoftwareTitle = 156, kNoSoftwareUpdate = 175;
constexpr int kFirmwareTitle = 157, kFirmwareUpdateKnown = 176, kNoFirmwareUpdateKnown = 177;
constexpr int kSettingsTitle = 56, kSettingNotKept = 740, kAutostartNotKept = 741;
}  // namespace

// Any other task id is ignored.
void SettingsFeature::RunTask(int taskId, const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) {
  if (taskId == task::kFactoryReset) protocol.FactoryReset(keyboard.Family());
}

void SettingsFeature::ShowSettings() {
  if (!view_) return;
  view_->SelectLanguage(context_.Settings().Language());
  view_->SetAutostartCheck(context_.Settings().AutostartEnabled());
}

// Only ids 2052 and 1033 are accepted; any other id is dropped without a message.
void SettingsFeature::LanguageChosen(int id) {
  // Shown in the new language at once; the user is told when it will not last.
  if ((id == 2052 || id == 1033) && !context_.Settings().SetLanguage(id) && view_)
    view_->ShowMessage(kSettingsTitle, kSettingNotKept);
}

void SettingsFeature::AutostartToggled(bool on) {
  // Returns when the change was stored or there is no view.
  if (context_.Settings().SetAutostart(on) || !view_) return;
  // The box shows what the desktop session will really do.
  view_->SetAutostartCheck(context_.Settings().AutostartEnabled());
  view_->ShowMessage(kSettingsTitle, kAutostartNotKept);
}

void SettingsFeature::RestoreFactorySettings() {
  if (!view_ || !view_->Confirm(kResetTitle, kResetQuestion)) return;
  ProgramSettings& settings = context_.Settings();
  // SetLanguage is the left operand below, so it runs even when the close behaviour was not kept.
  bool kept = settings.ResetCloseBehaviour();
  const int language = settings.DefaultLanguage();
  view_->SelectLanguage(language);
  kept = settings.SetLanguage(language) && kept;
  const bool autostartOff = settings.SetAutostart(false);
  // The box is cleared when turning off succeeded; otherwise it shows what is really enabled.
  view_->SetAutostartCheck(!autostartOff && settings.AutostartEnabled());
  if (!kept) view_->ShowMessage(kSettingsTitle, kSettingNotKept);
  if (!autostartOff) view_->ShowMessage(kSettingsTitle, kAutostartNotKept);
  // Before any model was chosen there is no keyboard data to reset.
  if (!settings.RebuildModelData()) return;
  context_.Queue(task::kFactoryReset, Busy::Dialog);
}

void SettingsFeature::SoftwareUpdateButton() {
  if (!view_) return;
  // Status 0 shows a message and queues no download.
  if (view_->SoftwareUpdateStatus() == 0) {
    view_->ShowMessage(kSoftwareTitle, kNoSoftwareUpdate);
    return;
  }
  context_.Queue(task::kSoftwareDownload, Busy::No);
}

void SettingsFeature::FirmwareUpdateButton() {
  if (!view_) return;
  // Status 1 picks one question and any other value picks the other; either way a yes queues the
  // download.
  const int question = view_->FirmwareUpdateStatus() == 1 ? kFirmwareUpdateKnown : kNoFirmwareUpdateKnown;
  if (view_->Confirm(kFirmwareTitle, question)) context_.Queue(task::kFirmwareDownload, Busy::No);
}
