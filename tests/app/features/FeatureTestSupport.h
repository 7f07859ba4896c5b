// Feature logic without a window: a context over a scratch profile database and
// one simulated keyboard of either family, recording what a feature queues.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "../data/DataTestSupport.h"
#include "../device/DeviceTestSupport.h"
#include "app/data/LightFrameDatabase.h"
#include "app/data/ProfileDatabase.h"
#include "app/features/FeatureContext.h"
#include "platform/DesktopOpener.h"
#include "platform/TextPaster.h"

namespace {

// The program-wide settings in memory, recording what was asked.
class FakeProgramSettings final : public ProgramSettings {
 public:
  int Language() const override { return language; }
  bool SetLanguage(int id) override {
    language = id;
    return writable;
  }
  int DefaultLanguage() const override { return localeLanguage; }
  bool ResetCloseBehaviour() override {
    closeReset = true;
    return writable;
  }
  bool AutostartEnabled() const override { return autostart; }
  bool SetAutostart(bool on) override {
    if (writable) autostart = on;
    return writable;
  }
  std::optional<bool> FollowApps() const override { return followApps; }
  bool SetFollowApps(bool on) override {
    followApps = on;
    return true;
  }
  std::optional<bool> followApps;
  bool RebuildModelData() override {
    if (!modelSelected) return false;
    ++rebuilds;
    return true;
  }
  int language = 2052, localeLanguage = 1033, rebuilds = 0;
  bool closeReset = false, autostart = false, modelSelected = true;
  bool writable = true;  // false: every write fails, as on a full disk
};

class TestFeatureContext final : public FeatureContext {
 public:
  explicit TestFeatureContext(DeviceFamily family)
      : rig(family), type(family == DeviceFamily::First ? 101 : 201) {
    folder.MakeDbFolder();
    opened = db.OpenDatabase(folder.WidePath(), L"ORVA 100_V4");
  }

  KeyboardSnapshot Current() const override {
    KeyboardSnapshot k;
    k.type = type;
    k.modelEntry = 0;
    k.deviceIndex = rig.manager.IndexOf(kVid, kPid);
    k.features = features;
    return k;
  }
  void Queue(int taskId, Busy busy) override { queued.push_back({taskId, busy}); }
  bool TaskPending() const override { return pending; }
  void OnUi(std::function<void()> call) override { call(); }
  KeyboardProtocol Keyboard() override { return KeyboardProtocol(rig.manager, Current().deviceIndex); }
  ProfileDatabase& Profiles() override { return db; }
  LightFrameDatabase& LightFrames() override { return frames; }
  ProgramSettings& Settings() override { return settings; }
  SoftwareIdentity Software() const override { return software; }
  void EndProgram(int code) override { ended.push_back(code); }

  // The bytes the keyboard received, in order (feature reports with their id,
  // output reports without the leading 0).
  std::vector<std::vector<uint8_t>> Sent() const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& r : rig.keyboard->Reports())
      if (r.kind != SimulatedKeyboard::ReportKind::Get) out.push_back(r.bytes);
    return out;
  }

  struct Queued {
    int id;
    Busy busy;
  };
  mutable SimulatedRig rig;
  int type;
  DeviceFeatures features;
  DataTestFolder folder;
  ProfileDatabase db;
  LightFrameDatabase frames;
  FakeProgramSettings settings;
  SoftwareIdentity software;
  std::vector<int> ended;
  bool opened = false;
  std::vector<Queued> queued;
  bool pending = false;
};

// The desktop services of the key actions, recording what they were asked.
class RecordingOpener final : public platform::DesktopOpener {
 public:
  bool OpenProgramOrFile(const std::wstring& target) override {
    opened.push_back(target);
    return true;
  }
  bool OpenAddress(const std::wstring& address) override {
    opened.push_back(address);
    return true;
  }
  std::vector<std::wstring> opened;
};

class RecordingPaster final : public platform::TextPaster {
 public:
  bool PasteText(const std::wstring& text) override {
    pasted.push_back(text);
    return true;
  }
  std::vector<std::wstring> pasted;
};

// The first bytes of a report, then zeros to 64.
inline std::vector<uint8_t> Report(std::initializer_list<uint8_t> head) {
  std::vector<uint8_t> r(head);
  r.resize(64, 0);
  return r;
}

}  // namespace
