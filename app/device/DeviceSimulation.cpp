/*
 * Builds a simulated HID bus with one keyboard per configured model, each taking its family from
 * the model's type, and can make that bus the HID layer of the DeviceManager singleton. Attach
 * does the work for both entry points; the environment-driven path plugs in only allow-listed
 * models and makes denied ones fail to open with EACCES.
 */
#include "app/device/DeviceSimulation.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/device/DeviceManager.h"

namespace {

// Whether "VVVV:PPPP" of the model is in the comma list (hex, any case).
bool Listed(const char* list, const PresenceModel& m) {
  // A missing list matches no model.
  if (!list) return false;
  char id[16];
  // For example, vid 0x24ae and pid 0x4076 give "24AE:4076"; the list is upper-cased to match, and
  // each item must equal it whole, spaces included.
  std::snprintf(id, sizeof id, "%04X:%04X", m.vid & 0xFFFF, m.pid & 0xFFFF);
  std::string upper(list);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::stringstream items(upper);
  for (std::string item; std::getline(items, item, ',');)
    if (item == id) return true;
  return false;
}

std::vector<std::shared_ptr<SimulatedKeyboard>> Attach(SimulatedHidBus& bus, const std::vector<PresenceModel>& models,
                                                       const char* only, const char* denied) {
  std::vector<std::shared_ptr<SimulatedKeyboard>> out;
  for (const PresenceModel& m : models) {
    // An unset or empty allow list attaches every model.
    if (only && *only && !Listed(only, m)) continue;
    SimulatedKeyboardSpec spec;
    if (Listed(denied, m)) spec.openError = EACCES;
    spec.vendorId = static_cast<uint16_t>(m.vid);
    spec.productId = static_cast<uint16_t>(m.pid);
    spec.family = FamilyOfType(m.type);
    // A model without a name keeps the spec's default product string.
    spec.product = m.name.empty() ? spec.product : m.name + L" (simulated)";
    out.push_back(bus.Attach(spec));
  }
  return out;
}

}  // namespace

std::vector<std::shared_ptr<SimulatedKeyboard>> AttachSimulatedKeyboards(SimulatedHidBus& bus,
                                                                         const std::vector<PresenceModel>& models) {
  return Attach(bus, models, nullptr, nullptr);
}

std::shared_ptr<SimulatedHidBus> MakeSimulatedBus(const std::vector<PresenceModel>& models) {
  auto bus = SimulatedHidBus::FromEnvironment();
  Attach(*bus, models, std::getenv("KEYSTREL_SIM_MODELS"), std::getenv("KEYSTREL_SIM_DENY"));
  return bus;
}

std::shared_ptr<SimulatedHidBus> StartDeviceSimulation(const std::vector<PresenceModel>& models) {
  auto bus = MakeSimulatedBus(models);
  // Returns null when the singleton already exists; the bus built here is then dropped.
  if (!DeviceManager::UseHidAccess(bus)) return nullptr;
  return bus;
}
