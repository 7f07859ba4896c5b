/*
 * Runs the macro tab: it reads macros and their events from the profile database, keeps the
 * selected macro's steps in steps_, and pushes them to the view. Every step edit writes the whole
 * list back through SaveSteps. Recording runs StartRecording, then one Captured call per key event
 * from the view's capture, then StopRecording, which releases the keyboard and saves. Most page
 * entry points return early without a view or while recording, so the list and steps cannot change
 * under a recording. copySource_ remembers the last copied macro for the list menu and is cleared
 * whenever a macro loads.
 */
#include "app/features/macros/MacroFeature.h"

#include <algorithm>

#include "app/data/Localization.h"
#include "app/data/ProfileDatabase.h"
#include "app/device/CommandFrames.h"
#include "app/features/NameRules.h"
#include "korinui/WinDefs.h"
#include "korinui/WindowSystem.h"

namespace {

constexpr int kRenameTitle = 33, kBannedMessage = 621, kEmptyMessage = 330;
constexpr int kFullTitle = 370, kFullMessage = 369;
constexpr int kMacroTitle = 206, kNotSavedMessage = 735;
// FreeName tries the numbers 1 to this one, in order.
constexpr int kLastNumber = 1000;
// SavePlayback clamps the repeat count into this range.
constexpr int kMinRepeat = 1, kMaxRepeat = 99;
constexpr int kDefaultDelay = 10;

// Reads only the leading digits and stops at the first other character: "12a5" gives 12, while ""
// or "a1" gives 0.
int Decimal(const std::wstring& text) {
  int value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    // The cap stops a long run of digits from overflowing int.
    value = std::min(value * 10 + (c - L'0'), 1000000);
  }
  return value;
}

// Index of the first key step the upload leaves out (a macro longer than the
// keyboard's table is cut where the keys it holds can still be released); -1
// when all are sent.
int NotSentFrom(const std::vector<MacroStep>& steps) {
  // Mirrors the steps in upload form, so the count of key steps sent is worked out by the same
  // rule the upload uses.
  std::vector<UploadMacroStep> upload;
  for (const MacroStep& step : steps) upload.push_back({step.type, step.value, step.delay});
  size_t sent = MacroKeyStepsSent(upload);
  for (size_t i = 0; i < steps.size(); ++i) {
    // Only types 2 and 3 are counted as key steps. With sent = 2 and key steps at indices 0, 1 and
    // 3, index 0 takes sent to 1, index 1 takes it to 0, and index 3 finds 0 and is returned.
    if (steps[i].type != 2 && steps[i].type != 3) continue;
    if (sent-- == 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// The protocol is not used here; loading goes through the same path as a factory restore.
void MacroFeature::KeyboardLoaded(const KeyboardSnapshot& keyboard, KeyboardProtocol&) { FactoryRestored(keyboard); }

// The list is offered for the first family only.
void MacroFeature::FactoryRestored(const KeyboardSnapshot& keyboard) {
  // LoadMacroPage touches the view, so it is posted to the user-interface thread rather than run
  // on the caller's thread.
  if (keyboard.Family() == DeviceFamily::First) context_.OnUi([this] { LoadMacroPage(); });
}

void MacroFeature::WindowClosing() {
  if (recording_) StopRecording();
}

// Rows come in the order the database lists them. Each name goes through LocalizeName, so the
// shown text can differ from the stored name.
std::vector<MacroItem> MacroFeature::Items() {
  std::vector<MacroRow> rows;
  context_.Profiles().ListMacros(rows);
  std::vector<MacroItem> items;
  for (const MacroRow& row : rows)
    items.push_back({LocalizeName(row.name, kMacroNamePrefixes, kMacroWordTextId), row.macro_id});
  return items;
}

void MacroFeature::LoadMacroPage() {
  // Skipped while recording, so a capture never has its list or steps replaced.
  if (!view_ || recording_) return;
  copySource_ = 0;
  const std::vector<MacroItem> items = Items();
  view_->SetMacros(items);
  view_->EnableEditing(!items.empty());
  if (!items.empty()) view_->SelectMacro(items.front().macro);
  // With no macros, LoadMacro(0) empties the steps and shows the default playback settings.
  LoadMacro(items.empty() ? 0 : items.front().macro);
}

void MacroFeature::RefreshNames() {
  if (!view_) return;
  // Only the texts change; the selection and the steps stay as they are.
  for (const MacroItem& item : Items()) view_->SetMacroText(item.macro, item.text);
}

void MacroFeature::Selected() {
  if (!view_ || recording_) return;
  const int macro = view_->SelectedMacro();
  view_->EnableEditing(macro != 0);
  // Nothing selected: editing is disabled and the step list is emptied without touching the
  // database.
  if (macro == 0) {
    steps_.clear();
    ShowSteps();
    return;
  }
  LoadMacro(macro);
}

void MacroFeature::LoadMacro(int macro) {
  if (!view_) return;
  // The defaults go in first (repeat 1, recorded delays, fixed delay 10 and disabled). A macro
  // that is missing or not positive keeps them and shows no steps.
  steps_.clear();
  view_->SetRepeatText(L"1");
  view_->SetDelayMode(MacroRecorder::DelayMode::Recorded);
  view_->SetFixedDelayText(std::to_wstring(kDefaultDelay));
  view_->EnableFixedDelay(false);
  copySource_ = 0;
  MacroRow row;
  if (macro > 0 && context_.Profiles().GetMacro(macro, row)) {
    view_->SetRepeatText(std::to_wstring(row.play_times));
    // Other delay types keep the recorded-delays default.
    if (row.delay_type == 2) view_->SetDelayMode(MacroRecorder::DelayMode::None);
    if (row.delay_type == 3) {
      view_->SetDelayMode(MacroRecorder::DelayMode::Fixed);
      view_->EnableFixedDelay(true);
      view_->SetFixedDelayText(std::to_wstring(row.delay_time));
    }
    std::vector<MacroEventRow> events;
    context_.Profiles().ListMacroEvents(macro, events);
    for (const MacroEventRow& e : events) steps_.push_back({e.desc, e.type, e.value, e.delay_time});
  }
  ShowSteps();
}

void MacroFeature::ShowSteps(bool keepView) {
  // The not-sent index is recomputed each time, so dimming follows every edit.
  if (view_) view_->SetSteps(steps_, NotSentFrom(steps_), keepView);
}

// Callers have already checked view_. Names are checked against the list's shown texts, not the
// database. With "Macro 1" and "Macro 3" shown, this returns "Macro 2".
std::wstring MacroFeature::FreeName(const std::wstring& prefix) {
  const std::vector<MacroItem> shown = view_->Macros();
  int n = 1;
  for (; n <= kLastNumber; ++n) {
    const std::wstring name = prefix + L" " + std::to_wstring(n);
    if (std::none_of(shown.begin(), shown.end(), [&](const MacroItem& i) { return i.text == name; })) break;
  }
  // If every number up to kLastNumber is taken, n ends at 1001 and that name is returned without a
  // check.
  return prefix + L" " + std::to_wstring(n);
}

void MacroFeature::Add() {
  if (!view_ || recording_) return;
  const int id = context_.Profiles().AddMacro(FreeName(GetText(kMacroWordTextId)));
  // A failed insert leaves the list and the steps untouched.
  if (id <= 0) return;
  view_->SetMacros(Items());
  view_->SelectMacro(id);
  LoadMacro(id);
  view_->EnableEditing(true);
}

void MacroFeature::Delete() {
  if (!view_ || recording_) return;
  const int selected = view_->SelectedMacro();
  // Nothing happens unless the database delete succeeds.
  if (selected <= 0 || !context_.Profiles().DeleteMacro(selected)) return;
  const std::vector<MacroItem> shown = view_->Macros();
  // The position is found before the removal, because the neighbour is chosen from the list as it
  // was.
  size_t at = 0;
  while (at < shown.size() && shown[at].macro != selected) ++at;
  view_->RemoveMacro(selected);
  // The entry before it is selected (none when the first went); loading it
  // (or nothing) empties the steps and forgets the copy source.
  const int next = at > 0 ? shown[at - 1].macro : 0;
  view_->SelectMacro(next);
  LoadMacro(next);
  view_->EnableEditing(next != 0);
  // Its keys lost their function: the page and the keyboard follow.
  keys_.RefreshKeyPage(keys_.KeyProfile());
  context_.Queue(task::kUploadKeys, Busy::Dialog);
}

void MacroFeature::CopyMacro(int source) {
  ProfileDatabase& db = context_.Profiles();
  MacroRow row;
  if (source <= 0 || !db.GetMacro(source, row)) return;
  // The prefix ends in " -", so copying "Macro 1" gives "Macro 1 - 1", and a second copy gives
  // "Macro 1 - 2".
  const std::wstring name = FreeName(LocalizeName(row.name, kMacroNamePrefixes, kMacroWordTextId) + L" -");
  MacroRow copy = row;
  copy.name = name;
  const int id = db.AddMacroWithSettings(copy);
  if (id <= 0) return;
  std::vector<MacroEventRow> events;
  db.ListMacroEvents(source, events);
  // The copied events are given to the new macro before they are inserted.
  for (MacroEventRow& e : events) e.macro_id = id;
  db.AddMacroEvents(events);
  // The copy is appended to the list without changing the selection or the loaded steps.
  view_->AddMacro({name, id});
}

void MacroFeature::Copy() {
  if (!view_ || recording_) return;
  // The source is kept even if the copy fails; the list menu copies it again until another macro
  // loads.
  copySource_ = view_->SelectedMacro();
  CopyMacro(copySource_);
}

void MacroFeature::CopyFromMenu() {
  if (view_ && !recording_) CopyMacro(copySource_);
}

void MacroFeature::ListMenuWanted() {
  // The menu is offered only once the copy button has set a source.
  if (view_ && !recording_ && copySource_ > 0) view_->ShowCopyMenu();
}

void MacroFeature::StartRename() {
  if (view_ && !recording_ && view_->SelectedMacro() > 0) view_->StartRename();
}

void MacroFeature::Renamed(const std::wstring& text) {
  if (!view_) return;
  const int selected = view_->SelectedMacro();
  if (selected <= 0) return;
  // The list already shows the typed text, so a rejected rename puts the stored, localized name
  // back.
  auto restore = [&](int message) {
    view_->ShowMessage(kRenameTitle, message);
    MacroRow row;
    context_.Profiles().GetMacro(selected, row);
    view_->SetMacroText(selected, LocalizeName(row.name, kMacroNamePrefixes, kMacroWordTextId));
  };
  // A banned word is checked before empty text, so each rejection shows its own message.
  if (ContainsBannedWord(text)) {
    restore(kBannedMessage);
  } else if (text.empty()) {
    restore(kEmptyMessage);
  } else {
    context_.Profiles().RenameMacro(selected, text);
    // Keys that use this macro carry its name too, so they are renamed and the key page is
    // redrawn.
    context_.Profiles().RenameMacroInKeys(selected, text);
    keys_.RefreshKeyPage(keys_.KeyProfile());
  }
}

void MacroFeature::SavePlayback() {
  if (!view_) return;
  const int selected = view_->SelectedMacro();
  if (selected <= 0) return;
  MacroRow row;
  row.macro_id = selected;
  // Empty or non-numeric text gives 0 and is clamped to 1. The value is written back, so the box
  // shows what was stored.
  row.play_times = std::clamp(Decimal(view_->RepeatText()), kMinRepeat, kMaxRepeat);
  view_->SetRepeatText(std::to_wstring(row.play_times));
  const MacroRecorder::DelayMode mode = view_->DelayMode();
  // The enum's integer is stored as is; LoadMacro reads 2 as no delays and 3 as fixed.
  row.delay_type = static_cast<int>(mode);
  // The fixed delay is not clamped. Any other mode stores the default of 10.
  row.delay_time = mode == MacroRecorder::DelayMode::Fixed ? Decimal(view_->FixedDelayText()) : kDefaultDelay;
  context_.Profiles().UpdateMacroPlayback(row);
}

void MacroFeature::DelayModeChosen(MacroRecorder::DelayMode mode) {
  if (view_) view_->EnableFixedDelay(mode == MacroRecorder::DelayMode::Fixed);
}

void MacroFeature::StartRecording() {
  if (!view_ || recording_) return;
  const int selected = view_->SelectedMacro();
  if (selected <= 0) return;
  // The count comes from the stored events, not from steps_.
  const int keySteps = context_.Profiles().CountMacroKeyEvents(selected);
  if (keySteps >= MacroRecorder::kMaxKeySteps) {
    view_->ShowMessage(kFullTitle, kFullMessage);
    return;
  }
  const MacroRecorder::DelayMode mode = view_->DelayMode();
  // The recorder gets the existing key-step count so it can report when the macro fills up.
  recorder_.Start(mode, mode == MacroRecorder::DelayMode::Fixed ? Decimal(view_->FixedDelayText()) : kDefaultDelay,
                  keySteps);
  // recording_ is set only after capture begins, so a refused capture leaves the page unlocked.
  if (!view_->BeginCapture()) return;
  recording_ = true;
  view_->ShowRecording(true);
}

void MacroFeature::StopRecording() {
  if (!recording_) return;
  // Cleared first, so a call that arrives during this stop (a focus loss, or a full report)
  // returns at once.
  recording_ = false;
  // The keyboard goes back first, whatever follows.
  if (view_) {
    view_->EndCapture();
    view_->ShowRecording(false);
  }
  SaveSteps();
}

void MacroFeature::Captured(WPARAM kind, LPARAM data) {
  if (!recording_ || !view_) return;
  if (kind == WM_KILLFOCUS) {
    // Keys typed elsewhere would be lost to the recording: it ends here.
    StopRecording();
    return;
  }
  if (kind != WM_KEYDOWN && kind != WM_KEYUP) return;
  // Keys beyond the keyboard page (media keys) have no stored code and are no step.
  const int usage = static_cast<int>(data & korinui::win::kKeyCaptureCodeMask);
  const bool repeat = (data & korinui::win::kKeyCaptureRepeat) != 0;
  const auto time = static_cast<uint32_t>(static_cast<uint64_t>(data) >> 32);
  const MacroRecorder::Outcome out = recorder_.OnKey(usage, kind == WM_KEYDOWN, repeat, time);
  // A step's delay is known only when the next key arrives, so it is written back into the
  // previous step.
  if (out.previousDelay && !steps_.empty()) {
    steps_.back().delay = *out.previousDelay;
    view_->SetLastStepDelay(*out.previousDelay);
  }
  if (out.step) {
    steps_.push_back(*out.step);
    view_->AppendStep(*out.step);
  }
  if (out.full) {
    // Stopping first saves the steps and releases the keyboard before the message box appears.
    StopRecording();
    view_->ShowMessage(kFullTitle, kFullMessage);
  }
}

void MacroFeature::SaveSteps() {
  const int selected = view_ ? view_->SelectedMacro() : 0;
  if (selected <= 0) return;
  std::vector<MacroEventRow> rows;
  for (size_t i = 0; i < steps_.size(); ++i)
    rows.push_back({0, selected, steps_[i].type, static_cast<int>(i), steps_[i].name, steps_[i].value, steps_[i].delay});
  // Replaced as a whole: the delete and the inserts go in one transaction.
  // A failure (a full disk) is said where the user acted; the stored steps
  // stay as they were. A database that never opened was told at start.
  ProfileDatabase& db = context_.Profiles();
  if (!db.ReplaceMacroEvents(selected, rows) && db.IsOpenFlag()) view_->ShowMessage(kMacroTitle, kNotSavedMessage);
}

void MacroFeature::MoveStepUp() {
  if (!view_ || recording_) return;
  const int at = view_->SelectedStep();
  // The first step cannot move up, and an index outside the list does nothing.
  if (at <= 0 || at >= static_cast<int>(steps_.size())) return;
  std::swap(steps_[static_cast<size_t>(at)], steps_[static_cast<size_t>(at - 1)]);
  // keepView keeps the scroll position. SetSteps clears the selection, so it is restored on the
  // next line.
  ShowSteps(true);
  view_->SelectStep(at - 1);
  SaveSteps();
}

void MacroFeature::MoveStepDown() {
  if (!view_ || recording_) return;
  const int at = view_->SelectedStep();
  // The last step cannot move down.
  if (at < 0 || at + 1 >= static_cast<int>(steps_.size())) return;
  std::swap(steps_[static_cast<size_t>(at)], steps_[static_cast<size_t>(at + 1)]);
  ShowSteps(true);
  view_->SelectStep(at + 1);
  SaveSteps();
}

void MacroFeature::DeleteStep() {
  if (!view_ || recording_) return;
  const int at = view_->SelectedStep();
  if (at < 0 || at >= static_cast<int>(steps_.size())) return;
  steps_.erase(steps_.begin() + at);
  ShowSteps(true);
  // After deleting the last step, the new last one is selected; an emptied list gets -1, which
  // selects nothing.
  view_->SelectStep(std::min(at, static_cast<int>(steps_.size()) - 1));
  SaveSteps();
}

void MacroFeature::DelayEdited(int index) {
  if (!view_ || index < 0 || index >= static_cast<int>(steps_.size())) return;
  // The new delay is read back from the view's row, then the whole list is saved.
  steps_[static_cast<size_t>(index)].delay = view_->StepDelay(index);
  SaveSteps();
}
