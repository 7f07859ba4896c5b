// keystrel-udev-rule CONFIG_XML OUTPUT: writes the udev rule for the models
// that CONFIG_XML configures. Run by the build, so the installed rule always
// matches the shipped models.
#include <cstdio>

#include "app/data/ConfigReader.h"
#include "app/data/UdevRule.h"
#include "base/TextCodec.h"
#include "platform/AtomicFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: keystrel-udev-rule CONFIG_XML OUTPUT\n");
    return 2;
  }
  const ConfigContents config = ReadConfigFile(base::Utf8ToWide(argv[1]));
  if (!config.loaded || config.models.empty()) {
    std::fprintf(stderr, "keystrel-udev-rule: no keyboard models in %s\n", argv[1]);
    return 1;
  }
  if (!platform::ReplaceFileAtomically(argv[2], BuildUdevRules(config.models), 0644)) {
    std::fprintf(stderr, "keystrel-udev-rule: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
