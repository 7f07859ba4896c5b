/*
 * Builds the macro tab's controls on a tab layout, places them, and serves as the view that the
 * macro feature drives. Control notifications and window messages are routed back into the
 * feature. Build must come first: it sets page_ and host_, creates the controls and then registers
 * the page with the feature, and the destructor unregisters it. Any control pointer may be null if
 * creation failed, so every method checks before use. recording_ and notSent_ decide which note,
 * if any, shows under the steps.
 */
#include "app/features/macros/MacroPage.h"

#include "app/data/Localization.h"
#include "app/features/PageControls.h"
#include "korinui/CArea.h"
#include "korinui/CRadioButton.h"
#include "korinui/CRecordList.h"
#include "korinui/DListBox.h"
#include "korinui/MButton.h"
#include "korinui/MEdit.h"
#include "korinui/MTabLayout.h"
#include "korinui/MText.h"
#include "korinui/Notify.h"
#include "korinui/WindowSystem.h"

namespace {

using pagecontrols::As;
using pagecontrols::Enable;
using pagecontrols::Place;
using pagecontrols::Show;

constexpr ARGB kTextColour = 0xFFE6E6E6;
constexpr ARGB kNoteColour = 0xFFE6B450;  // the note under the steps stands out
constexpr ARGB kNotSentColour = 0xFF6E6E6E;
constexpr ARGB kEditBack = 0xFF080808;
constexpr DWORD kHeaderColour = 0x333333;
// Text ids for the note: recording, recording only while this window has the focus, and steps the
// keyboard will not receive.
constexpr int kRecordingNote = 730, kRecordingHereNote = 731, kNotSentNote = 732;

struct TextSpec {
  UINT id;
  int text;
};
// Each pair is a control id and a text id. They are used at creation and again by SetTexts when
// the language changes.
constexpr TextSpec kButtonTexts[] = {{MacroPage::kAdd, 311},    {MacroPage::kDelete, 312}, {MacroPage::kCopy, 31},
                                     {MacroPage::kRename, 33},  {MacroPage::kStart, 321},  {MacroPage::kStop, 322}};
constexpr TextSpec kLabelTexts[] = {{MacroPage::kListTitle, 300},     {MacroPage::kRepeatLabel, 316},
                                    {MacroPage::kFixedDelayUnit, 320}, {MacroPage::kStepsTitle, 323},
                                    {MacroPage::kHeaderKey, 335},      {MacroPage::kHeaderAction, 336},
                                    {MacroPage::kHeaderDelay, 337}};
constexpr TextSpec kRadioTexts[] = {{MacroPage::kRecordedDelays, 317}, {MacroPage::kNoDelays, 318},
                                    {MacroPage::kFixedDelay, 319}};
struct ImageButtonSpec {
  UINT id;
  const wchar_t* image;
  int tip;
};
// The step buttons have images and tooltips instead of titles.
constexpr ImageButtonSpec kStepButtons[] = {{MacroPage::kStepDelete, L"btn_record_del.png", 312},
                                            {MacroPage::kStepUp, L"btn_record_up.png", 326},
                                            {MacroPage::kStepDown, L"btn_record_down.png", 327}};

// Enabled only with a selected macro.
constexpr UINT kEditing[] = {MacroPage::kDelete,     MacroPage::kCopy,           MacroPage::kRename,
                             MacroPage::kRepeat,     MacroPage::kRecordedDelays, MacroPage::kNoDelays,
                             MacroPage::kFixedDelay, MacroPage::kStart,          MacroPage::kStop,
                             MacroPage::kStepUp,     MacroPage::kStepDown,       MacroPage::kStepDelete,
                             MacroPage::kSteps};
// Locked while recording (with the list and the tab strip).
constexpr UINT kLockedWhileRecording[] = {
    MacroPage::kAdd,        MacroPage::kDelete,   MacroPage::kCopy,       MacroPage::kRename,
    MacroPage::kRepeat,     MacroPage::kRecordedDelays, MacroPage::kNoDelays, MacroPage::kFixedDelay,
    MacroPage::kStepUp,     MacroPage::kStepDown, MacroPage::kStepDelete, MacroPage::kSteps};

// A digit-only edit limited to `limit` characters: 2 for the repeat count (at most 99) and 4 for
// the fixed delay (at most 9999).
MEdit* Edit(MTabLayout& page, UINT id, size_t limit, const wchar_t* text) {
  auto* edit = As<MEdit>(page.CreateControl(L"MEdit", id, CRect(), text));
  if (!edit) return nullptr;
  edit->SetImage(L"img_edit.png", 4);
  edit->SetEditBackColor(kEditBack);
  edit->SetTextColor(kTextColour);
  edit->SetDigitsOnly(true);
  edit->SetLimitText(limit);
  return edit;
}

}  // namespace

MacroPage::MacroPage(MacroFeature& feature) : feature_(feature) {}

MacroPage::~MacroPage() { feature_.SetView(nullptr); }

void MacroPage::Build(MTabLayout& page, PageHost& host) {
  host_ = &host;
  page_ = &page;
  // Areas made earlier are drawn beneath later ones, so the backgrounds come before the controls
  // that sit on them.
  page.CreateArea(L"CArea", kListBack, CRect(), L"");
  // The header band goes under its texts: made first, drawn first.
  page.CreateArea(L"CArea", kStepsBack, CRect(), L"");
  if (auto* band = As<CArea>(page.CreateArea(L"CArea", kHeaderBand, CRect(), L"")))
    band->SetTransparent(1, 255, kHeaderColour);
  for (const TextSpec& label : kLabelTexts) pagecontrols::Label(page, label.id, label.text, kTextColour);
  for (UINT id : {kHeaderKey, kHeaderAction, kHeaderDelay})
    if (auto* header = As<MText>(page.GetControl(id))) header->SetAlignment(1, 1);
  list_ = As<DListBox>(page.CreateControl(L"DListBox", kList, CRect(), L""));
  if (list_) {
    // Allows in-place editing of an item, which renaming uses.
    list_->EnableShowEdit(1);
    list_->SetEditImage(L"img_edit.png", 4);
    list_->SetImage(L"icon//icon_circle.png", 2);
  }
  for (const TextSpec& spec : kButtonTexts) {
    auto* button = As<MButton>(page.CreateControl(L"MButton", spec.id, CRect(), L""));
    if (!button) continue;
    button->SetImage(L"btn_apply.png", 4);
    button->SetTextColor(kTextColour);
  }
  // Start and Stop share one rectangle in Layout, so Stop stays hidden until a recording swaps
  // them.
  start_ = As<MButton>(page.GetControl(kStart));
  stop_ = As<MButton>(page.GetControl(kStop));
  Show(stop_, false);
  repeat_ = Edit(page, kRepeat, 2, L"1");
  for (size_t i = 0; i < std::size(kRadioTexts); ++i) {
    radios_[i] = As<CRadioButton>(page.CreateControl(L"CRadioButton", kRadioTexts[i].id, CRect(), L""));
    if (!radios_[i]) continue;
    radios_[i]->SetImage(L"btn_radiobox.png", 8);
    radios_[i]->SetTextColor(kTextColour);
    // The shared group name makes checking one delay radio uncheck the other two.
    radios_[i]->SetGroupName(L"DELAY_TIME");
  }
  // Recorded delays is checked by default, matching the default LoadMacro shows.
  if (radios_[0]) radios_[0]->SetCheck(1);
  // The starting text matches the feature's default delay of 10.
  fixedDelay_ = Edit(page, kFixedDelayBox, 4, L"10");
  steps_ = As<CRecordList>(page.CreateControl(L"CRecordList", kSteps, CRect(), L""));
  for (const ImageButtonSpec& spec : kStepButtons)
    if (auto* button = As<MButton>(page.CreateControl(L"CImageButton", spec.id, CRect(), L"")))
      button->SetImage(spec.image, 4);
  note_ = As<MText>(page.CreateArea(L"MText", kNote, CRect(), L""));
  if (note_) {
    note_->SetWordWrap(1);
    note_->SetTextColor(kNoteColour);
  }
  SetTexts();
  ShowNote();
  // Registered only after every control exists, so the feature's first calls find them.
  feature_.SetView(this);

  using korinui::kNotifyEditClosed, korinui::kNotifyPress, korinui::kNotifyRightClickItem;
  auto onClick = [&host](UINT id, std::function<void()> action) { pagecontrols::OnClick(host, id, std::move(action)); };
  onClick(kAdd, [this] { feature_.Add(); });
  onClick(kDelete, [this] { feature_.Delete(); });
  onClick(kCopy, [this] { feature_.Copy(); });
  onClick(kRename, [this] { feature_.StartRename(); });
  onClick(kStart, [this] { feature_.StartRecording(); });
  onClick(kStop, [this] { feature_.StopRecording(); });
  onClick(kStepUp, [this] { feature_.MoveStepUp(); });
  onClick(kStepDown, [this] { feature_.MoveStepDown(); });
  onClick(kStepDelete, [this] { feature_.DeleteStep(); });
  onClick(kRecordedDelays, [this] { feature_.DelayModeChosen(MacroRecorder::DelayMode::Recorded); });
  onClick(kNoDelays, [this] { feature_.DelayModeChosen(MacroRecorder::DelayMode::None); });
  onClick(kFixedDelay, [this] { feature_.DelayModeChosen(MacroRecorder::DelayMode::Fixed); });
  // A press selects, a right click asks for the copy menu, and a closed edit passes the item's new
  // text to Renamed.
  host.OnControl(kList, [this](UINT code, WPARAM, LPARAM index) -> LRESULT {
    if (code == kNotifyPress) feature_.Selected();
    if (code == kNotifyRightClickItem) feature_.ListMenuWanted();
    if (code == kNotifyEditClosed && list_) feature_.Renamed(list_->GetItemText(static_cast<int>(index)));
    return 0;
  });
  host.OnControl(kRepeat, [this](UINT code, WPARAM, LPARAM) -> LRESULT {
    // Only closing the repeat edit saves the playback settings.
    if (code == kNotifyEditClosed) feature_.SavePlayback();
    return 0;
  });
  host.OnControl(kSteps, [this](UINT code, WPARAM, LPARAM index) -> LRESULT {
    // A delay edit is forwarded only while a step row is selected; the notification supplies the
    // row index.
    if (code == kNotifyEditClosed && steps_ && steps_->GetCurSel() >= 0)
      feature_.DelayEdited(static_cast<int>(index));
    return 0;
  });
  // Captured key events and focus loss reach the feature with the message's values unchanged.
  host.OnWindowMessage(kRecorderMessage, [this](WPARAM kind, LPARAM data) { feature_.Captured(kind, data); });
  host.OnWindowMessage(kListMenuMessage, [this](WPARAM, LPARAM item) {
    // The copy menu item posts this message, which is sent from ShowCopyMenu.
    if (item == kCopyMenuItem) feature_.CopyFromMenu();
  });
}

void MacroPage::SetTexts() {
  if (!page_) return;
  for (const TextSpec& spec : kButtonTexts)
    if (auto* c = As<MControlFont>(page_->GetControl(spec.id))) c->SetTitle(GetText(spec.text).c_str());
  for (const TextSpec& spec : kLabelTexts)
    if (auto* c = As<MControlFont>(page_->GetControl(spec.id))) c->SetTitle(GetText(spec.text).c_str());
  for (size_t i = 0; i < std::size(kRadioTexts); ++i)
    if (radios_[i]) radios_[i]->SetTitle(GetText(kRadioTexts[i].text).c_str());
  for (const ImageButtonSpec& spec : kStepButtons)
    if (MControl* c = page_->GetControl(spec.id)) c->SetTooltip(GetText(spec.tip).c_str());
}

void MacroPage::ShowNote() {
  if (!note_) return;
  // A recording note takes precedence over the not-sent note. Which recording note shows depends
  // on whether the capture takes all keys. With neither, the note is hidden.
  int text = 0;
  if (recording_)
    text = korinui::win::KeyCaptureTakesAllKeys() ? kRecordingNote : kRecordingHereNote;
  else if (notSent_)
    text = kNotSentNote;
  note_->SetTitle(text ? GetText(text).c_str() : L"");
  Show(note_, text != 0);
}

void MacroPage::Layout(CRect client) {
  if (!page_) return;
  // Left and top edges are fixed. The steps area and the buttons on the right follow the client
  // size: with W = 1280, the steps run from x 700 to 1220.
  const int W = client.Width(), H = client.Height();
  auto place = [this](UINT id, CRect rect) { Place(page_->GetControl(id), rect); };
  place(kListBack, CRect(60, 90, 260, H - 1));
  place(kListTitle, CRect(60, 60, 240, 90));
  // The list and its background share one rectangle.
  place(kList, CRect(60, 90, 260, H - 1));
  place(kAdd, CRect(300, 150, 410, 188));
  place(kDelete, CRect(420, 150, 530, 188));
  place(kCopy, CRect(540, 150, 650, 188));
  place(kRename, CRect(300, 195, 410, 233));
  place(kRepeatLabel, CRect(300, 295, 460, 325));
  place(kRepeat, CRect(460, 295, 520, 325));
  place(kRecordedDelays, CRect(300, 345, 460, 375));
  place(kNoDelays, CRect(300, 380, 460, 410));
  place(kFixedDelay, CRect(300, 415, 460, 445));
  place(kFixedDelayBox, CRect(460, 415, 520, 445));
  place(kFixedDelayUnit, CRect(520, 415, 560, 445));
  place(kStepsTitle, CRect(700, 120, 860, 150));
  place(kStepsBack, CRect(700, 150, W - 60, H - 80));
  place(kHeaderBand, CRect(700, 150, W - 60, 180));
  place(kHeaderKey, CRect(700, 150, 860, 180));
  place(kHeaderAction, CRect(880, 150, 980, 180));
  place(kHeaderDelay, CRect(1000, 150, 1120, 180));
  place(kSteps, CRect(700, 180, W - 60, H - 80));
  place(kStepDelete, CRect(W - 162, 120, W - 142, 140));
  place(kStepUp, CRect(W - 132, 120, W - 112, 140));
  place(kStepDown, CRect(W - 102, 120, W - 82, 140));
  place(kStart, CRect(W - 180, H - 60, W - 60, H - 30));
  place(kStop, CRect(W - 180, H - 60, W - 60, H - 30));
  // The note fills the room left of the recording buttons, under the steps.
  place(kNote, CRect(700, H - 76, W - 190, H - 24));
}

void MacroPage::RefreshTexts() {
  SetTexts();
  ShowNote();
  // The feature re-localizes the macro names, since default names follow the language.
  feature_.RefreshNames();
}

// Macros imported or changed elsewhere (a profile file) show when the tab opens.
void MacroPage::Enter() { feature_.LoadMacroPage(); }

// Leaving the tab (the window hidden or closed) ends a recording.
void MacroPage::Leave() { feature_.StopRecording(); }

// ---- the list

void MacroPage::SetMacros(const std::vector<MacroItem>& items) {
  if (!list_) return;
  // Item data holds each macro id, which FindItemData and GetCurData read back. The selection is
  // cleared after filling.
  list_->DeleteAllItems();
  for (const MacroItem& item : items) list_->AddString(item.text.c_str(), item.macro, -1);
  list_->SetCurSel(-1);
}

void MacroPage::AddMacro(const MacroItem& item) {
  if (list_) list_->AddString(item.text.c_str(), item.macro, -1);
}

void MacroPage::RemoveMacro(int macro) {
  if (!list_) return;
  const int index = list_->FindItemData(macro);
  // An id that is not in the list is ignored.
  if (index >= 0) list_->DeleteItem(index);
}

std::vector<MacroItem> MacroPage::Macros() const {
  std::vector<MacroItem> items;
  if (!list_) return items;
  for (int i = 0; i < list_->GetItemCount(); ++i)
    items.push_back({list_->GetItemText(i), static_cast<int>(list_->GetItemData(i))});
  return items;
}

void MacroPage::SelectMacro(int macro) {
  // Macro 0 clears the selection.
  if (list_) list_->SetCurSel(macro ? list_->FindItemData(macro) : -1);
}

int MacroPage::SelectedMacro() const { return list_ ? static_cast<int>(list_->GetCurData()) : 0; }

void MacroPage::SetMacroText(int macro, const std::wstring& text) {
  if (!list_) return;
  const int index = list_->FindItemData(macro);
  if (index < 0) return;
  // The changed string is redrawn at once.
  list_->ModifyItemString(index, text.c_str());
  list_->UpdateControl();
}

void MacroPage::StartRename() {
  if (list_) list_->ShowEdit();
}

void MacroPage::ShowCopyMenu() {
  // Opens a one-item menu; picking it posts kListMenuMessage with kCopyMenuItem, which Build
  // routes to CopyFromMenu.
  if (host_) pagecontrols::OpenMenuAtPointer(host_->Window(), kListMenuMessage, {{32, kCopyMenuItem}});
}

// ---- playback settings

void MacroPage::SetRepeatText(const std::wstring& text) {
  if (repeat_) repeat_->SetTitle(text.c_str());
}

std::wstring MacroPage::RepeatText() const { return repeat_ ? std::wstring(repeat_->GetTitle()) : L""; }

void MacroPage::SetDelayMode(MacroRecorder::DelayMode mode) {
  // Checking one unchecks the rest of the group.
  if (CRadioButton* radio = radios_[static_cast<int>(mode) - 1]) radio->SetCheck(1);
}

MacroRecorder::DelayMode MacroPage::DelayMode() const {
  for (int i = 0; i < 3; ++i)
    if (radios_[i] && radios_[i]->GetCheck()) return static_cast<MacroRecorder::DelayMode>(i + 1);
  // With no radio checked, recorded delays are assumed.
  return MacroRecorder::DelayMode::Recorded;
}

void MacroPage::SetFixedDelayText(const std::wstring& text) {
  if (fixedDelay_) fixedDelay_->SetTitle(text.c_str());
}

std::wstring MacroPage::FixedDelayText() const { return fixedDelay_ ? std::wstring(fixedDelay_->GetTitle()) : L""; }

void MacroPage::EnableFixedDelay(bool enabled) { Enable(fixedDelay_, enabled); }

// ---- steps

void MacroPage::SetSteps(const std::vector<MacroStep>& steps, int notSentFrom, bool keepView) {
  if (!steps_) return;
  // Without keepView the list scrolls back to the top. With it, the position is read before
  // clearing and restored after refilling.
  const int position = keepView ? steps_->GetScrollPosition() : 0;
  steps_->DeleteAllItems();
  for (const MacroStep& step : steps) steps_->AddString(step.name.c_str(), step.type, step.value, step.delay);
  steps_->SetCurSel(-1);
  steps_->SetScrollPosition(position);
  // Rows from notSentFrom on are dimmed; -1 dims none, and also hides the not-sent note.
  steps_->SetDimmedFrom(notSentFrom, kNotSentColour);
  notSent_ = notSentFrom >= 0;
  ShowNote();
}

void MacroPage::AppendStep(const MacroStep& step) {
  if (steps_) steps_->AddString(step.name.c_str(), step.type, step.value, step.delay);
}

void MacroPage::SetLastStepDelay(int delay) {
  // Updates the delay of the row appended last, the step the feature just completed.
  if (steps_) steps_->UpdateDelayTime(delay);
}

int MacroPage::StepDelay(int index) const {
  if (!steps_) return 0;
  const std::vector<RecordItem*> items = steps_->GetRecordItems();
  // An index outside the rows gives 0.
  return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)]->delay : 0;
}

int MacroPage::SelectedStep() const { return steps_ ? steps_->GetCurSel() : -1; }

void MacroPage::SelectStep(int index) {
  if (steps_) steps_->SetCurSel(index);
}

// ---- states

void MacroPage::EnableEditing(bool enabled) {
  if (!page_) return;
  // Stop is in this list, so it is disabled with no macro selected.
  for (UINT id : kEditing) Enable(page_->GetControl(id), enabled);
}

void MacroPage::ShowRecording(bool recording) {
  recording_ = recording;
  // The list and the tab strip are locked with the other controls, so the macro being recorded
  // cannot change.
  Show(start_, !recording);
  Show(stop_, recording);
  if (page_)
    for (UINT id : kLockedWhileRecording) Enable(page_->GetControl(id), !recording);
  Enable(list_, !recording);
  if (host_) host_->EnableTabs(!recording);
  ShowNote();
}

bool MacroPage::BeginCapture() {
  // Fails with no host or when the capture is refused; captured events then arrive as
  // kRecorderMessage.
  return host_ && korinui::win::BeginKeyCapture(host_->Window(), kRecorderMessage);
}

void MacroPage::EndCapture() {
  // Ends the capture only if this window holds it.
  if (host_ && korinui::win::KeyCaptureWindow() == host_->Window()) korinui::win::EndKeyCapture();
}

void MacroPage::ShowMessage(int titleText, int messageText) {
  if (host_) host_->ShowMessage(titleText, messageText);
}
