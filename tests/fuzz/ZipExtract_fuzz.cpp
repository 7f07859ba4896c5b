// libFuzzer target: any bytes as an update archive, extracted into a fresh
// folder. Nothing may crash, hang, or appear outside that folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzFile.h"
#include "app/data/ZipExtract.h"

namespace {

const std::string& Box() {
  static const std::string box = fuzzfile::MakeFolder("/tmp/kst-zipfuzz.XXXXXX");
  return box;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string archive = Box() + "/in.zip", folder = Box() + "/out";
  if (std::FILE* f = std::fopen(archive.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  ::mkdir(folder.c_str(), 0700);
  ZipLimits limits;
  limits.maxEntryBytes = 1 << 20;
  limits.maxTotalBytes = 4 << 20;
  limits.maxEntries = 256;
  ExtractZip(archive, folder, limits);
  // Only the archive and the folder may exist in the box.
  for (const auto& entry : std::filesystem::directory_iterator(Box())) {
    const std::string name = entry.path().filename().string();
    if (name != "in.zip" && name != "out") std::abort();
  }
  return 0;
}
