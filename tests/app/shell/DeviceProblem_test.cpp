// The device page's word on a keyboard that is there but cannot be opened:
// which keyboard, why, and what to do; nothing for a keyboard we do not
// configure or one that opens.
#include <gtest/gtest.h>

#include <cerrno>

#include "app/data/LanguageId.h"
#include "app/device/DeviceManager.h"
#include "app/device/DevicePresence.h"
#include "app/device/SimulatedHidBus.h"
#include "app/shell/Doctor.h"

namespace {

TEST(DeviceProblem, NamesTheKeyboardAndWhatToDo) {
  SetCurrentLanguageId(1033);
  ModelList models(1);
  models[0].name = L"ORVA 100";
  models[0].type = 101;
  models[0].vid = 0x24AE;
  models[0].pid = 0x4076;
  struct Case {
    uint16_t vid;
    int error;
    std::wstring start;
  };
  const Case cases[] = {
      {0x24AE, EACCES, L"ORVA 100 is connected, but this user may not open it. Install the Keystrel package"},
      {0x24AE, EBUSY, L"ORVA 100 is connected, but another program holds it."},
      {0x24AE, EIO, L"ORVA 100 is connected, but cannot be opened."},
      {0x24AE, 0, L""},
      {0x3A33, EACCES, L""},  // not one of ours: none of our business
  };
  for (const Case& c : cases) {
    auto bus = std::make_shared<SimulatedHidBus>("");
    SimulatedKeyboardSpec spec;
    spec.vendorId = c.vid;
    spec.productId = 0x4076;
    spec.openError = c.error;
    bus->Attach(spec);
    DeviceManager devices(bus);
    devices.AddFilter(0x24AE, 0x4076, L"", ModelIdPattern(0x24AE, 0x4076));
    devices.AddFilter(0x3A33, 0x4076, L"", ModelIdPattern(0x3A33, 0x4076));
    devices.OpenAll();
    const std::wstring text = DeviceAccessProblem(devices, models);
    EXPECT_EQ(text.substr(0, c.start.size()), c.start) << c.error;
    EXPECT_EQ(text.empty(), c.start.empty()) << c.error;
    EXPECT_EQ(devices.Count(), c.error == 0 ? 1 : 0);
  }
}

}  // namespace
