// The lighting page's view in memory: what the logic showed, and a keyboard of
// a few keys whose colours a click toggles as the real control does. The key
// colours have a lock, as the real control's do: the music capture clears them
// from its own thread.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "app/features/lighting/LightingView.h"

namespace {

// Each call is recorded in a public field for the tests to read. Only the key colours are locked,
// since only they are touched from another thread.
class FakeLightingView final : public LightingView {
 public:
  FakeLightingView() {
    // Four keys start unlit; SetKeyColour ignores any other code, while Click adds one.
    for (int code : {0x29, 0x2A, 0x2B, 0x00}) keys[code] = 0;
  }

  void SetModeList(const std::vector<LightModeItem>& list) override {
    items = list;
    // A new list drops any earlier selection back to 0.
    selected = 0;
  }
  void SelectMode(int mode) override {
    // Only a mode that is in the list is selected; with modes 1, 3 and 9, SelectMode(5) leaves 0.
    selected = 0;
    for (const auto& item : items)
      if (item.mode == mode) selected = mode;
  }
  int SelectedMode() const override { return selected; }
  void SetPreviewMode(int mode) override { displayMode = mode; }
  void SetPreviewFrames(const std::vector<unsigned char>& f) override {
    frames = f;
    // framesSet counts calls, so a test can tell a resend of the same frames from none.
    ++framesSet;
  }
  void SetPreviewSpeed(int speed) override { previewSpeed = speed; }
  void ShowBrightness(bool shown, int value) override {
    brightnessShown = shown;
    brightness = value;
  }
  void ShowSpeed(bool shown, int value) override {
    speedShown = shown;
    speed = value;
  }
  void ShowUserLightControls(bool shown) override { userLightShown = shown; }
  void SelectUserSlot(int slot) override { shownSlot = slot; }
  void ShowMusicControls(bool shown) override { musicShown = shown; }
  void SetEditCaption(int textId) override { editCaption = textId; }
  void LockForEditing(bool editing) override { locked = editing; }
  void EnableKeyboard(bool enabled) override { keyboardEnabled = enabled; }
  void EnableFrameSelect(bool enabled) override { frameSelect = enabled; }
  void SetAllKeyColours(COLORREF colour) override {
    std::lock_guard lock(keysLock);
    for (auto& [code, c] : keys) c = colour;
  }
  void SetKeyColour(int code, COLORREF colour) override {
    std::lock_guard lock(keysLock);
    if (keys.count(code)) keys[code] = colour;
  }
  COLORREF KeyColourOf(int code) const override {
    std::lock_guard lock(keysLock);
    const auto it = keys.find(code);
    // An unknown code reads as 0, the same as an unlit key.
    return it == keys.end() ? 0 : it->second;
  }
  std::vector<KeyColour> KeyColours() const override {
    std::lock_guard lock(keysLock);
    std::vector<KeyColour> out;
    for (const auto& [code, c] : keys) out.push_back({code, c});
    return out;
  }
  MusicControls ReadMusicControls() const override { return music; }

  // A click on an enabled keyboard in user-light mode toggles the key.
  void Click(int code) {
    std::lock_guard lock(keysLock);
    // When the keyboard is disabled nothing changes; otherwise the key flips between 0 and
    // 0xFFFF00, and operator[] adds a code not among the four.
    if (keyboardEnabled) keys[code] = keys[code] ? 0 : 0xFFFF00;
  }
  std::vector<int> LitKeys() const {
    std::lock_guard lock(keysLock);
    std::vector<int> lit;
    for (const auto& [code, c] : keys)
      if (c) lit.push_back(code);
    return lit;
  }

  std::vector<LightModeItem> items;
  int selected = 0;
  int displayMode = 0;
  std::vector<unsigned char> frames;
  int framesSet = 0;
  int previewSpeed = -1;
  bool brightnessShown = false, speedShown = false, userLightShown = false, musicShown = false;
  int brightness = -1, speed = -1;
  int editCaption = 0;
  int shownSlot = -1;
  bool locked = false, keyboardEnabled = true, frameSelect = false;
  // mutable so that the const readers can lock it.
  mutable std::mutex keysLock;
  std::map<int, COLORREF> keys;
  MusicControls music;
};

}  // namespace
