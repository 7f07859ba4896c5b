// The controller as the features see it: the one context every feature gets,
// the host the pages build with, and the dispatch of keyboard events and
// worker tasks to them. Which features exist is FeatureList.cpp's business.
#include <utility>

#include "app/data/LightFrameDatabase.h"
#include "app/data/ProfileDatabase.h"
#include "app/device/DeviceManager.h"
#include "app/features/FeatureTasks.h"
#include "app/shell/FeatureList.h"
#include "app/shell/KeyboardDlg.h"
#include "app/shell/KeyboardDlgFeatures.h"

void KeyboardDlg::CreateFeatures() {
  context_ = std::make_unique<Context>(*this);
  host_ = std::make_unique<Host>(*this);
  featureSet_ = MakeFeatureSet(*context_);
  for (const auto& feature : featureSet_->features)
    for (int id : feature->Tasks()) taskOwners_.emplace(id, feature.get());
  PlugFeaturePages();
}

std::vector<Feature*> KeyboardDlg::FeatureList() const {
  std::vector<Feature*> list;
  if (featureSet_)
    for (const auto& feature : featureSet_->features) list.push_back(feature.get());
  return list;
}

void KeyboardDlg::PlugFeaturePages() {
  for (const auto& owned : featureSet_->pages) {
    FeaturePage* page = owned.get();
    const std::optional<FeatureTab> tab = page->Tab();
    if (!tab) continue;  // a panel: its host page places it
    FramePageSteps steps;
    steps.build = [this, page](MTabLayout& layout) { page->Build(layout, *host_); };
    steps.layout = [page](CRect client) { page->Layout(client); };
    steps.refreshTexts = [page] { page->RefreshTexts(); };
    steps.enter = [page] { page->Enter(); };
    steps.leave = [page] { page->Leave(); };
    steps.deviceSelected = [this, page] { page->KeyboardSelected(CurrentKeyboard()); };
    frame_.AddPageSteps(static_cast<int>(*tab), std::move(steps));
  }
}

KeyboardSnapshot KeyboardDlg::CurrentKeyboard() const {
  KeyboardSnapshot snapshot;
  snapshot.type = currentDeviceType_;
  snapshot.modelEntry = selectedModel_;
  snapshot.deviceIndex = deviceIndex_;
  std::lock_guard lock(featuresMutex_);
  snapshot.features = features_;
  snapshot.layoutPath = layoutPath_;
  return snapshot;
}

void KeyboardDlg::AnnounceKeyboard(const KeyboardSnapshot& keyboard) {
  for (Feature* feature : FeatureList()) feature->KeyboardSelected(keyboard);
  frame_.DeviceSelected();
  for (const auto& page : featureSet_->pages)
    if (!page->Tab()) page->KeyboardSelected(keyboard);
}

void KeyboardDlg::RunFeatureTask(int id) {
  const KeyboardSnapshot keyboard = CurrentKeyboard();
  KeyboardProtocol protocol(*deviceManager_, keyboard.deviceIndex);
  if (id == kTaskLoadDevice) {
    for (Feature* feature : FeatureList()) feature->KeyboardLoaded(keyboard, protocol);
    return;
  }
  if (const auto it = taskOwners_.find(id); it != taskOwners_.end()) it->second->RunTask(id, keyboard, protocol);
  // The keyboard reset itself and the database is empty: every page shows the defaults.
  if (id == task::kFactoryReset)
    for (Feature* feature : FeatureList()) feature->FactoryRestored(keyboard);
}

void KeyboardDlg::RestoreKeyboardState() {
  if (closed_ || currentDeviceType_ == 0) return;
  const KeyboardSnapshot keyboard = CurrentKeyboard();
  for (Feature* feature : FeatureList()) feature->KeyboardRestored(keyboard);
}
