#include "app/data/UdevRule.h"

#include <cstdio>

#include "base/TextCodec.h"

std::string BuildUdevRules(const ModelList& models) {
  std::string out =
      "# Generated from config.xml: the user at the seat may open the hidraw nodes\n"
      "# of these keyboards, and of nothing else.\n"
      "ACTION==\"remove\", GOTO=\"keystrel_end\"\n"
      "SUBSYSTEM!=\"hidraw\", GOTO=\"keystrel_end\"\n";
  for (const ModelEntry& m : models) {
    if (m.vid <= 0 || m.vid > 0xFFFF || m.pid < 0 || m.pid > 0xFFFF) continue;
    // A model name is the file's text: in the comment it may say anything but
    // end the line and start a rule of its own.
    std::string name = base::WideToUtf8(m.name).substr(0, 80);
    for (char& c : name)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    char lines[320];
    std::snprintf(lines, sizeof lines,
                  "# %s\n"
                  "SUBSYSTEMS==\"usb\", ATTRS{idVendor}==\"%04x\", ATTRS{idProduct}==\"%04x\", TAG+=\"uaccess\"\n"
                  "KERNELS==\"0005:%04X:%04X.*\", TAG+=\"uaccess\"\n",
                  name.c_str(), m.vid, m.pid, m.vid, m.pid);
    out += lines;
  }
  out += "LABEL=\"keystrel_end\"\n";
  return out;
}
