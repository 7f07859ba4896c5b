// KEYSTREL_SIM_CONTROL=<fifo>: a script tells a running `keystrel --simulate`
// to unplug or plug a simulated keyboard, one command per line:
//   unplug <vid> <pid>     plug <vid> <pid>       (ids in hexadecimal)
// Unknown commands and keyboards are ignored.
#pragma once

#include <memory>
#include <string>

#include "app/device/SimulatedHidBus.h"
#include "platform/FifoLines.h"

// Carries out one command line on the bus; false when it is not one.
bool RunSimulationCommand(SimulatedHidBus& bus, const std::string& line);

// Reads commands from the pipe at `path` until the result is destroyed; null
// when the pipe cannot be opened. The bus must outlive the result.
std::unique_ptr<platform::FifoLines> StartSimulationControl(SimulatedHidBus& bus, const std::string& path);
