/*
 * Chooses which stored lighting mode a keyboard is sent and shown, sends it, and drives the
 * lighting page through view_. Offers filters stored rows by the keyboard's family and mode list,
 * and ModeFor picks a mode through that filter; the send, the mode list and the page load all
 * build on these two. The load callback seeds rows and sends on the worker. Page handlers update
 * the view, write brightness, speed and key colours to the database, and queue task::kSendLighting
 * for the worker. ShowLightMode sets current_ and attributes_, which later handlers read, so a
 * mode must be shown first.
 */
#include "app/features/lighting/LightingFeature.h"

#include <optional>
#include <string>

#include "app/data/LightFrameDatabase.h"
#include "app/data/Localization.h"
#include "app/data/NumberText.h"
#include "app/data/ProfileDatabase.h"
#include "app/features/lighting/LightModeSeed.h"

// ---------------------------------------------------------------- worker

void LightingFeature::KeyboardSelected(const KeyboardSnapshot&) {
  // Selecting a keyboard goes back to the shared lighting profile and clears the edit flag.
  profile_ = kLightingProfile;
  editing_ = false;
}

void LightingFeature::KeyboardLoaded(const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) {
  // Seeding does nothing once the profile has rows, so only a first load creates them; the send
  // then uses the seeded or stored active mode.
  SeedLightModes(context_.Profiles(), keyboard.features, profile_);
  SendLightMode(keyboard, protocol);
  // The page is rebuilt on the user-interface thread because this runs on the worker and
  // LoadLightPage touches the view.
  context_.OnUi([this] { LoadLightPage(); });
}

void LightingFeature::FactoryRestored(const KeyboardSnapshot& keyboard) {
  // The slots were emptied with the database: the first one is shown again.
  slot_ = 0;
  // Re-seeding after a factory restore refills the emptied table with the description's modes and
  // its default active mode.
  SeedLightModes(context_.Profiles(), keyboard.features, profile_);
  context_.OnUi([this] {
    // The slot box goes back to its first entry, matching slot_ = 0.
    if (view_) view_->SelectUserSlot(0);
    LoadLightPage();
  });
}

void LightingFeature::KeyboardRestored(const KeyboardSnapshot& keyboard) {
  // A restored keyboard that is not the selected one gets nothing.
  if (keyboard.Selected()) context_.Queue(task::kSendLighting, Busy::No);
}

void LightingFeature::RunTask(int taskId, const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) {
  // Any other task id is ignored; kSendLighting is the only task Tasks() lists.
  if (taskId == task::kSendLighting) SendLightMode(keyboard, protocol);
}

bool LightingFeature::Offers(const KeyboardSnapshot& keyboard, const LightModeRow& row) {
  // The second family has neither per-key nor music lighting.
  if (keyboard.Family() == DeviceFamily::Second && row.config_func > kSecondFamilyMaxAttribute) return false;
  // A description without a mode list restricts nothing (older files).
  if (keyboard.features.modes.empty()) return true;
  // Example: a row with mode 5 is offered only if some ModeEntry of the description has mode 5.
  for (const ModeEntry& m : keyboard.features.modes)
    if (m.mode == row.mode) return true;
  return false;
}

int LightingFeature::ModeFor(const KeyboardSnapshot& keyboard) {
  // The rows are shared by every model: a mode stored for another keyboard is
  // kept for it, and this one shows its own default instead.
  ProfileDatabase& db = context_.Profiles();
  const int profile = profile_;
  const int active = db.GetActiveLightMode(profile);
  LightModeRow row;
  // A missing active row is returned as it is, so SendLightMode takes its fallback; an offered
  // active row is the normal case.
  if (!db.GetLightMode(profile, active, row) || Offers(keyboard, row)) return active;
  // The description's default mode is the second choice, but only if its row exists and is
  // offered.
  if (db.GetLightMode(profile, keyboard.features.default_mode, row) && Offers(keyboard, row))
    return keyboard.features.default_mode;
  std::vector<LightModeRow> rows;
  db.ListLightModes(profile, rows);
  // Then the first offered row in list order. If none is offered, the default is returned even
  // though it may have no row.
  for (const LightModeRow& r : rows)
    if (Offers(keyboard, r)) return r.mode;
  return keyboard.features.default_mode;
}

bool LightingFeature::SendLightMode(const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) {
  ProfileDatabase& db = context_.Profiles();
  const int profile = profile_;
  LightModeRow row;
  // A missing row, or an unoffered default returned by ModeFor's last step, takes the fallback
  // below.
  if (!db.GetLightMode(profile, ModeFor(keyboard), row) || !Offers(keyboard, row)) {
    // No stored row (the database could not be opened): the keyboard still
    // gets the description's default lighting rather than none at all.
    const DeviceFeatures& f = keyboard.features;
    row.mode = f.default_mode;
    row.brightness = f.default_brightness;
    row.speed = f.default_speed;
    row.config_func = 0;
    // The last entry whose mode matches supplies the attribute bits; with no match config_func
    // stays 0, so no slot is sent.
    for (const ModeEntry& m : f.modes)
      if (m.mode == f.default_mode) row.config_func = m.attribute;
  }
  std::optional<int> slot;
  // Only a user-light mode carries the slot; every other mode passes nullopt.
  if (row.config_func & kUserLightAttribute) slot = slot_.load();
  protocol.SetLightMode(keyboard.Family(), row.mode, row.brightness, row.speed, slot);
  // The result is true in every case, including a fallback row.
  return true;
}

// ---------------------------------------------------------------- page

bool LightingFeature::SecondFamily() const { return context_.Current().Family() == DeviceFamily::Second; }

std::vector<LightModeItem> LightingFeature::ModeItems() {
  std::vector<LightModeRow> rows;
  context_.Profiles().ListLightModes(profile_, rows);
  // One snapshot filters every row, so the list reflects a single keyboard state.
  const KeyboardSnapshot keyboard = context_.Current();
  std::vector<LightModeItem> items;
  for (const LightModeRow& row : rows) {
    if (!Offers(keyboard, row)) continue;
    // A name that is no number (a hand-edited file or row) shows text 0, as
    // every other number read from a file does.
    items.push_back({GetText(DecimalToInt(row.name)), row.mode});
  }
  return items;
}

void LightingFeature::LoadLightPage() {
  if (!view_) return;
  // Re-seeding is a no-op once rows exist; otherwise it fills the table before the list is read.
  SeedLightModes(context_.Profiles(), context_.Current().features, profile_);
  view_->SetModeList(ModeItems());
  // The selection comes from ModeFor, not from the raw stored active mode, so a mode this keyboard
  // lacks is not selected.
  current_ = ModeFor(context_.Current());
  view_->SelectMode(current_);
  // ShowLightMode reads the selection back from the view, so SelectMode has to come first.
  ShowLightMode();
}

void LightingFeature::RefreshModeList() {
  if (!view_) return;
  view_->SetModeList(ModeItems());
  view_->SelectMode(current_);
}

bool LightingFeature::ShowLightMode() {
  if (!view_) return false;
  ProfileDatabase& db = context_.Profiles();
  // current_ takes the view's selection, not ModeFor's result, so a mode the user just clicked
  // becomes current before it is stored.
  current_ = view_->SelectedMode();
  LightModeRow row;
  // On a missing or unoffered row, the view and attributes_ keep their previous state, and false
  // tells the caller to stop.
  if (!db.GetLightMode(profile_, current_, row) || !Offers(context_.Current(), row)) return false;
  const int bits = row.config_func;
  // OnLightModeSelected, OnUserLightKey, the edit button and UpdateMusicActive all branch on
  // attributes_.
  attributes_ = bits;
  view_->SetPreviewMode(LightingView::kPreview);

  const bool brightness = bits & kBrightnessAttribute;
  // A hidden slider is set to 0 rather than keeping the previous mode's value.
  view_->ShowBrightness(brightness, brightness ? row.brightness : 0);
  const bool speed = bits & kSpeedAttribute;
  view_->ShowSpeed(speed, speed ? row.speed : 0);
  if (speed) view_->SetPreviewSpeed(row.speed);

  // A user-light mode shows the slot's stored colours on a dark keyboard, resets the button to its
  // edit caption and unlocks the list. Key clicks stay disabled until an edit starts.
  if (bits & kUserLightAttribute) {
    view_->SetPreviewMode(LightingView::kUserLight);
    view_->EnableFrameSelect(true);
    view_->SetAllKeyColours(0);
    view_->ShowUserLightControls(true);
    editing_ = false;
    view_->SetEditCaption(kEditText);
    view_->LockForEditing(false);
    view_->EnableKeyboard(false);
    ShowSlotKeys();
  } else {
    view_->EnableFrameSelect(false);
    view_->ShowUserLightControls(false);
    view_->EnableKeyboard(true);
  }

  const bool music = bits & kMusicAttribute;
  // Music overrides any preview mode set above, so a row with both the user-light and music bits
  // ends in the music display.
  if (music) {
    view_->SetPreviewMode(LightingView::kMusic);
    view_->SetAllKeyColours(0);
  }
  view_->ShowMusicControls(music);

  // Plain modes get their preview frames as one byte per stored frame, the low byte of rgb_value;
  // for example, 0x12345678 gives 0x78.
  if (!(bits & (kUserLightAttribute | kMusicAttribute))) {
    std::vector<LightFrameRow> frames;
    context_.LightFrames().ListLightFrames(current_, frames);
    std::vector<unsigned char> bytes;
    bytes.reserve(frames.size());
    for (const LightFrameRow& f : frames) bytes.push_back(static_cast<unsigned char>(f.rgb_value & 0xFF));
    view_->SetPreviewFrames(bytes);
  }
  // Music flow is re-evaluated because attributes_ may have gained or lost the music bit.
  UpdateMusicActive();
  return true;
}

void LightingFeature::ShowSlotKeys() {
  std::vector<KeyLightRow> rows;
  // Slot s is stored under light_id 128 + s, so slot 2 reads light_id 130. Both callers check
  // view_ first.
  context_.Profiles().ListKeyLights(kSlotLightIdBase + slot_, rows);
  for (const KeyLightRow& r : rows) view_->SetKeyColour(r.key_code, static_cast<COLORREF>(r.key_rgb));
}

// Busy::Dialog shows the busy dialog while the worker sends, unlike the Busy::No used after a
// restore.
void LightingFeature::QueueSend() { context_.Queue(task::kSendLighting, Busy::Dialog); }

void LightingFeature::OnLightModeSelected(UINT code) {
  // Other notification codes are ignored.
  if (code != 2 || !view_) return;
  view_->EnableKeyboard(true);
  // Only a mode the user picked is stored: the one shown because the stored
  // mode belongs to another keyboard leaves that keyboard's choice in place.
  const bool picked = view_->SelectedMode() != ModeFor(context_.Current());
  // If the row cannot be shown, nothing is stored or sent.
  if (!ShowLightMode()) return;
  if (picked) context_.Profiles().SetActiveLightMode(profile_, current_);
  // attributes_ now holds the bits of the mode just shown.
  const int bits = attributes_;
  if (bits & kUserLightAttribute) {
    view_->SetPreviewMode(LightingView::kUserLight);
    view_->EnableKeyboard(false);
    QueueSend();
  } else if (bits & kMusicAttribute) {
    // A music mode sends nothing. The controls' current values become the capture parameters, and
    // a changed interval restarts a running stream.
    const MusicControls music = view_->ReadMusicControls();
    SetMusicKind(music.kind);
    SetMusicSensitivity(music.sensitivity);
    SetMusicInterval(music.intervalMs);
    view_->SetPreviewMode(LightingView::kMusic);
  } else {
    view_->SetPreviewMode(LightingView::kPreview);
    QueueSend();
  }
}

void LightingFeature::OnBrightnessChanged(int value) {
  ProfileDatabase& db = context_.Profiles();
  LightModeRow row;
  // With no row for current_, there is no update and no send.
  if (!db.GetLightMode(profile_, current_, row)) return;
  row.brightness = value;
  db.UpdateLightMode(profile_, current_, row);
  // A send still waiting reads the row when it runs: fast releases make one send.
  if (!context_.TaskPending()) QueueSend();
}

void LightingFeature::OnSpeedChanged(int value) {
  ProfileDatabase& db = context_.Profiles();
  LightModeRow row;
  if (!db.GetLightMode(profile_, current_, row)) return;
  // The preview speed changes at once, before the database write.
  if (view_) view_->SetPreviewSpeed(value);
  row.speed = value;
  db.UpdateLightMode(profile_, current_, row);
  // This uses the same pending check as brightness: a send already queued reads the updated row
  // when it runs.
  if (!context_.TaskPending()) QueueSend();
}

void LightingFeature::OnUserSlotChanged(int slot) {
  LightModeRow row;
  // Slot changes are ignored on the second family and when the current mode has no row.
  if (!context_.Profiles().GetLightMode(profile_, current_, row) || SecondFamily()) return;
  slot_ = slot;
  // Unlike the other handlers, this sends directly through context_.Keyboard() instead of queuing
  // kSendLighting.
  KeyboardProtocol keyboard = context_.Keyboard();
  keyboard.SetLightMode(DeviceFamily::First, row.mode, row.brightness, row.speed,
                        (row.config_func & kUserLightAttribute) ? std::optional<int>(slot) : std::nullopt);
  if (!view_) return;
  // All keys go dark before the new slot's stored colours are drawn, so keys the slot does not
  // store stay off.
  view_->SetAllKeyColours(0);
  ShowSlotKeys();
}

void LightingFeature::OnUserLightEditButton() {
  // An edit starts only on a user-light mode of a keyboard that has per-key lighting.
  if (!view_ || (!editing_ && (SecondFamily() || !(attributes_ & kUserLightAttribute)))) return;
  const bool wasEditing = editing_;
  if (wasEditing) {
    view_->SetEditCaption(kEditText);
  } else {
    // An edit starts from every key off.
    view_->SetEditCaption(kSaveText);
    // Starting an edit deletes the slot's stored key colours, so the saved set is built from
    // scratch.
    context_.Profiles().DeleteKeyLights(kSlotLightIdBase + slot_);
    view_->SetAllKeyColours(0);
  }
  // While editing, the list, brightness slider and slot box are locked and key clicks are enabled;
  // stopping reverses both.
  view_->LockForEditing(!wasEditing);
  view_->EnableKeyboard(!wasEditing);
  KeyboardProtocol keyboard = context_.Keyboard();
  // UserLightBegin and UserLightEnd bracket the edit on the keyboard, both for the same slot.
  if (wasEditing)
    keyboard.UserLightEnd(slot_);
  else
    keyboard.UserLightBegin(slot_);
  // The flag flips last, after the keyboard has been told.
  editing_ = !wasEditing;
}

void LightingFeature::OnUserLightKey(UINT code, int keyCode) {
  if (code != 2 || !(attributes_ & kUserLightAttribute) || !view_) return;
  const int lightId = kSlotLightIdBase + slot_;
  std::vector<KeyLightRow> rows;
  // Every key the view holds is stored, not only the clicked one, so after a click the slot's rows
  // mirror the whole on-screen keyboard.
  for (const KeyColour& key : view_->KeyColours()) {
    KeyLightRow row;
    row.profile = profile_;
    row.light_id = lightId;
    row.key_code = key.keyCode;
    row.key_rgb = static_cast<int>(key.colour);
    rows.push_back(row);
  }
  ProfileDatabase& db = context_.Profiles();
  // Deleting before adding replaces the slot's rows instead of piling up duplicates.
  db.DeleteKeyLights(lightId);
  db.AddKeyLights(rows);
  // With keyCode 0 the colours are stored without telling the keyboard; otherwise the keyboard
  // learns whether that key is now lit (any non-zero colour).
  if (keyCode != 0) context_.Keyboard().UserLightKey(keyCode, view_->KeyColourOf(keyCode) != 0);
}

void LightingFeature::EndUserLightEdit() {
  // Leaving the tab with no edit in progress sends nothing.
  if (!editing_) return;
  editing_ = false;
  if (view_) {
    view_->SetEditCaption(kEditText);
    view_->LockForEditing(false);
    view_->EnableKeyboard(false);
  }
  // The keyboard's edit is closed even when there is no view.
  context_.Keyboard().UserLightEnd(slot_);
}

// ---------------------------------------------------------------- music

void LightingFeature::SetMusicInterval(int ms) {
  // An unchanged interval does not restart the stream.
  if (ms == 0 || ms == intervalMs_) return;
  intervalMs_ = ms;
  // The listener is told true again, so a running capture restarts with the new interval.
  if (musicActive_ && musicListener_) musicListener_(true);
}

void LightingFeature::SetTabShown(bool shown) {
  tabShown_ = shown;
  UpdateMusicActive();
}

void LightingFeature::UpdateMusicActive() {
  // Levels flow only while the tab is shown and the current mode has the music bit.
  const bool active = tabShown_ && (attributes_ & kMusicAttribute);
  // Because of exchange, the listener fires only on a real change, such as false to true, and not
  // on repeated equal updates.
  if (musicActive_.exchange(active) != active && musicListener_) musicListener_(active);
}

void LightingFeature::ClearMusicKeys() {
  // Nothing happens before the page has set its view.
  if (view_) view_->SetAllKeyColours(0);
}

LightingFeature::MusicState LightingFeature::Music() const {
  // Each field is loaded separately, so the four values may come from different moments.
  MusicState state;
  state.active = musicActive_;
  state.kind = musicKind_;
  state.sensitivity = sensitivity_;
  state.intervalMs = intervalMs_;
  return state;
}
