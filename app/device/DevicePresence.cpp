/*
 * Tracks which configured keyboard models are attached. ReopenDevices rebuilds the manager's list,
 * then copies each model's index and presence into models_ under mutex_, collecting the selector
 * updates and sending them only after the lock is released. OnDeviceChange matches an event's
 * interface name against the models, records the first match, and reports it and restarts the
 * readers outside the lock.
 */
#include "app/device/DevicePresence.h"

#include <cwchar>
#include <cwctype>
#include <tuple>

namespace {

std::wstring Upper(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return s;
}

// Masks to 16 bits, so 0x24AE gives "24AE" and any value gives exactly four digits.
std::wstring Hex4(int v) {
  wchar_t buf[16];
  std::swprintf(buf, 16, L"%04X", static_cast<unsigned>(v & 0xFFFF));
  return buf;
}

}  // namespace

std::wstring ModelIdPattern(int vid, int pid) { return L"VID_" + Hex4(vid) + L"&PID_" + Hex4(pid); }

DevicePresence::DevicePresence(DeviceManager& manager, std::vector<PresenceModel> models, PresenceEventSink& events,
                               DeviceStateSink& selector, std::function<void()> restartReaders)
    : manager_(manager),
      events_(events),
      selector_(selector),
      restartReaders_(std::move(restartReaders)),
      models_(std::move(models)) {}

void DevicePresence::RegisterFilters(DeviceManager& manager, const std::vector<PresenceModel>& models) {
  for (const PresenceModel& m : models) manager.AddFilter(m.vid, m.pid, L"", m.idPattern);
}

// CloseAll must come first because OpenAll appends to the list rather than replacing it.
bool DevicePresence::ReopenDevices() {
  manager_.CloseAll();
  manager_.OpenAll();
  manager_.SetOpened(true);
  const int primaryIndex = manager_.IndexOf(kPrimaryVid, kPrimaryPid);
  std::vector<std::tuple<int, int, bool>> shown;
  bool connected = false;
  {
    std::lock_guard lock(mutex_);
    for (PresenceModel& m : models_) {
      m.deviceIndex = manager_.IndexOf(m.vid, m.pid);
      m.present = m.deviceIndex != -1;
      bool displayed = m.present;
      // The secondary model's present flag still follows the manager; only what the selector shows
      // is hidden while the primary is open.
      if (m.vid == kSecondaryVid && m.pid == kSecondaryPid) displayed = m.present && primaryIndex == -1;
      shown.emplace_back(m.vid, m.pid, displayed);
    }
    // True when any entry is open, whether or not it matched a model.
    connected_ = connected = manager_.Count() > 0;
  }
  for (const auto& [vid, pid, displayed] : shown) selector_.SetDeviceState(vid, pid, displayed);
  return connected;
}

void DevicePresence::OnDeviceChange(platform::HidPresenceEvent event, const std::wstring& interfaceName) {
  const std::wstring name = Upper(interfaceName);
  PresenceEventKind reported = PresenceEventKind::None;
  {
    std::lock_guard lock(mutex_);
    for (PresenceModel& m : models_) {
      if (event == platform::HidPresenceEvent::Arrival) {
        // An arrival neither needs nor sets present; only ReopenDevices sets it.
        if (name.find(m.idPattern) == std::wstring::npos) continue;
        lastEvent_ = PresenceEventKind::Arrival;
        reported = PresenceEventKind::Arrival;
      } else {
        // The vid and pid digits may occur anywhere in the name and in either order; a model
        // already marked absent is skipped.
        if (!m.present || name.find(Hex4(m.vid)) == std::wstring::npos ||
            name.find(Hex4(m.pid)) == std::wstring::npos) {
          continue;
        }
        m.present = false;
        lastEvent_ = PresenceEventKind::Removal;
        reported = PresenceEventKind::Removal;
      }
      // Only the first matching model is recorded and reported.
      lastType_ = m.type;
      break;
    }
  }
  // An event that matches no model changes nothing and restarts no reader.
  if (reported == PresenceEventKind::None) return;
  events_.OnPresenceEvent(reported);
  if (restartReaders_) restartReaders_();
}

bool DevicePresence::Connected() const {
  std::lock_guard lock(mutex_);
  return connected_;
}

PresenceEventKind DevicePresence::LastPresenceEvent() const {
  std::lock_guard lock(mutex_);
  return lastEvent_;
}

int DevicePresence::LastPresenceType() const {
  std::lock_guard lock(mutex_);
  return lastType_;
}

void DevicePresence::ClearLastPresenceEvent() {
  std::lock_guard lock(mutex_);
  lastEvent_ = PresenceEventKind::None;
}

std::vector<PresenceModel> DevicePresence::Models() const {
  std::lock_guard lock(mutex_);
  return models_;
}
