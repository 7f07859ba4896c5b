// For fuzz targets whose readers take a file: the input bytes written to one
// private temporary file, reused for every input.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzfile {

inline const std::string& Path(const char* suffix) {
  static const std::string path = [suffix] {
    char name[] = "/tmp/kst-fuzz.XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) std::abort();
    ::close(fd);
    ::unlink(name);
    return std::string(name) + suffix;
  }();
  return path;
}

// A private folder made once from `pattern` (ending in XXXXXX); ends the
// process when none can be made.
inline std::string MakeFolder(const char* pattern) {
  std::string name = pattern;
  if (!::mkdtemp(name.data())) std::abort();
  return name;
}

inline const std::string& Write(const uint8_t* data, size_t size, const char* suffix) {
  const std::string& path = Path(suffix);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path;
}

}  // namespace fuzzfile
