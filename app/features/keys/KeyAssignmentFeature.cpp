#include "app/features/keys/KeyAssignmentFeature.h"

#include "app/data/Localization.h"
#include "app/data/ProfileDatabase.h"

KeyAssignmentFeature::KeyAssignmentFeature(FeatureContext& context, platform::DesktopOpener& opener,
                                           platform::TextPaster& paster)
    : context_(context),
      actions_(context.Profiles()),
      runner_(actions_, opener, paster, [this](int profile) { SwitchKeyProfile(profile); }) {}

void KeyAssignmentFeature::KeyboardSelected(const KeyboardSnapshot&) { fnLayer_ = 0; }

void KeyAssignmentFeature::RunTask(int taskId, const KeyboardSnapshot&, KeyboardProtocol& protocol) {
  if (taskId != task::kUploadKeys) return;
  ProfileKeyTableSource source(context_.Profiles());
  protocol.UploadKeyAssignments(source, keyProfile_, fnLayer_);
}

void KeyAssignmentFeature::KeyAction(int actionId) { runner_.RunKeyAction(actionId); }

void KeyAssignmentFeature::SwitchKeyProfile(int profile) {
  keyProfile_ = profile;
  RefreshKeyPage(profile);
  if (switched_) switched_(profile);
}

void KeyAssignmentFeature::KeyboardLoaded(const KeyboardSnapshot& keyboard, KeyboardProtocol&) {
  if (keyboard.Family() == DeviceFamily::First) context_.OnUi([this] { RefreshKeyPage(keyProfile_); });
}

namespace {

// The label text of an assigned key's kind; 0 for none.
int LabelText(int kind) {
  switch (kind) {
    case 1: return 202;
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
constexpr int kRemapFullTitle = 368, kRemapFullMessage = 367;
constexpr int kMacroFullTitle = 364, kMacroFullMessage = 363;

}  // namespace

void KeyAssignmentFeature::ShowAssignment(const KeyAssignmentRow& row) {
  view_->MarkKey(row.key_code, true);
  if (const int label = LabelText(row.macro_type))
    view_->SetKeyLabel(row.key_code, GetText(label), row.macro_type == 1 ? std::wstring() : row.macro_desc);
}

void KeyAssignmentFeature::RefreshKeyPage(int profile) {
  if (!view_) return;
  view_->ClearMarks();
  std::vector<KeyAssignmentRow> rows;
  context_.Profiles().ListKeyAssignments(profile, fnLayer_, rows);
  for (const KeyAssignmentRow& row : rows) ShowAssignment(row);
  view_->RedrawKeyboard();
}

void KeyAssignmentFeature::SelectKey(UINT code) {
  if (!view_ || (code != 2 && code != 5)) return;
  selectedKey_ = view_->SelectedKeyValue();
  if (selectedKey_ == kNoKey) {
    view_->ClearKeySelection();
    view_->ShowMessage(kSelectTitle, kSelectMessage);
    return;
  }
  if (code == 5 && selectedKey_ == 0) return;
  KeyAssignmentRow row;
  if (!context_.Profiles().GetKeyAssignment(keyProfile_, fnLayer_, selectedKey_, row)) row = KeyAssignmentRow();
  view_->MarkPickerItem(row.macro_value, row.macro_value2, row.macro_value3);
  if (code == 5) view_->OpenKeyMenu();
}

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
  context_.Queue(task::kUploadKeys, Busy::Dialog);
}

void KeyAssignmentFeature::OnKeyMenuItem(int item) {
  if (!view_) return;
  if (item == kMenuDefault) {
    AssignKey(KeyAssignmentRow());
  } else if (item == kMenuMacro || item == kMenuShortcut) {
    if (CountKinds(3, 7) >= kTableSize) view_->ShowMessage(kMacroFullTitle, kMacroFullMessage);
    // The composer dialog that follows belongs to the key tab still to come.
  }
}
