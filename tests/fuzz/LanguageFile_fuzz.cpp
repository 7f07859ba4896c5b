// libFuzzer target: any bytes as a language file, decoded and searched as the
// program reads its texts.
#include <cstdint>
#include <string_view>

#include "FuzzFile.h"
#include "app/data/LanguageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)DecodeLanguageFileBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string& path = fuzzfile::Write(data, size, ".lan");
  (void)ReadProfileString(path, L"KB.DIALOG", L"22");
  (void)ReadProfileString(path, L"", L"");
  return 0;
}
