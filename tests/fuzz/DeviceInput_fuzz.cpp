// libFuzzer target: what a device (or the kernel on its behalf) hands the
// program: its report descriptor, its input reports and the names of its
// interfaces. The first byte chooses which; nothing may crash or read past
// the bytes given.
#include <cstdint>
#include <string>
#include <vector>

#include "app/device/InputReader.h"
#include "platform/HidInterfaceName.h"
#include "platform/HidReportDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t* rest = data + 1;
  const size_t n = size - 1;
  switch (data[0] % 3) {
    case 0: (void)platform::ParseTopLevelCollections(std::vector<uint8_t>(rest, rest + n)); break;
    case 1: {
      // An exact-size copy, so reading past it is caught.
      const std::vector<uint8_t> report(rest, rest + n);
      int action = 0;
      (void)DecodeKeyEventInput(report.data(), static_cast<int>(report.size()), action);
      break;
    }
    default: {
      const std::string devpath(reinterpret_cast<const char*>(rest), n);
      const std::wstring name = platform::InterfaceNameFromDevpath(devpath);
      uint16_t vid = 0, pid = 0;
      (void)platform::ParseInterfaceIds(name, vid, pid);
      break;
    }
  }
  return 0;
}
