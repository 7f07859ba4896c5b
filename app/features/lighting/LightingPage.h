// The lighting tab: creates its controls (ids 67 to 82), places them, routes
// their notifications to the lighting feature and shows what the feature asks
// for (it is the feature's LightingView). User-interface thread only.
#pragma once

#include "app/features/FeaturePage.h"
#include "app/features/lighting/LightingFeature.h"
#include "app/features/lighting/LightingView.h"

// Forward declarations are enough because the page holds only pointers to these controls.
class CArea;
class DListBox;
class KeyboardCtrl;
class MButton;
class MComboBox;
class MSlider;
class MText;

// One object serves as both the tab and the feature's LightingView; Build registers it with the
// feature and the destructor unregisters it.
class LightingPage final : public FeaturePage, public LightingView {
 public:
  // Control ids.
  static constexpr UINT kListBack = 67, kModeList = 68, kKeyboard = 69, kSettingsBack = 70, kBrightnessLabel = 71,
                        kBrightness = 72, kSpeedLabel = 73, kSpeed = 74, kSlot = 75, kEdit = 76, kMusicKindLabel = 77,
                        kMusicKind = 78, kSensitivityLabel = 79, kSensitivity = 80, kIntervalLabel = 81,
                        kInterval = 82;

  // The feature is held by reference, so it must outlive the page.
  explicit LightingPage(LightingFeature& feature);
  // Clears the feature's view pointer.
  ~LightingPage() override;

  // ---- page ----
  std::optional<FeatureTab> Tab() const override { return FeatureTab::Lighting; }
  // Sets host_, which UpdateAnimation needs, and creates the controls that every view call uses.
  void Build(MTabLayout& page, PageHost& host) override;
  void Layout(CRect client) override;
  void KeyboardSelected(const KeyboardSnapshot& keyboard) override;
  void RefreshTexts() override;
  // Enter and Leave set shown_, which gates the preview animation.
  void Enter() override;
  void Leave() override;

  // ---- view ----
  void SetModeList(const std::vector<LightModeItem>& items) override;
  void SelectMode(int mode) override;
  // The selected entry's mode number, or 0 when there is no list.
  int SelectedMode() const override;
  void SetPreviewMode(int displayMode) override;
  void SetPreviewFrames(const std::vector<unsigned char>& frames) override;
  void SetPreviewSpeed(int speed) override;
  void ShowBrightness(bool shown, int value) override;
  void ShowSpeed(bool shown, int value) override;
  void ShowUserLightControls(bool shown) override;
  // slot is the combo index, 0 to 2.
  void SelectUserSlot(int slot) override;
  void ShowMusicControls(bool shown) override;
  void SetEditCaption(int textId) override;
  void LockForEditing(bool editing) override;
  void EnableKeyboard(bool enabled) override;
  void EnableFrameSelect(bool enabled) override;
  void SetAllKeyColours(COLORREF colour) override;
  void SetKeyColour(int keyCode, COLORREF colour) override;
  // Returns 0 when there is no keyboard control.
  COLORREF KeyColourOf(int keyCode) const override;
  std::vector<KeyColour> KeyColours() const override;
  MusicControls ReadMusicControls() const override;

  // The page's on-screen keyboard (null before Build).
  KeyboardCtrl* Keyboard() const { return keyboard_; }

 private:
  void FillSlotTexts();
  // The preview moves only with more than one frame, on the shown tab.
  void UpdateAnimation();

  LightingFeature& feature_;
  PageHost* host_ = nullptr;
  // Whether the tab is currently entered.
  bool shown_ = false;
  // The edit button's caption text id, kept for language changes.
  int editText_ = LightingFeature::kEditText;
  CArea* listBack_ = nullptr;
  // Each control pointer stays null until Build, and stays null if its creation failed.
  DListBox* modes_ = nullptr;
  KeyboardCtrl* keyboard_ = nullptr;
  CArea* settingsBack_ = nullptr;
  MText* brightnessLabel_ = nullptr;
  MSlider* brightness_ = nullptr;
  MText* speedLabel_ = nullptr;
  MSlider* speed_ = nullptr;
  MComboBox* slot_ = nullptr;
  MButton* edit_ = nullptr;
  MText* musicKindLabel_ = nullptr;
  MComboBox* musicKind_ = nullptr;
  MText* sensitivityLabel_ = nullptr;
  MSlider* sensitivity_ = nullptr;
  MText* intervalLabel_ = nullptr;
  MComboBox* interval_ = nullptr;
};
