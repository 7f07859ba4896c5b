/*
 * Picks the scale factor from KEYSTREL_SCALE, then GDK_SCALE, then the X resource Xft.dpi.
 * ChooseScale works only on a ScaleSources value, so it can be tested without a desktop.
 * ReadDesktopScale fills the sources from the environment and, only when those decide nothing,
 * from the display's resource string through XftDpiOf.
 */
#include "platform/DesktopScale.h"

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace platform {

namespace {

constexpr double kMinScale = 1.0, kMaxScale = 3.0;

// The number the whole text holds; false for anything else ("2x", "", "nan").
bool ParseNumber(const std::string& text, double& out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // end == begin means no digits were read, and isfinite rejects "inf" and "nan".
  if (end == begin || !end || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

}  // namespace

DesktopScale ChooseScale(const ScaleSources& sources) {
  DesktopScale result;
  struct Candidate {
    const char* name;
    // A reference into sources, which outlives the loop.
    const std::string& text;
    double divisor;
  };
  const Candidate candidates[] = {{"KEYSTREL_SCALE", sources.keystrelScale, 1.0},
                                  {"GDK_SCALE", sources.gdkScale, 1.0},
                                  {"Xft.dpi", sources.xftDpi, 96.0}};
  for (const Candidate& c : candidates) {
    const std::string text = Trim(c.text);
    if (text.empty()) continue;
    double v = 0;
    if (!ParseNumber(text, v)) {
      result.ignored.push_back(std::string(c.name) + " \"" + text + "\" is not a number; ignored");
      continue;
    }
    // Rounds to quarter steps: Xft.dpi 144 gives 144/96 = 1.5, while 110 gives 1.146, which times
    // 4 is 4.58, rounds to 5, and so gives 1.25.
    const double scale = std::round(v / c.divisor * 4.0) / 4.0;
    // For example, GDK_SCALE 0.5 or Xft.dpi 384 (scale 4) is reported and the next source is
    // tried.
    if (scale < kMinScale || scale > kMaxScale) {
      result.ignored.push_back(std::string(c.name) + " \"" + text + "\" gives a scale outside 1 to 3; ignored");
      continue;
    }
    result.value = scale;
    result.source = c.name;
    return result;
  }
  return result;
}

std::string XftDpiOf(const std::string& resources) {
  std::istringstream lines(resources);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    // Only the first Xft.dpi line counts, and lines without a colon are skipped.
    if (colon == std::string::npos || Trim(line.substr(0, colon)) != "Xft.dpi") continue;
    return Trim(line.substr(colon + 1));
  }
  return "";
}

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The X resources of the display in DISPLAY (what xrdb loaded); empty without one.
std::string XResources() {
  if (Env("DISPLAY").empty()) return "";
  // The display is closed on every return, after its resource string has been copied.
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return "";
  const char* text = XResourceManagerString(display.get());
  return text ? text : "";
}

}  // namespace

DesktopScale ReadDesktopScale() {
  ScaleSources sources;
  sources.keystrelScale = Env("KEYSTREL_SCALE");
  sources.gdkScale = Env("GDK_SCALE");
  DesktopScale scale = ChooseScale(sources);
  // The display is only asked when nothing in the environment decides.
  if (scale.source != "default") return scale;
  sources.xftDpi = XftDpiOf(XResources());
  // This second call repeats the environment's ignored lines along with the outcome for Xft.dpi.
  return ChooseScale(sources);
}

}  // namespace platform
