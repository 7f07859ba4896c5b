// What the lighting logic shows and reads on its page: a narrow view of the
// page's controls. The page implements it over the toolkit; tests implement it
// in memory. User-interface thread only, every call.
#pragma once

#include <string>
#include <vector>

#include "base/Types.h"

// One entry of the mode list: the mode's name in the current language and its number.
struct LightModeItem {
  std::wstring text;
  int mode = 0;
};

// One key of the on-screen keyboard and its colour (0 unlit).
struct KeyColour {
  int keyCode = 0;
  COLORREF colour = 0;
};

// The music controls' values: kind item data, sensitivity slider progress,
// interval item data.
struct MusicControls {
  int kind = 1;
  int sensitivity = 100;
  int intervalMs = 33;
};

class LightingView {
 public:
  // Display modes of the on-screen keyboard.
  static constexpr int kPreview = 102, kUserLight = 103, kMusic = 104;

  virtual ~LightingView() = default;
  // The mode list, replaced as a whole; nothing selected afterwards.
  virtual void SetModeList(const std::vector<LightModeItem>& items) = 0;
  // Selects the entry of `mode`; an unknown mode (or 0) selects none.
  virtual void SelectMode(int mode) = 0;
  // The mode of the selected entry; 0 when none is selected.
  virtual int SelectedMode() const = 0;

  virtual void SetPreviewMode(int displayMode) = 0;
  // Consecutive frames of one byte per key; empty clears the preview.
  virtual void SetPreviewFrames(const std::vector<unsigned char>& frames) = 0;
  virtual void SetPreviewSpeed(int speed) = 0;

  // Label and slider shown at `value`, or hidden (the slider then at 0).
  virtual void ShowBrightness(bool shown, int value) = 0;
  virtual void ShowSpeed(bool shown, int value) = 0;
  // The slot box and the edit/save button.
  virtual void ShowUserLightControls(bool shown) = 0;
  // The user-light slot box shows slot `slot` (0..2).
  virtual void SelectUserSlot(int slot) = 0;
  virtual void ShowMusicControls(bool shown) = 0;
  virtual void SetEditCaption(int textId) = 0;
  // While editing, the mode list, the brightness slider and the slot box are disabled.
  virtual void LockForEditing(bool editing) = 0;

  virtual void EnableKeyboard(bool enabled) = 0;
  virtual void EnableFrameSelect(bool enabled) = 0;
  virtual void SetAllKeyColours(COLORREF colour) = 0;
  virtual void SetKeyColour(int keyCode, COLORREF colour) = 0;
  virtual COLORREF KeyColourOf(int keyCode) const = 0;
  virtual std::vector<KeyColour> KeyColours() const = 0;

  virtual MusicControls ReadMusicControls() const = 0;
};
