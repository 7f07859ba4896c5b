/*
 * Builds 64-byte keyboard command reports and the macro and key-map payloads that PackSubFrames
 * later splits into reports. Frame, Signed and SecondFamilyFrame place fixed headers into zeroed
 * arrays. BuildMacroPayload fills up to 12 blocks of 64 bytes, using WireEvents, CutPrefix and
 * MacroEvents to turn recorded steps into at most 30 events per macro. BuildKeyMapPayload fills
 * the plain key table, and KeysBeyondTables repeats both payloads' placement rules to list the
 * keys that get no place.
 */
#include "app/device/CommandFrames.h"

#include <algorithm>
#include <initializer_list>

#include "app/device/CommandSignatures.h"

namespace {

using namespace signature;
constexpr uint8_t kFeatureId = kFeatureReportId;

// Copies head from byte 0; the rest stays zero, so head must not exceed 64 bytes.
CommandReport Frame(std::initializer_list<uint8_t> head) {
  CommandReport r{};
  std::copy(head.begin(), head.end(), r.begin());
  return r;
}

// 07, a four-byte signature, then `rest` from byte 5.
CommandReport Signed(const Four& sig, std::initializer_list<uint8_t> rest = {}) {
  CommandReport r = Frame({kFeatureId});
  std::copy(sig.begin(), sig.end(), r.begin() + 1);
  std::copy(rest.begin(), rest.end(), r.begin() + 5);
  return r;
}

// Keeps the low 8 bits: 256 becomes 0 and -1 becomes 255.
uint8_t Byte(int v) { return static_cast<uint8_t>(v & 0xFF); }

// Second family: every output report starts with this magic.
CommandReport SecondFamilyFrame(std::initializer_list<uint8_t> rest) {
  CommandReport r{};
  std::copy(kSecondFamilyMagic.begin(), kSecondFamilyMagic.end(), r.begin());
  std::copy(rest.begin(), rest.end(), r.begin() + 4);
  return r;
}

// Writes one block at `at` (64 bytes): 00 00, key, repeat, events.
void PutBlock(uint8_t* at, int keyCode, int repeat, const std::vector<MacroWireEvent>& events) {
  // Bytes 0-1 stay zero. A repeat of 0 becomes 1, events past 30 are dropped, and event 29's two
  // bytes end at byte 63.
  at[2] = Byte(keyCode);
  at[3] = Byte(std::clamp(repeat, 1, 255));
  for (size_t e = 0; e < events.size() && e < kMacroEventsPerBlock; ++e) {
    at[4 + 2 * e] = events[e].usage;
    at[5 + 2 * e] = events[e].delay;
  }
}

}  // namespace

CommandReport SetLightModeFrame(DeviceFamily family, int mode, int brightness, int speed, std::optional<int> slot) {
  // The second family ignores slot.
  if (family == DeviceFamily::Second) return SecondFamilyFrame({kSecondFamilyLightMode, Byte(mode - 1), Byte(brightness), Byte(speed)});
  return Frame({kFeatureId, kLightMode, kLightMode, Byte(mode - 1), Byte(brightness), Byte(speed), 0x00,
                Byte(slot.value_or(0))});
}

CommandReport UserLightBeginFrame(int slot) {
  return Signed(kUserLight, {kUserLightBeginByte, 0x00, Byte(slot)});
}

CommandReport UserLightKeyFrame(int keyCode, bool lit) {
  return Signed(kUserLight, {Byte(keyCode), static_cast<uint8_t>(lit ? 1 : 0)});
}

CommandReport UserLightEndFrame(int slot) {
  return Signed(kUserLight, {kUserLightEndByte, 0x00, Byte(slot)});
}

CommandReport MusicLevelFrame(int musicMode, int level) {
  return Signed(kMusicLevel, {Byte(musicMode), Byte(std::clamp(level, 0, 255))});
}

CommandReport MacroBeginFrame() { return Signed(kMacroBegin); }
CommandReport MacroEndFrame() { return Signed(kMacroEnd); }
CommandReport KeyMapBeginFrame() { return Signed(kKeyMapBegin); }
CommandReport KeyMapEndFrame() { return Signed(kKeyMapEnd); }
CommandReport FirstFamilyResetFrame() { return Frame({kFeatureId, kResetCommand, kResetArgument}); }

CommandReport SecondFamilyResetFrame(bool request) {
  const uint8_t v = request ? kSecondFamilyResetRequest : 0x00;
  return SecondFamilyFrame({v, v, v, v, v, v});
}

// Group g fills bytes 8g to 8g + 7. For report 1 and group 2, byte 0 comes from payload[48 + 12] =
// payload[60], and the 768-byte macro payload fills reports 0-15.
CommandReport PackSubFrames(uint8_t marker, const uint8_t* payload, size_t payloadSize, size_t reportIndex) {
  CommandReport r{};
  for (size_t g = 0; g < 8; ++g) {
    r[8 * g] = kFeatureId;
    r[8 * g + 1] = marker;
    for (size_t b = 0; b < 6; ++b) {
      const size_t from = kPayloadPerReport * reportIndex + 6 * g + b;
      r[8 * g + 2 + b] = from < payloadSize ? payload[from] : 0;
    }
  }
  return r;
}

namespace {

std::vector<MacroWireEvent> WireEvents(const std::vector<UploadMacroStep>& steps) {
  std::vector<MacroWireEvent> all;
  for (const UploadMacroStep& s : steps) {
    // Only kinds 2 and 3 become events; kind 3 passes true to EncodeDelay, and CutPrefix reads bit
    // 0x80 of the delay as a release.
    if (s.kind != 2 && s.kind != 3) continue;
    all.push_back({VirtualKeyToUsage(s.virtualKey), EncodeDelay(s.kind == 3, s.delayMs)});
  }
  return all;
}

// A too long macro keeps the prefix that leaves room to release what it holds:
// its length, and the keys it leaves held (in press order).
size_t CutPrefix(const std::vector<MacroWireEvent>& all, std::vector<uint8_t>& held) {
  // Each event updates a trial held list, and the loop stops when kept + 1 + held would exceed 30,
  // leaving one slot per held key. For example, 25 kept with 4 held, then a press giving 5 held:
  // 26 + 5 = 31 stops, so 25 events plus 4 releases remain. Releasing an unheld key changes
  // nothing.
  held.clear();
  size_t kept = 0;
  for (const MacroWireEvent& e : all) {
    const bool released = (e.delay & 0x80) != 0;
    std::vector<uint8_t> after = held;
    if (!released && e.usage != 0) {
      after.push_back(e.usage);
    } else if (released) {
      const auto it = std::find(after.begin(), after.end(), e.usage);
      if (it != after.end()) after.erase(it);
    }
    if (kept + 1 + after.size() > kMacroEventsPerBlock) break;
    ++kept;
    held = std::move(after);
  }
  return kept;
}

}  // namespace

std::vector<MacroWireEvent> MacroEvents(const std::vector<UploadMacroStep>& steps) {
  std::vector<MacroWireEvent> all = WireEvents(steps);
  if (all.size() <= kMacroEventsPerBlock) return all;
  std::vector<uint8_t> held;
  all.resize(CutPrefix(all, held));
  // Releases go newest first, each with EncodeDelay(true, 10).
  for (auto it = held.rbegin(); it != held.rend(); ++it) all.push_back({*it, EncodeDelay(true, 10)});
  return all;
}

size_t MacroKeyStepsSent(const std::vector<UploadMacroStep>& steps) {
  const std::vector<MacroWireEvent> all = WireEvents(steps);
  // Uses the same cut as MacroEvents, so the count matches what is sent.
  if (all.size() <= kMacroEventsPerBlock) return all.size();
  std::vector<uint8_t> held;
  return CutPrefix(all, held);
}

std::array<uint8_t, kMacroPayloadSize> BuildMacroPayload(const std::vector<UploadKeyRecord>& records,
                                                         KeyTableSource& source) {
  std::array<uint8_t, kMacroPayloadSize> payload{};
  size_t blocks = 0;
  // Macro blocks always precede shortcut blocks, whatever the key order.
  for (const UploadKeyRecord& r : records) {
    if (r.macroType != kAssignMacro || blocks == kMacroBlocks) continue;
    // A macro without play times still takes a block, but that block has no events and a repeat of
    // 1.
    const std::optional<int> times = source.MacroPlayTimes(r.macroValue);
    const std::vector<MacroWireEvent> events = times ? MacroEvents(source.MacroSteps(r.macroValue))
                                                     : std::vector<MacroWireEvent>{};
    PutBlock(payload.data() + kMacroBlockSize * blocks++, r.keyCode, times.value_or(1), events);
  }
  for (const UploadKeyRecord& r : records) {
    if (r.macroType != kAssignShortcut || blocks == kMacroBlocks) continue;
    // Shortcuts take the blocks left after the macros and always play once.
    PutBlock(payload.data() + kMacroBlockSize * blocks++, r.keyCode, 1, ShortcutSequence(r.macroValue));
  }
  return payload;
}

std::array<uint8_t, kKeyMapPayloadSize> BuildKeyMapPayload(const std::vector<UploadKeyRecord>& records) {
  std::array<uint8_t, kKeyMapPayloadSize> payload{};
  size_t pairs = 0;
  for (const UploadKeyRecord& r : records) {
    if (r.macroType == kAssignDefault || r.macroType == kAssignMacro || r.macroType == kAssignShortcut) continue;
    if (pairs == kKeyMapPairs) break;
    // Key codes go in bytes 0-11 and values in 12-23; bytes 24-47 stay zero.
    payload[pairs] = Byte(r.keyCode);
    payload[kKeyMapPairs + pairs] = Byte(r.macroValue);
    ++pairs;
  }
  return payload;
}

std::vector<int> KeysBeyondTables(const std::vector<UploadKeyRecord>& records) {
  // Macros are counted first because shortcut blocks follow every macro block. With 10 macros and
  // 3 shortcuts, the first two shortcuts fit (10 + 0 and 10 + 1 < 12), and the third is listed.
  const size_t macros = static_cast<size_t>(
      std::count_if(records.begin(), records.end(), [](const UploadKeyRecord& r) { return r.macroType == kAssignMacro; }));
  size_t macroSeen = 0, shortcutSeen = 0, pairs = 0;
  std::vector<int> beyond;
  for (const UploadKeyRecord& r : records) {
    bool fits = true;
    if (r.macroType == kAssignDefault) continue;
    if (r.macroType == kAssignMacro) {
      fits = macroSeen++ < kMacroBlocks;
    } else if (r.macroType == kAssignShortcut) {
      // Shortcut blocks follow every macro block.
      fits = std::min(macros, kMacroBlocks) + shortcutSeen++ < kMacroBlocks;
    } else {
      // Any other non-default type competes for the 12 key-map pairs.
      fits = pairs++ < kKeyMapPairs;
    }
    if (!fits) beyond.push_back(r.keyCode);
  }
  return beyond;
}
