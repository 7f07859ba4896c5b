/*
 * Turns each keyboard command into CommandReport frames and writes them to the device at index_
 * through the DeviceManager. Most frames go out as feature reports via Send. The second family's
 * light-mode and reset frames go out as output reports, and music levels use the manager's unpaced
 * send. Key-table uploads send the macro table and then the key map, each framed by its own begin
 * and end reports.
 */
#include "app/device/KeyboardProtocol.h"

#include <chrono>
#include <thread>

namespace {
void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

void KeyboardProtocol::SetLightMode(DeviceFamily family, int mode, int brightness, int speed,
                                    std::optional<int> slot) {
  const CommandReport r = SetLightModeFrame(family, mode, brightness, speed, slot);
  // The second family takes this command as an output report, so it bypasses Send.
  if (family == DeviceFamily::Second) {
    manager_.WriteOutput(r.data(), index_);
  } else {
    Send(r);
  }
}

void KeyboardProtocol::UserLightBegin(int slot) { Send(UserLightBeginFrame(slot)); }

void KeyboardProtocol::UserLightKey(int keyCode, bool lit) {
  // 0 and FE in this byte mean begin and end: a key with such a code would end the edit.
  if (keyCode == 0 || keyCode == signature::kUserLightEndByte) return;
  Send(UserLightKeyFrame(keyCode, lit));
}

void KeyboardProtocol::UserLightEnd(int slot) { Send(UserLightEndFrame(slot)); }

bool KeyboardProtocol::MusicLevel(int musicMode, int level) {
  const CommandReport r = MusicLevelFrame(musicMode, level);
  return manager_.SendFeatureNoWait(r.data(), index_);
}

void KeyboardProtocol::MacroUpload(KeyTableSource& source, int keyProfile, int fnLayer) {
  Send(MacroBeginFrame());
  const auto payload = BuildMacroPayload(source.KeyAssignments(keyProfile, fnLayer), source);
  // Each of the kMacroDataReports reports is built by PackSubFrames from the whole payload and its
  // index k.
  for (size_t k = 0; k < kMacroDataReports; ++k) Send(PackSubFrames(kMacroMarker, payload.data(), payload.size(), k));
  Send(MacroEndFrame());
}

void KeyboardProtocol::KeyMapUpload(KeyTableSource& source, int keyProfile, int fnLayer) {
  Send(KeyMapBeginFrame());
  const auto payload = BuildKeyMapPayload(source.KeyAssignments(keyProfile, fnLayer));
  Send(PackSubFrames(kKeyMapMarker, payload.data(), payload.size(), 0));
  Send(KeyMapEndFrame());
}

void KeyboardProtocol::UploadKeyAssignments(KeyTableSource& source, int keyProfile, int fnLayer) {
  MacroUpload(source, keyProfile, fnLayer);
  // The keyboard gets kBetweenTablesMs between the macro end frame and the key-map begin frame.
  Pause(kBetweenTablesMs);
  KeyMapUpload(source, keyProfile, fnLayer);
}

void KeyboardProtocol::FactoryReset(DeviceFamily family) {
  if (family == DeviceFamily::First) {
    Send(FirstFamilyResetFrame());
    Pause(kFirstResetPauseMs);
    return;
  }
  // The second family's reset is a pair of output reports, the first built with true and the
  // second with false, sent kSecondResetPauseMs apart.
  const CommandReport request = SecondFamilyResetFrame(true);
  manager_.WriteOutput(request.data(), index_);
  Pause(kSecondResetPauseMs);
  const CommandReport after = SecondFamilyResetFrame(false);
  manager_.WriteOutput(after.data(), index_);
}

int KeyboardProtocol::ReadFirmwareVersion() {
  int version = 0;
  // version keeps its 0 unless the manager fills it in.
  manager_.ReadFirmwareVersion(index_, version);
  return version;
}
