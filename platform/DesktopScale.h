// The desktop's scale for high-density screens: how many display pixels one of the
// window's logical units takes. Read once at start.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct DesktopScale {
  double value = 1.0;
  std::string source = "default";  // "KEYSTREL_SCALE", "GDK_SCALE", "Xft.dpi" or "default"
  std::vector<std::string> ignored;  // one line per value that was not usable
};

// What the desktop says, each empty when it says nothing.
struct ScaleSources {
  std::string keystrelScale;  // KEYSTREL_SCALE (the user's or a test's override)
  std::string gdkScale;       // GDK_SCALE
  std::string xftDpi;         // Xft.dpi of the X resources
};

// The first usable source in the order above: a number, as a scale (Xft.dpi / 96),
// rounded to quarter steps and between 1 and 3. An unusable one is skipped with a
// line in `ignored`.
DesktopScale ChooseScale(const ScaleSources& sources);
// The value of Xft.dpi in an X resource string ("Xft.dpi:\t192\n..."); empty if none.
std::string XftDpiOf(const std::string& resources);
// Reads the environment and, when an X display is set, its resources.
DesktopScale ReadDesktopScale();

}  // namespace platform
