// The key tab's assignment part: the on-screen keyboard (64), its background
// (62) and the key function picker (66), wired to the key-assignment feature,
// with the key menu. User-interface thread only.
#pragma once

#include "app/features/FeaturePage.h"
#include "app/features/keys/KeyAssignmentFeature.h"
#include "app/features/keys/KeyAssignmentView.h"

class CArea;
class KeyboardCtrl;
class KeyFuncControl;

class KeyPage final : public FeaturePage, public KeyAssignmentView {
 public:
  static constexpr UINT kListBack = 62, kKeyboard = 64, kPicker = 66;
  // The key menu's message to the main window (lParam: the item id).
  static constexpr UINT kKeyMenuMessage = 0x0721;

  explicit KeyPage(KeyAssignmentFeature& feature);
  ~KeyPage() override;

  // ---- page ----
  std::optional<FeatureTab> Tab() const override { return FeatureTab::Keys; }
  void Build(MTabLayout& page, PageHost& host) override;
  void Layout(CRect client) override;
  void KeyboardSelected(const KeyboardSnapshot& keyboard) override;
  void RefreshTexts() override;

  // ---- view ----
  void ClearMarks() override;
  void MarkKey(int keyCode, bool marked) override;
  void SetKeyLabel(int keyCode, const std::wstring& label, const std::wstring& description) override;
  void ClearKeySelection() override;
  void RedrawKeyboard() override;
  int SelectedKeyValue() const override;
  void MarkPickerItem(int code, int value2, int value3) override;
  std::optional<PickerItem> PickerChoice() const override;
  void ShowMessage(int titleText, int messageText) override;
  void OpenKeyMenu() override;
  bool OpenComposer(int kind) override;

 private:
  void NamePickerIcons();

  KeyAssignmentFeature& feature_;
  PageHost* host_ = nullptr;
  CArea* listBack_ = nullptr;
  KeyboardCtrl* keyboard_ = nullptr;
  KeyFuncControl* picker_ = nullptr;
};
