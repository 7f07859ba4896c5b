/*
 * Keeps the list of simulated keyboards and serves them through the HidAccess and
 * HidPresenceSource interfaces. mutex_ guards the list and the node counter, while callbackMutex_
 * guards the presence callback. Enumerate and the open calls copy or search the list, then query
 * each keyboard under the keyboard's own lock. Plug and Unplug change the keyboard's state first
 * and raise the event only after mutex_ is released, so a callback may enumerate and open the new
 * node.
 */
#include "app/device/SimulatedHidBus.h"

#include <cstdlib>

#include "platform/HidReportDescriptor.h"

SimulatedHidBus::SimulatedHidBus(const std::string& logPath) : log_(std::make_shared<SimulationLog>(logPath)) {}

std::shared_ptr<SimulatedHidBus> SimulatedHidBus::FromEnvironment() {
  const char* path = std::getenv("KEYSTREL_SIM_LOG");
  return std::make_shared<SimulatedHidBus>(path ? path : "");
}

std::shared_ptr<SimulatedKeyboard> SimulatedHidBus::Attach(const SimulatedKeyboardSpec& spec) {
  // The keyboard joins the list under the lock, which is released again before Plug takes it.
  auto kb = std::make_shared<SimulatedKeyboard>(spec, log_);
  {
    std::lock_guard lock(mutex_);
    keyboards_.push_back(kb);
  }
  Plug(*kb);
  return kb;
}

void SimulatedHidBus::Plug(SimulatedKeyboard& keyboard) {
  {
    std::lock_guard lock(mutex_);
    // A keyboard plugs in at node nextNode_ with an instance one higher. The counter advances only
    // when the plug happened, so each plug takes a fresh node and path.
    if (!keyboard.PlugAs(nextNode_, nextNode_ + 1)) return;
    ++nextNode_;
  }
  Raise(platform::HidPresenceEvent::Arrival, keyboard.InterfaceName());
}

void SimulatedHidBus::Unplug(SimulatedKeyboard& keyboard) {
  if (!keyboard.Unplug()) return;
  Raise(platform::HidPresenceEvent::Removal, keyboard.InterfaceName());
}

std::vector<platform::HidCollectionInfo> SimulatedHidBus::Enumerate() {
  std::vector<std::shared_ptr<SimulatedKeyboard>> keyboards;
  {
    std::lock_guard lock(mutex_);
    // Copying the list lets the keyboards be queried without holding mutex_.
    keyboards = keyboards_;
  }
  std::vector<platform::HidCollectionInfo> out;
  for (const auto& kb : keyboards) {
    if (!kb->IsPlugged()) continue;
    platform::HidCollectionInfo base;
    base.path = kb->Path();
    base.interfaceName = kb->InterfaceName();
    base.vendorId = kb->Spec().vendorId;
    base.productId = kb->Spec().productId;
    base.releaseNumber = 0x0100;
    // Adds one entry per top-level collection of the report descriptor, and all of them share the
    // node's path.
    for (const platform::HidUsagePair& c : platform::ParseTopLevelCollections(kb->ReportDescriptor())) {
      platform::HidCollectionInfo info = base;
      info.usagePage = c.usagePage;
      info.usage = c.usage;
      out.push_back(std::move(info));
    }
  }
  return out;
}

std::shared_ptr<SimulatedKeyboard> SimulatedHidBus::AtPath(const std::string& path) {
  std::vector<std::shared_ptr<SimulatedKeyboard>> keyboards;
  {
    std::lock_guard lock(mutex_);
    keyboards = keyboards_;
  }
  for (const auto& kb : keyboards) {
    // Unplugged keyboards are skipped, so a path from before an unplug opens nothing.
    if (kb->IsPlugged() && kb->Path() == path) return kb;
  }
  return nullptr;
}

std::unique_ptr<platform::HidDevice> SimulatedHidBus::Open(const std::string& path) {
  const auto kb = AtPath(path);
  return kb ? kb->OpenHandle() : nullptr;
}

int SimulatedHidBus::OpenError(const std::string& path) {
  const auto kb = AtPath(path);
  // An openError of 0 in the spec means an open at that path would succeed.
  if (!kb) return ENOENT;
  return kb->Spec().openError;
}

std::unique_ptr<platform::HidInputStream> SimulatedHidBus::OpenInput(const std::string& path) {
  const auto kb = AtPath(path);
  return kb ? kb->OpenInputStream() : nullptr;
}

bool SimulatedHidBus::Start(platform::HidPresenceCallback callback) {
  std::lock_guard lock(callbackMutex_);
  // A second Start, or one with an empty callback, is refused.
  if (callback_ || !callback) return false;
  callback_ = std::move(callback);
  return true;
}

void SimulatedHidBus::Stop() {
  std::lock_guard lock(callbackMutex_);
  callback_ = nullptr;
}

void SimulatedHidBus::Raise(platform::HidPresenceEvent event, const std::wstring& name) {
  std::lock_guard lock(callbackMutex_);
  // Events raised while stopped are dropped.
  if (callback_) callback_(event, name);
}

std::shared_ptr<SimulatedKeyboard> SimulatedHidBus::Find(uint16_t vid, uint16_t pid) {
  std::lock_guard lock(mutex_);
  // Unplugged keyboards match too, which lets a plug command find them.
  for (const auto& keyboard : keyboards_)
    if (keyboard->Spec().vendorId == vid && keyboard->Spec().productId == pid) return keyboard;
  return nullptr;
}
