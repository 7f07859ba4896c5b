// keystrel-skingen: draws the skin, the keyboard pictures and the program icon.
//   keystrel-skingen <resource folder> [--layouts <folder>] [--sheet <file.png>] [--scale 2]
// The layouts default to <resource folder>/layouts. With --scale 2 the skin is drawn
// at twice the pixels into files named "<name>@2x.<ext>" beside the plain ones (the
// copies high-density screens use); the program icon is not drawn then. Exit code 0 when everything was
// written, 1 on any failure, 2 on a usage error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Skin.h"

int main(int argc, char** argv) {
  std::string root, layouts, sheet;
  double scale = 1.0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      scale = std::strtod(argv[++i], nullptr);
      if (scale != 1.0 && scale != 2.0) {
        root.clear();
        break;
      }
    } else if (std::strcmp(argv[i], "--layouts") == 0 && i + 1 < argc) {
      layouts = argv[++i];
    } else if (std::strcmp(argv[i], "--sheet") == 0 && i + 1 < argc) {
      sheet = argv[++i];
    } else if (root.empty() && argv[i][0] != '-') {
      root = argv[i];
    } else {
      root.clear();
      break;
    }
  }
  if (root.empty()) {
    std::fprintf(stderr, "usage: %s <resource folder> [--layouts <folder>] [--sheet <file.png>] [--scale 1|2]\n",
                 argv[0]);
    return 2;
  }
  if (layouts.empty()) layouts = root + "/layouts";

  skingen::SetPixelScale(scale);
  skingen::SkinOutput out(root);
  skingen::DrawButtons(out);
  skingen::DrawFields(out);
  skingen::DrawPanels(out);
  skingen::DrawIcons(out);
  skingen::DrawLoading(out);
  if (scale == 1.0) skingen::DrawAppIcon(out);
  const int keyboards = skingen::DrawKeyboards(out, layouts);
  std::printf("skingen: %zu files written (%d keyboard pictures) into %s\n", out.Records().size(),
              keyboards, root.c_str());
  if (!sheet.empty() && !skingen::WriteContactSheet(out, sheet)) return 1;
  return out.Failed() ? 1 : 0;
}
