// libFuzzer target: any bytes as config.xml and as a keyboard layout, read
// by the description readers the program starts with.
#include <cstdint>

#include "FuzzFile.h"
#include "app/data/ConfigReader.h"
#include "app/data/LayoutReader.h"
#include "base/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring path = base::Utf8ToWide(fuzzfile::Write(data, size, ".xml"));
  (void)ReadConfigFile(path);
  DeviceFeatures features;
  (void)ReadLayoutFeatures(path, features);
  const KeyboardGeometry g = ReadLayoutKeyboard(path);
  // The sums the window makes of a layout's numbers.
  long long area = static_cast<long long>(g.width) * g.height;
  for (const KeyRecord& k : g.keys) area += static_cast<long long>(k.rect.Width()) * k.rect.Height();
  return area == -1 ? 1 : 0;
}
