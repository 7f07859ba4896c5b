// The macro tab: creates its controls (ids 83 to 121), places them, routes
// their notifications and the recorder's key messages to the macro feature and
// shows what the feature asks for (it is the feature's MacroView).
// User-interface thread only.
#pragma once

#include "app/features/FeaturePage.h"
#include "app/features/macros/MacroFeature.h"
#include "app/features/macros/MacroView.h"

// Only declared here: the page holds nothing but pointers to these toolkit classes, so it needs no
// complete types for them.
class CArea;
class CRadioButton;
class CRecordList;
class DListBox;
class MButton;
class MControl;
class MEdit;
class MText;

class MacroPage final : public FeaturePage, public MacroView {
 public:
  static constexpr UINT kListBack = 83, kListTitle = 84, kList = 85, kAdd = 95, kDelete = 96, kCopy = 97,
                        kRename = 100, kRepeat = 101, kRepeatLabel = 102, kRecordedDelays = 103, kNoDelays = 104,
                        kFixedDelay = 105, kFixedDelayBox = 106, kFixedDelayUnit = 107, kStart = 108, kStop = 109,
                        kStepsBack = 110, kStepsTitle = 111, kStepUp = 113, kStepDown = 114, kStepDelete = 115,
                        kHeaderBand = 116, kHeaderKey = 117, kHeaderAction = 118, kHeaderDelay = 119, kSteps = 120,
                        kNote = 121;
  static constexpr UINT kRecorderMessage = 0x0676;
  static constexpr UINT kListMenuMessage = 0x0723;
  static constexpr int kCopyMenuItem = 610;

  explicit MacroPage(MacroFeature& feature);
  ~MacroPage() override;

  // ---- page ----
  std::optional<FeatureTab> Tab() const override { return FeatureTab::Macros; }
  void Build(MTabLayout& page, PageHost& host) override;
  void Layout(CRect client) override;
  void RefreshTexts() override;
  void Enter() override;
  void Leave() override;

  // ---- view ----
  void SetMacros(const std::vector<MacroItem>& items) override;
  void AddMacro(const MacroItem& item) override;
  void RemoveMacro(int macro) override;
  std::vector<MacroItem> Macros() const override;
  void SelectMacro(int macro) override;
  int SelectedMacro() const override;
  void SetMacroText(int macro, const std::wstring& text) override;
  void StartRename() override;
  void ShowCopyMenu() override;
  void SetRepeatText(const std::wstring& text) override;
  std::wstring RepeatText() const override;
  void SetDelayMode(MacroRecorder::DelayMode mode) override;
  MacroRecorder::DelayMode DelayMode() const override;
  void SetFixedDelayText(const std::wstring& text) override;
  std::wstring FixedDelayText() const override;
  void EnableFixedDelay(bool enabled) override;
  void SetSteps(const std::vector<MacroStep>& steps, int notSentFrom, bool keepView) override;
  void AppendStep(const MacroStep& step) override;
  void SetLastStepDelay(int delay) override;
  int StepDelay(int index) const override;
  int SelectedStep() const override;
  void SelectStep(int index) override;
  void EnableEditing(bool enabled) override;
  void ShowRecording(bool recording) override;
  bool BeginCapture() override;
  void EndCapture() override;
  void ShowMessage(int titleText, int messageText) override;

 private:
  void SetTexts();
  void ShowNote();

  // Bound at construction and held by reference, so the feature must outlive the page.
  MacroFeature& feature_;
  // Non-owning pointers that start null, like every control pointer below; Build is the only
  // member here that is handed the tab layout and page host they refer to.
  PageHost* host_ = nullptr;
  MTabLayout* page_ = nullptr;
  DListBox* list_ = nullptr;
  MEdit* repeat_ = nullptr;
  MEdit* fixedDelay_ = nullptr;
  // Zero-initialised and sized for the three delay choices, matching the three DelayMode values
  // and the three ids kRecordedDelays, kNoDelays and kFixedDelay.
  CRadioButton* radios_[3] = {};
  CRecordList* steps_ = nullptr;
  // There are separate start and stop buttons because MacroView's ShowRecording contract has start
  // give way to stop while recording.
  MButton* start_ = nullptr;
  MButton* stop_ = nullptr;
  MText* note_ = nullptr;
  bool recording_ = false;
  bool notSent_ = false;
};
