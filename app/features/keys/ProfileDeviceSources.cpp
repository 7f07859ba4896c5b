/*
 * Adapts the profile database to the device link's source interfaces by reading rows and copying
 * their fields into upload records and stored actions. Key records keep the database's order,
 * macro steps are ordered by record index, and a missing stored action comes back as nullopt.
 */
#include "app/features/keys/ProfileDeviceSources.h"

#include <algorithm>
#include <climits>

#include "app/data/ProfileDatabase.h"

std::vector<UploadKeyRecord> ProfileKeyTableSource::KeyAssignments(int keyProfile, int fnLayer) {
  std::vector<KeyAssignmentRow> rows;
  db_.ListKeyAssignments(keyProfile, fnLayer, rows);
  std::vector<UploadKeyRecord> out;
  out.reserve(rows.size());
  for (const auto& r : rows) out.push_back({r.key_code, r.macro_type, r.macro_value});
  return out;
}

std::optional<int> ProfileKeyTableSource::MacroPlayTimes(int macroId) {
  int playTimes = 0;
  // A failed read gives nullopt rather than a play count of 0.
  if (!db_.GetMacroPlayTimes(macroId, playTimes)) return std::nullopt;
  return playTimes;
}

std::vector<UploadMacroStep> ProfileKeyTableSource::MacroSteps(int macroId) {
  std::vector<MacroEventRow> events;
  db_.ListMacroEvents(macroId, events);
  // stable_sort keeps events with equal record_index in the order the database returned them.
  std::stable_sort(events.begin(), events.end(),
                   [](const MacroEventRow& a, const MacroEventRow& b) { return a.record_index < b.record_index; });
  std::vector<UploadMacroStep> steps;
  steps.reserve(events.size());
  for (const auto& e : events) steps.push_back({e.type, e.value, e.delay_time});
  return steps;
}

std::optional<StoredKeyAction> ProfileKeyActionSource::GetOtherData(int id) {
  // The read leaves the outputs alone when no row matches: a kind no row can
  // hold tells the two apart.
  constexpr int kNoRow = INT_MIN;
  StoredKeyAction action;
  action.kind = kNoRow;
  db_.GetOtherData(id, action.text, action.param, action.kind);
  if (action.kind == kNoRow) return std::nullopt;
  return action;
}
