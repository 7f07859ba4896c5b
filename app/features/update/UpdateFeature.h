// Software and firmware updates: the checks (task 11 once after start, task
// 12 after each keyboard load) compare the published version with the one at
// hand and mark the update buttons; the downloads (tasks 13 and 14, queued by
// a check that found a newer version or by the buttons) fetch the archive into
// the data folder's temp folder, extract it there, start the program it holds
// and end this one.
//
// Threads: tasks on the worker, but the checks' fetches on a thread of their
// own (nobody asked for them: a silent server must not hold up the window or
// the keyboard); the marks go to the view on the user-interface thread. The
// latest versions are shared between them under a lock.
#pragma once

#include <mutex>
#include <string>

#include "app/features/Feature.h"
#include "app/features/FeatureContext.h"
#include "app/features/FeatureTasks.h"
#include "app/features/update/BackgroundChecks.h"
#include "app/features/update/UpdateView.h"
#include "platform/DesktopOpener.h"
#include "platform/HttpClient.h"

class UpdateFeature final : public Feature {
 public:
  // `tempFolder`: where archives go and are extracted (made as needed).
  UpdateFeature(FeatureContext& context, platform::DesktopOpener& opener, std::string tempFolder,
                platform::HttpClient::Options http = {});

  std::vector<int> Tasks() const override {
    return {task::kSoftwareCheck, task::kFirmwareCheck, task::kSoftwareDownload, task::kFirmwareDownload};
  }
  void KeyboardSelected(const KeyboardSnapshot& keyboard) override;
  void RunTask(int taskId, const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) override;
  // A download in progress is abandoned, and so is a check.
  void WindowClosing() override {
    http_.Cancel();
    checks_.Stop();
  }
  // Returns once no check waits or runs (tests).
  void WaitForChecks() { checks_.WaitIdle(); }
  // Whether no check waits or runs (tests that settle the window).
  bool ChecksIdle() { return checks_.Idle(); }

  void SetView(UpdateView* view) { view_ = view; }
  // The last firmware version read from the keyboard (0 before). Any thread.
  int FirmwareVersion() const;

  // File names of the archives and the programs in them, with version V.
  static std::string ArchiveName(bool firmware, const std::string& version);
  static std::string ProgramName(bool firmware, const std::string& version);

 private:
  void CheckSoftware();
  void CheckFirmware(const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol);
  void CompareFirmware(const std::wstring& firmwareUrl, int version);
  void Download(bool firmware, const KeyboardSnapshot& keyboard);
  void Mark(bool firmware, int status);

  FeatureContext& context_;
  platform::DesktopOpener& opener_;
  std::string temp_;
  platform::HttpClient http_;       // downloads (worker)
  platform::HttpClient checkHttp_;  // checks (their own thread)
  UpdateView* view_ = nullptr;
  mutable std::mutex mutex_;
  std::string latestSoftware_, latestFirmware_;
  int firmwareVersion_ = 0;
  BackgroundChecks checks_{[this] { checkHttp_.Cancel(); }};  // last: stopped before the rest goes
};
