/*
 * Parses plug and unplug lines read from a pipe and applies them to the keyboard on a
 * SimulatedHidBus that has the given vendor and product id.
 */
#include "app/device/SimulationControl.h"

#include <sstream>

bool RunSimulationCommand(SimulatedHidBus& bus, const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  unsigned vid = 0, pid = 0;
  // Both ids are read as hexadecimal, so "plug 1234 abcd" asks for vendor 0x1234 and product
  // 0xABCD. Larger values are cut to 16 bits by the cast below.
  if (!(in >> verb >> std::hex >> vid >> pid) || (verb != "plug" && verb != "unplug")) return false;
  const std::shared_ptr<SimulatedKeyboard> keyboard = bus.Find(static_cast<uint16_t>(vid), static_cast<uint16_t>(pid));
  if (!keyboard) return false;
  if (verb == "plug")
    bus.Plug(*keyboard);
  else
    bus.Unplug(*keyboard);
  return true;
}

std::unique_ptr<platform::FifoLines> StartSimulationControl(SimulatedHidBus& bus, const std::string& path) {
  // The command's result is ignored, so bad lines are dropped silently.
  return platform::FifoLines::Open(path, [&bus](const std::string& line) { RunSimulationCommand(bus, line); });
}
