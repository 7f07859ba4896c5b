/*
 * Keeps the key tab's state (key profile, Fn layer, selected key) and turns page events into
 * database writes, view updates and queued uploads. Page input arrives through SelectKey,
 * OnPickerClicked and OnKeyMenuItem, which store rows with AssignKey or through the composer's
 * ComposerAccept. Those paths queue task::kUploadKeys, and RunTask later sends the current profile
 * and layer with the worker's protocol. view_ is null until a page sets it, so page operations
 * return early or skip drawing without it. Stored key actions run through runner_, whose
 * profile-switch callback reloads the page and tells the listener.
 */
#include "app/features/keys/KeyAssignmentFeature.h"

#include "app/data/Localization.h"

#include <map>
#include "app/data/ProfileDatabase.h"
#include "app/device/CommandFrames.h"

KeyAssignmentFeature::KeyAssignmentFeature(FeatureContext& context, platform::DesktopOpener& opener,
                                           platform::TextPaster& paster)
    : context_(context),
      actions_(context.Profiles()),
      runner_(actions_, opener, paster, [this](int profile) { SwitchKeyProfile(profile); }) {}

void KeyAssignmentFeature::KeyboardSelected(const KeyboardSnapshot&) {
  fnLayer_ = 0;
  quietWaiting_ = false;  // a wait queued for a keyboard that went was dropped with it
}

void KeyAssignmentFeature::RunTask(int taskId, const KeyboardSnapshot&, KeyboardProtocol& protocol) {
  if (taskId != task::kUploadKeys) return;
  quietWaiting_ = false;  // a change from now on needs an upload of its own
  // The flag is cleared before the profile is read, so a profile change after this point queues a
  // fresh quiet upload instead of being lost. onKeyboard_ records the profile being sent.
  const int profile = keyProfile_;
  onKeyboard_ = profile;
  ProfileKeyTableSource source(context_.Profiles());
  protocol.UploadKeyAssignments(source, profile, fnLayer_);
}

bool KeyAssignmentFeature::QueueQuietUpload() {
  // exchange returns the previous flag: the first call sets it and queues, and later calls return
  // false until RunTask clears it. So three quick changes give one upload, carrying the profile
  // current when it runs.
  if (quietWaiting_.exchange(true)) return false;
  context_.Queue(task::kUploadKeys, Busy::No);
  return true;
}

void KeyAssignmentFeature::KeyAction(int actionId) { runner_.RunKeyAction(actionId); }

void KeyAssignmentFeature::SwitchKeyProfile(int profile) {
  keyProfile_ = profile;
  // The page is redrawn before the listener hears of the switch.
  RefreshKeyPage(profile);
  if (switched_) switched_(profile);
}

namespace {

// The label text of an assigned key's kind; 0 for none.
int LabelText(int kind) {
  switch (kind) {
    case 1: return 202;
    // Kinds 2 and 12 (picker codes below, and from, kHighPickerCode) share one label.
    case 2: case 12: return 205;
    case 3: return 206;
    case 5: return 207;
    case 6: return 208;
    case 7: return 209;
    case 8: return 210;
    case 9: return 211;
    case 10: return 212;
    default: return 0;
  }
}

constexpr int kSelectTitle = 366, kSelectMessage = 365;
constexpr int kNotSentText = 729;
constexpr int kRemapFullTitle = 368, kRemapFullMessage = 367;
constexpr int kMacroFullTitle = 364, kMacroFullMessage = 363;
constexpr int kMacroTitle = 206, kEmptyMacroMessage = 293;
constexpr int kShortcuts = 15, kFirstShortcutText = 701;

}  // namespace

void KeyAssignmentFeature::ShowAssignment(const KeyAssignmentRow& row) {
  view_->MarkKey(row.key_code, true);
  if (const int label = LabelText(row.macro_type))
    view_->SetKeyLabel(row.key_code, GetText(label), row.macro_type == 1 ? std::wstring() : row.macro_desc);
}

void KeyAssignmentFeature::RefreshKeyPage(int profile) {
  std::vector<KeyAssignmentRow> rows;
  context_.Profiles().ListKeyAssignments(profile, fnLayer_, rows);
  // Rows beyond the keyboard's tables stay stored but are not uploaded: say so
  // on the key rather than let the keyboard silently disagree with the page.
  std::vector<UploadKeyRecord> records;
  // The rows are turned into upload records so KeysBeyondTables judges them as the upload would.
  // notSent_ is updated even without a view, so KeysNotSent stays current.
  for (const KeyAssignmentRow& row : rows) records.push_back({row.key_code, row.macro_type, row.macro_value});
  notSent_ = KeysBeyondTables(records);
  if (!view_) return;
  view_->ClearMarks();
  for (const KeyAssignmentRow& row : rows) ShowAssignment(row);
  // This runs after every key is labelled, so for each key beyond the tables the description set
  // by ShowAssignment is replaced by text 729, while the kind's label stays.
  for (const int key : notSent_)
    for (const KeyAssignmentRow& row : rows)
      if (row.key_code == key) view_->SetKeyLabel(key, GetText(LabelText(row.macro_type)), GetText(kNotSentText));
  view_->RedrawKeyboard();
}

void KeyAssignmentFeature::SelectKey(UINT code) {
  // Codes other than 2 and 5 are ignored. The selection is read again from the keyboard control on
  // every click.
  if (!view_ || (code != 2 && code != 5)) return;
  selectedKey_ = view_->SelectedKeyValue();
  if (selectedKey_ == kNoKey) {
    view_->ClearKeySelection();
    view_->ShowMessage(kSelectTitle, kSelectMessage);
    return;
  }
  // A right click before any key was clicked (value 0) opens no menu.
  if (code == 5 && selectedKey_ == 0) return;
  KeyAssignmentRow row;
  // A key with no stored row gets a default row, whose zero values make MarkPickerItem clear the
  // picker mark.
  if (!context_.Profiles().GetKeyAssignment(keyProfile_, fnLayer_, selectedKey_, row)) row = KeyAssignmentRow();
  view_->MarkPickerItem(row.macro_value, row.macro_value2, row.macro_value3);
  if (code == 5) view_->OpenKeyMenu();
}

// Counts the rows of the current profile and layer whose kind is a or b, read fresh from the
// database on each call.
int KeyAssignmentFeature::CountKinds(int a, int b) {
  std::vector<KeyAssignmentRow> rows;
  context_.Profiles().ListKeyAssignments(keyProfile_, fnLayer_, rows);
  int n = 0;
  for (const KeyAssignmentRow& row : rows)
    if (row.macro_type == a || row.macro_type == b) ++n;
  return n;
}

void KeyAssignmentFeature::OnPickerClicked() {
  if (!view_) return;
  if (selectedKey_ == kNoKey) {
    view_->ShowMessage(kSelectTitle, kSelectMessage);
    return;
  }
  // The remap table is full, even when the selected key is one of its twelve.
  if (CountKinds(2, 12) >= kTableSize) {
    view_->ShowMessage(kRemapFullTitle, kRemapFullMessage);
    return;
  }
  const std::optional<PickerItem> item = view_->PickerChoice();
  if (!item) return;
  KeyAssignmentRow row;
  // For example, code 499 is stored as kind 2 and code 500 as kind 12.
  row.macro_type = item->code < kHighPickerCode ? 2 : 12;
  row.macro_value = item->code;
  row.macro_value2 = item->value2;
  row.macro_value3 = item->value3;
  row.macro_desc = item->name;
  AssignKey(row);
}

void KeyAssignmentFeature::AssignKey(KeyAssignmentRow row) {
  if (!view_) return;
  row.profile = keyProfile_;
  row.fn_layer = fnLayer_;
  row.key_code = selectedKey_;
  // Kind 0 carries no values: the save only removes the key's row.
  const int stored = context_.Profiles().SaveKeyAssignment(row);
  // A result of zero or less is treated as no row: the key's label, mark and selection are
  // cleared, and so is the picker mark.
  if (stored <= 0) {
    view_->SetKeyLabel(row.key_code, L"", L"");
    view_->MarkKey(row.key_code, false);
    view_->ClearKeySelection();
    view_->RedrawKeyboard();
    view_->MarkPickerItem(0, 0, 0);
  } else {
    ShowAssignment(row);
    view_->RedrawKeyboard();
    if (row.macro_type == 2 || row.macro_type == 12)
      view_->MarkPickerItem(row.macro_value, row.macro_value2, row.macro_value3);
  }
  // The upload is queued whichever branch ran, so a removal reaches the keyboard too.
  context_.Queue(task::kUploadKeys, Busy::Dialog);
}

void KeyAssignmentFeature::OnKeyMenuItem(int item) {
  if (!view_) return;
  if (item == kMenuDefault) {
    AssignKey(KeyAssignmentRow());
  } else if (item == kMenuMacro || item == kMenuShortcut) {
    // Macros and shortcuts share one twelve-entry table, so both menu items count kinds 3 and 7
    // together. Other item ids do nothing.
    if (CountKinds(3, 7) >= kTableSize) {
      view_->ShowMessage(kMacroFullTitle, kMacroFullMessage);
      return;
    }
    if (!view_->OpenComposer(item == kMenuMacro ? 3 : 7)) return;
    // The composer stored its row through ComposerAccept without touching the view, so the whole
    // page is reloaded before the upload is queued.
    RefreshKeyPage(keyProfile_);
    context_.Queue(task::kUploadKeys, Busy::Dialog);
  }
}

std::vector<KeyAssignmentFeature::ComposerChoice> KeyAssignmentFeature::ComposerChoices(int kind) {
  std::vector<ComposerChoice> choices;
  if (kind == 3) {
    std::vector<MacroRow> macros;
    context_.Profiles().ListMacros(macros);
    for (const MacroRow& m : macros)
      choices.push_back({m.macro_id, LocalizeName(m.name, kMacroNamePrefixes, kMacroWordTextId)});
  } else if (kind == 7) {
    // Values 1 to 15, paired with texts 701 to 715 in order.
    for (int i = 1; i <= kShortcuts; ++i) choices.push_back({i, GetText(kFirstShortcutText + i - 1)});
  }
  return choices;
}

bool KeyAssignmentFeature::ComposerAccept(int kind, const ComposerChoice& choice) {
  // Only macros are checked for key records. The save's result is not looked at, so true is
  // returned once the row has been passed to SaveKeyAssignment.
  if (kind == 3 && context_.Profiles().CountMacroKeyEvents(choice.value) == 0) {
    if (view_) view_->ShowMessage(kMacroTitle, kEmptyMacroMessage);
    return false;
  }
  KeyAssignmentRow row;
  row.profile = keyProfile_;
  row.fn_layer = fnLayer_;
  row.key_code = selectedKey_;
  row.macro_type = kind;
  row.macro_value = choice.value;
  row.macro_desc = choice.text;
  context_.Profiles().SaveKeyAssignment(row);
  return true;
}

std::wstring KeyAssignmentFeature::KeyName(int code) {
  static const std::map<int, const wchar_t*> kNames = {
      {40, L"Enter"},  {41, L"Esc"},   {42, L"Backspace"}, {43, L"Tab"},     {44, L"Space"},    {45, L"-_"},
      {46, L"+="},     {47, L"[{"},    {48, L"]}"},        {49, L"\\"},    {51, L";:"},       {52, L"'"},
      {53, L"~`"},     {54, L"<,"},    {55, L">."},        {56, L"/?"},      {57, L"Caps"},     {70, L"Print"},
      {71, L"Scroll"}, {72, L"Pause"}, {73, L"Ins"},       {74, L"Home"},    {75, L"PgUp"},     {76, L"Del"},
      {77, L"End"},    {78, L"PgDn"},  {79, L"Right"},     {80, L"Left"},    {81, L"Down"},     {82, L"UP"},
      {83, L"NumL"},   {84, L"/"},     {85, L"*"},         {86, L"-"},       {87, L"+"},        {88, L"Enter(K)"},
      {98, L"0"},      {99, L"."},     {101, L"MENU"},     {175, L"Fn"},     {224, L"L_Ctrl"},  {225, L"L_Shift"},
      {226, L"L_Alt"}, {227, L"Win"},  {228, L"R_Ctrl"},   {229, L"R_Shift"}, {230, L"R_Alt"}};
  // Letters, digits and function keys are computed: 4 gives A, 29 gives Z, 30 gives 1, 39 gives 0,
  // 58 gives F1 and 69 gives F12, and 89 to 97 give 1 to 9 again. Any code neither computed nor
  // listed in kNames returns an empty string.
  if (code >= 4 && code <= 29) return std::wstring(1, static_cast<wchar_t>(L'A' + code - 4));
  if (code >= 30 && code <= 38) return std::wstring(1, static_cast<wchar_t>(L'1' + code - 30));
  if (code == 39) return L"0";
  if (code >= 58 && code <= 69) return L"F" + std::to_wstring(code - 57);
  if (code >= 89 && code <= 97) return std::wstring(1, static_cast<wchar_t>(L'1' + code - 89));
  const auto it = kNames.find(code);
  return it == kNames.end() ? std::wstring() : it->second;
}
