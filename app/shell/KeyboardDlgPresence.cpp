// Device presence as the frame shows it: the connection view after every
// re-opening of the keyboards, the device selector's choice and the selection
// of a model as the current keyboard. User-interface thread.
#include "app/data/ConfigReader.h"
#include "app/data/LayoutReader.h"
#include "app/data/Localization.h"
#include "app/data/ProfileDatabase.h"
#include "app/device/DeviceManager.h"
#include "app/device/DevicePresence.h"
#include "app/data/AppFolders.h"
#include "app/data/AppIdentity.h"
#include "app/shell/AppRegistry.h"
#include "app/shell/Doctor.h"
#include "app/shell/KeyboardDlg.h"
#include "base/TextCodec.h"
#include "korinui/CDeviceCtrl.h"

namespace {

// The model entry of `type` (the first one in file order), -1 for none.
int EntryOfType(const ModelList& models, int type) {
  const ModelEntry* model = type ? FindModelByType(models, type) : nullptr;
  return model ? static_cast<int>(model - models.data()) : -1;
}

}  // namespace

void KeyboardDlg::RefreshConnectionView() {
  CloseAllPopups();
  DevicePresence* presence = Presence();
  const bool connected = presence && presence->Connected();
  frame_.SetDeviceStateText(connected);
  // A keyboard that is there but may not be opened is not "not connected":
  // the page says why and what to do.
  frame_.SetDeviceProblem(connected ? std::wstring() : DeviceAccessProblem(Devices(), Models()));
  if (!connected) {
    // Nothing to send to: forget the keyboard, so that the next one to come
    // (the same or another) is selected afresh, with its pages reloaded.
    currentDeviceType_ = 0;
    deviceIndex_ = -1;
    frame_.ShowDeviceView();
  } else {
    const PresenceEventKind event = presence->LastPresenceEvent();
    const bool onDevicePage = frame_.SelectedTab() == frame_tab::kHome;
    if (onDevicePage || event != PresenceEventKind::None) {
      if (!onDevicePage && event == PresenceEventKind::Removal) {
        // The keyboard that left may be the one shown: start over from the
        // selector's current entry.
        currentDeviceType_ = 0;
        frame_.ShowDeviceView();
      }
      const int typeBefore = currentDeviceType_;
      SelectDevice(-1);
      // The shown keyboard came back without a new selection (plugged back in):
      // it has forgotten its state, which task 5 would otherwise have sent.
      if (event == PresenceEventKind::Arrival && typeBefore != 0 && currentDeviceType_ == typeBefore &&
          presence->LastPresenceType() == typeBefore)
        RestoreKeyboardState();
      // Nothing selectable (no connected entry in the selector): the device
      // page stays, rather than pages of no keyboard.
      const int type = currentDeviceType_;
      if (type != 0) frame_.ShowPageView(KeyboardFrame::FirstTabForType(type));
    }
    // Re-opening numbers the command interfaces afresh: the shown keyboard's
    // may have moved while another one came or went.
    RefreshDeviceIndex();
  }
  if (presence) presence->ClearLastPresenceEvent();
}

DeviceFeatures KeyboardDlg::CurrentFeatures() const {
  std::lock_guard lock(featuresMutex_);
  return features_;
}

void KeyboardDlg::RefreshDeviceIndex() {
  const int entry = selectedModel_;
  const ModelList& models = Models();
  if (currentDeviceType_ == 0 || entry < 0 || entry >= static_cast<int>(models.size())) return;
  const ModelEntry& model = models[static_cast<std::size_t>(entry)];
  deviceIndex_ = Devices().IndexOf(model.vid, model.pid);
}

void KeyboardDlg::OnDevicePicked() {
  const int type = frame_.DeviceSelectorControl() ? frame_.DeviceSelectorControl()->GetCurDeviceType() : 0;
  if (type == 0) return;
  frame_.ShowTabsForType(type);
  frame_.ShowPageView(KeyboardFrame::FirstTabForType(type));
  if (type != currentDeviceType_) QueueTask(kTaskSelectDevice);
}

void KeyboardDlg::SelectDevice(int modelEntry) {
  const ModelList& models = Models();
  int type = 0;
  if (modelEntry < 0)
    type = frame_.DeviceSelectorControl() ? frame_.DeviceSelectorControl()->GetCurDeviceType() : 0;
  else if (modelEntry < static_cast<int>(models.size()))
    type = models[static_cast<std::size_t>(modelEntry)].type;
  if (type == 0 || type == currentDeviceType_) return;
  // Two entries of one type: the first in file order is the keyboard.
  const int entry = EntryOfType(models, type);
  if (entry < 0) return;
  const ModelEntry& model = models[static_cast<std::size_t>(entry)];

  ProfileDatabase& db = ProfileDatabase::Instance();
  db.CloseDatabase();
  deviceIndex_ = -1;
  selectedModel_ = entry;
  currentDeviceType_ = type;

  const std::wstring layout = LayoutFilePath(GetProgramFolder(), model.layout_file);
  {
    DeviceFeatures features;
    ReadLayoutFeatures(layout, features);
    std::lock_guard lock(featuresMutex_);
    features_ = std::move(features);
    layoutPath_ = layout;
  }
  if (!db.OpenDatabase(GetAppDataFolder(), kModelName)) ReportUnwritableData();
  if (const std::string aside = db.SetAsidePath(); !aside.empty()) ReportDamagedData(aside);
  deviceIndex_ = Devices().IndexOf(model.vid, model.pid);

  frame_.ShowTabsForType(type);
  AnnounceKeyboard(CurrentKeyboard());
  QueueTask(kTaskLoadDevice);
  StartFirmwareCheckTimer();
}

void KeyboardDlg::ReportUnwritableData() {
  // Once per run, and after the selection has finished: the keyboard still
  // gets its default lighting, but nothing the user changes can be kept.
  if (dataProblemReported_) return;
  dataProblemReported_ = true;
  RunOnUiThread([this] { ShowPathMessage(kTextUnwritableData, GetAppDataFolder() + L"db"); });
}

void KeyboardDlg::ReportDamagedData(const std::string& aside) {
  // The old file is kept for the user (or a recovery tool); the fresh one is
  // what the pages now show.
  const std::wstring path = base::Utf8ToWide(aside);
  RunOnUiThread([this, path] { ShowPathMessage(kTextDamagedData, path); });
}

void KeyboardDlg::ReportUnusableSettings() {
  // The language, close behaviour and the rest run on their fallbacks and no
  // change is kept; the file itself is left as it is.
  const std::wstring path = UnusableSettingsPath();
  if (!path.empty()) RunOnUiThread([this, path] { ShowPathMessage(kTextUnusableSettings, path); });
}

void KeyboardDlg::ShowPathMessage(int textId, const std::wstring& path) {
  std::wstring text = GetText(textId);
  if (const auto at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, path);
  ShowMessageBox(text, GetWindowTextW(), this, 0);
}
