// The key profile follows the application in front. A profile is linked to
// applications (its `app` column); when one of them comes to the front its
// profile becomes the current one and is uploaded quietly, the way a kind-11
// key switches (current, not marked active); any other application brings the
// active profile back. Quick changes end in one upload of the last; a profile
// the keyboard already holds is not sent again. Linking, unlinking and the
// on/off setting come from the key tab, the settings tab and the command line.
//
// Threads: the watch reports on its own thread and the report is handed to the
// user-interface thread; KeyboardLoaded and FactoryRestored (worker) hand their
// reload there too; everything else runs there.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/features/Feature.h"
#include "app/features/FeatureContext.h"
#include "platform/ActiveAppWatch.h"

class KeyAssignmentFeature;
class ProfileListFeature;

class AppFollowFeature final : public Feature {
 public:
  using WatchMaker = std::function<std::unique_ptr<platform::ActiveAppWatch>()>;
  // The desktop's watch, chosen from the session.
  static WatchMaker SessionWatch();

  AppFollowFeature(FeatureContext& context, KeyAssignmentFeature& keys, ProfileListFeature& profiles,
                   WatchMaker makeWatch);
  ~AppFollowFeature() override;

  void KeyboardLoaded(const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) override;
  void FactoryRestored(const KeyboardSnapshot& keyboard) override;
  void WindowClosing() override;

  // ---- user-interface thread ----
  std::vector<std::wstring> Links(int profile) const;
  // Adds `app` to the profile's links and turns following on; false when the
  // name is empty or the profile does not exist.
  bool Link(int profile, const std::wstring& app);
  bool Unlink(int profile);
  // Following as set, or (never set) whether any profile is linked.
  bool Following() const;
  bool SetFollowing(bool on);
  // The watch that serves (or would serve) this session, and why it cannot.
  std::string WatchName() const { return watchName_; }
  std::string WatchProblem() const { return watchProblem_; }

  // An application to offer for linking: its link name and what to show.
  struct Choice {
    std::wstring name;
    std::wstring label;
    bool running = false;
  };
  // The applications with a window now, then the installed ones, each once.
  std::vector<Choice> Choices() const;

  // The application in front changed (the watch's report).
  void FocusChanged(const platform::ActiveApp& app);
  // The profile for `app`: the first linked one, else the active one.
  int TargetFor(const platform::ActiveApp& app) const;
  // Links read again; the watch started or stopped as following says.
  void Reload();
  // The same after a change made elsewhere (the command line), with the pages told.
  void Refresh() {
    Reload();
    Changed();
  }
  // Told after a change of links or of the setting (the list shows the marks,
  // the settings tab the check). The pages that listen live as long as this.
  void OnChanged(std::function<void()> listener) { changed_.push_back(std::move(listener)); }

 private:
  struct ProfileLinks {
    int profile = 0;
    std::vector<std::wstring> names;  // the links and the names their desktop entries give
  };
  void UpdateWatch();
  void Follow(int profile);

  FeatureContext& context_;
  KeyAssignmentFeature& keys_;
  ProfileListFeature& profiles_;
  WatchMaker makeWatch_;
  std::unique_ptr<platform::ActiveAppWatch> watch_;
  std::string watchName_, watchProblem_;
  std::vector<ProfileLinks> links_;
  std::vector<std::function<void()>> changed_;
  void Changed() const {
    for (const auto& listener : changed_) listener();
  }
  bool closing_ = false;
};
