/*
 * Runs one reader thread on a model's input collection, decoding each report and handing action
 * ids to the sink. RestartReader always stops any earlier thread before reopening; the thread ends
 * on a zero read, which means cancelled, or a negative read, which means the device is gone.
 */
#include "app/device/InputReader.h"

#include <array>

#include "platform/HidInterfaceName.h"

namespace {
constexpr uint8_t kKeyEventReportId = 0x05;
}

// For example, 05 00 2A with length 3 gives action id 0x2A; with length 2 it gives 0.
bool DecodeKeyEventInput(const uint8_t* report, int length, int& actionId) {
  if (length < 1 || report[0] != kKeyEventReportId) return false;
  actionId = length > 2 ? report[2] : 0;
  return true;
}

InputReader::InputReader(std::shared_ptr<platform::HidAccess> access, KeyEventSink& sink, int vendorId,
                         int productId, int deviceType)
    : access_(std::move(access)), sink_(sink), vid_(vendorId), pid_(productId), type_(deviceType) {}

InputReader::~InputReader() { Stop(); }

void InputReader::Stop() {
  // Cancel comes before join, because the thread is blocked in Read and would otherwise keep join
  // waiting for the next report.
  if (input_) input_->Cancel();
  if (thread_.joinable()) thread_.join();
  running_ = false;
  input_.reset();
}

void InputReader::RestartReader() {
  // A call made while another restart is running returns at once.
  if (starting_.exchange(true)) return;
  Stop();
  if (access_) {
    for (const platform::HidCollectionInfo& info : access_->Enumerate()) {
      uint16_t vid = 0, pid = 0;
      // Matched by the ids parsed from the interface name, not by the path.
      if (!platform::ParseInterfaceIds(info.interfaceName, vid, pid) || vid != vid_ || pid != pid_) continue;
      if (info.usagePage != kInputUsagePage || info.usage != kInputUsage) continue;
      input_ = access_->OpenInput(info.path);
      // The first matching collection that opens is used.
      if (input_) break;
    }
  }
  if (input_) {
    running_ = true;
    thread_ = std::thread([this] { Run(); });
  }
  starting_ = false;
}

void InputReader::Run() {
  for (;;) {
    std::array<uint8_t, kReportBytes> buffer{};
    const int n = input_->Read(buffer.data(), buffer.size());
    if (n == 0) return;  // stopped
    if (n < 0) {
      // The keyboard is gone: nothing more will come on this handle, and
      // reading again would only spin. Its arrival restarts the reader.
      running_ = false;
      return;
    }
    int actionId = 0;
    if (DecodeKeyEventInput(buffer.data(), n, actionId)) sink_.PostKeyEventInput(type_, actionId);
  }
}
