// Which scale the window takes from the desktop: the override, GDK_SCALE, the X
// resources' Xft.dpi, in that order, in quarter steps from 1 to 3.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/DesktopScale.h"
#include "support/TempFolder.h"

using platform::ChooseScale;
using platform::ScaleSources;

TEST(DesktopScale, TheFirstUsableSourceDecidesInQuarterSteps) {
  struct Case {
    ScaleSources in;
    double scale;
    const char* source;
    size_t ignored;
  };
  const Case cases[] = {
      {{"", "", ""}, 1.0, "default", 0},
      {{"2", "3", "96"}, 2.0, "KEYSTREL_SCALE", 0},
      {{"", "2", "144"}, 2.0, "GDK_SCALE", 0},
      {{"", "", "192"}, 2.0, "Xft.dpi", 0},
      {{"", "", "144"}, 1.5, "Xft.dpi", 0},
      {{"", "", "120"}, 1.25, "Xft.dpi", 0},
      {{"", "", "110"}, 1.25, "Xft.dpi", 0},    // 1.146 rounds to the nearest quarter
      {{" 1.6 ", "", ""}, 1.5, "KEYSTREL_SCALE", 0},
      {{"3", "", ""}, 3.0, "KEYSTREL_SCALE", 0},
      // Unusable values are skipped, each with its line, and the next source decides.
      {{"big", "2", ""}, 2.0, "GDK_SCALE", 1},
      {{"2x", "", "144"}, 1.5, "Xft.dpi", 1},
      {{"0", "", ""}, 1.0, "default", 1},
      {{"8", "-1", "72"}, 1.0, "default", 3},  // 72 dpi is 0.75: below 1
      {{"nan", "inf", ""}, 1.0, "default", 2},
  };
  for (const Case& c : cases) {
    const auto got = ChooseScale(c.in);
    EXPECT_EQ(got.value, c.scale) << c.in.keystrelScale << "|" << c.in.gdkScale << "|" << c.in.xftDpi;
    EXPECT_EQ(got.source, c.source) << c.in.keystrelScale << "|" << c.in.gdkScale << "|" << c.in.xftDpi;
    EXPECT_EQ(got.ignored.size(), c.ignored) << c.in.keystrelScale << "|" << c.in.gdkScale << "|" << c.in.xftDpi;
  }
}

TEST(DesktopScale, XftDpiIsFoundAmongTheResources) {
  EXPECT_EQ(platform::XftDpiOf("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), "192");
  EXPECT_EQ(platform::XftDpiOf("Xft.dpi: 144"), "144");
  EXPECT_EQ(platform::XftDpiOf("Xft.dpiX:\t100\n*background:\t#000\n"), "");
  EXPECT_EQ(platform::XftDpiOf(""), "");
}

// The X resources as xrdb leaves them on the root window, read from the display.
TEST(DesktopScale, TheDisplaysXftDpiGivesTheScaleWhenTheEnvironmentSaysNothing) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window root = DefaultRootWindow(display);
  const Atom resources = XInternAtom(display, "RESOURCE_MANAGER", False);
  const std::string text = "Xft.antialias:\t1\nXft.dpi:\t144\n";
  XChangeProperty(display, root, resources, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  XSync(display, False);
  platform::DesktopScale got;
  {
    testsupport::ScopedEnv env;
    env.Set("KEYSTREL_SCALE", std::nullopt).Set("GDK_SCALE", std::nullopt);
    got = platform::ReadDesktopScale();
    env.Set("GDK_SCALE", "2");
    EXPECT_EQ(platform::ReadDesktopScale().source, "GDK_SCALE");
  }
  XDeleteProperty(display, root, resources);
  XCloseDisplay(display);
  EXPECT_EQ(got.value, 1.5);
  EXPECT_EQ(got.source, "Xft.dpi");
}
