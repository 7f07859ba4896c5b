/*
 * Runs the update checks and the downloads they lead to. A software check runs entirely on the
 * background checks thread. A firmware check reads the keyboard on the worker and posts only the
 * fetch there. A check that finds a newer version stores the published text, marks the button on
 * the user-interface thread and queues the matching download task. The download takes that stored
 * text as the version, fetches and extracts the archive into temp_, starts the program it holds
 * and ends this one. The latest versions and the last firmware version read are shared between
 * threads under mutex_.
 */
#include "app/features/update/UpdateFeature.h"

#include <sys/stat.h>
#include <unistd.h>

#include "app/data/AppFolders.h"
#include "app/data/ZipExtract.h"
#include "app/features/update/VersionRules.h"
#include "base/TextCodec.h"
#include "platform/ProgramStarter.h"

namespace {
constexpr size_t kMaxVersionLength = 10;
constexpr int kEndCode = 0;

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}
}  // namespace

UpdateFeature::UpdateFeature(FeatureContext& context, platform::DesktopOpener& opener, std::string tempFolder,
                             platform::HttpClient::Options http)
    : context_(context), opener_(opener), temp_(std::move(tempFolder)), http_(http), checkHttp_(std::move(http)) {
  // Only one trailing slash is trimmed ("tmp/" becomes "tmp"), so temp_ + "/" + name normally has
  // a single separator.
  if (!temp_.empty() && temp_.back() == '/') temp_.pop_back();
}

std::string UpdateFeature::ArchiveName(bool firmware, const std::string& version) {
  return (firmware ? "FirmwareUpdateTool-" : "Keyboard-Software-") + version + ".zip";
}

std::string UpdateFeature::ProgramName(bool firmware, const std::string& version) {
  return (firmware ? "FirmwareUpdateTool-" : "Keyboard-Software-") + version;
}

int UpdateFeature::FirmwareVersion() const {
  std::lock_guard lock(mutex_);
  return firmwareVersion_;
}

// Each keyboard selection clears the firmware mark; only a check that finds a newer version sets
// it again.
void UpdateFeature::KeyboardSelected(const KeyboardSnapshot&) { Mark(true, 0); }

void UpdateFeature::Mark(bool firmware, int status) {
  // Checks finish off the user-interface thread, so the mark is posted there and dropped if no
  // view is set by then.
  context_.OnUi([this, firmware, status] {
    if (!view_) return;
    if (firmware)
      view_->SetFirmwareUpdate(status);
    else
      view_->SetSoftwareUpdate(status);
  });
}

void UpdateFeature::RunTask(int taskId, const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) {
  switch (taskId) {
    // Only the software check is handed to the background thread; downloads run on the worker
    // itself.
    case task::kSoftwareCheck: checks_.Post([this] { CheckSoftware(); }); break;
    case task::kFirmwareCheck: CheckFirmware(keyboard, protocol); break;
    case task::kSoftwareDownload: Download(false, keyboard); break;
    case task::kFirmwareDownload: Download(true, keyboard); break;
    default: break;
  }
}

void UpdateFeature::CheckSoftware() {
  const SoftwareIdentity software = context_.Software();
  std::string text;
  // A failed fetch, an empty text or one longer than 10 characters leaves latestSoftware_
  // unchanged and marks nothing.
  if (checkHttp_.FetchText(base::WideToUtf8(software.upgrade_url) + "version", text) != platform::HttpClient::kDone)
    return;
  if (text.empty() || text.size() > kMaxVersionLength) return;
  {
    std::lock_guard lock(mutex_);
    latestSoftware_ = text;
  }
  // Both 1 and 2 offer an update: "1.2" against "1.3" gives 1, and "1.2" against "1.2.1" gives 2.
  if (CompareVersions(base::WideToUtf8(software.version), text) >= 1) {
    Mark(false, 1);
    context_.Queue(task::kSoftwareDownload, Busy::No);
  }
}

void UpdateFeature::CheckFirmware(const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) {
  {
    std::lock_guard lock(mutex_);
    // Cleared first, so a firmware download started before this check's fetch completes finds no
    // version and returns.
    latestFirmware_.clear();
  }
  // The keyboard is read here on the worker; only the fetch waits elsewhere.
  const int version = protocol.ReadFirmwareVersion();
  {
    std::lock_guard lock(mutex_);
    firmwareVersion_ = version;
  }
  // The address and the version are captured by value, because the keyboard snapshot is held only
  // by reference.
  checks_.Post([this, url = keyboard.features.firmware_url, version] { CompareFirmware(url, version); });
}

void UpdateFeature::CompareFirmware(const std::wstring& firmwareUrl, int version) {
  std::string text;
  if (checkHttp_.FetchText(base::WideToUtf8(firmwareUrl) + "version", text) != platform::HttpClient::kDone) return;
  if (text.empty() || text.size() > kMaxVersionLength) return;
  {
    std::lock_guard lock(mutex_);
    latestFirmware_ = text;
  }
  // For example, version 0x0103 reads as 103; a published "104" makes it newer.
  if (FirmwareIsNewer(version, text)) {
    Mark(true, 1);
    context_.Queue(task::kFirmwareDownload, Busy::No);
  }
}

void UpdateFeature::Download(bool firmware, const KeyboardSnapshot& keyboard) {
  std::string version;
  {
    std::lock_guard lock(mutex_);
    version = firmware ? latestFirmware_ : latestSoftware_;
  }
  // Names come from the published text: one that could name another folder is refused.
  if (version.empty() || version.find('/') != std::string::npos || version == "." || version == "..") return;
  const std::string base =
      base::WideToUtf8(firmware ? keyboard.features.firmware_url : context_.Software().upgrade_url);
  const std::string archive = ArchiveName(firmware, version);
  if (!CreateDirectoryTree(base::Utf8ToWide(temp_))) return;
  const std::string path = temp_ + "/" + archive;
  // The archive sits beside the version document; one separator, whatever
  // the base ends with (doubled ones rely on the server merging them).
  std::string address = base;
  while (!address.empty() && address.back() == '/') address.pop_back();
  http_.FetchFile(address + "/" + archive, path);
  // Whether the file exists after the fetch decides whether the download continues.
  if (!Exists(path)) return;  // nothing arrived: the program goes on
  // The archive is deleted only when extraction succeeded; the program is tried either way.
  if (ExtractZip(path, temp_)) ::unlink(path.c_str());
  const std::string program = temp_ + "/" + ProgramName(firmware, version);
  // The program, or where it should have been: the user sees what arrived.
  if (!platform::StartProgramIn(program, temp_)) opener_.OpenProgramOrFile(base::Utf8ToWide(temp_));
  context_.EndProgram(kEndCode);
}
