// Which watch serves a session, and what an installed application entry gives.
#include <gtest/gtest.h>

#include "platform/ActiveAppWatch.h"
#include "platform/DesktopEntries.h"

using platform::WatchKind;

// In these rows a KDE desktop with the fourth flag set gives KWin even without a Wayland display.
// GNOME gives GnomeShell only with the fifth flag set, and otherwise falls to Wlroots like sway
// and Hyprland. A display with no Wayland gives X11, and empty facts give None.
TEST(ActiveAppWatchChoice, TheSessionDecidesTheBackEnd) {
  struct Case {
    platform::SessionFacts facts;
    WatchKind kind;
  };
  const Case cases[] = {
      {{"KDE", "wayland-0", ":0", true, false}, WatchKind::KWin},
      {{"KDE", "", ":0", true, false}, WatchKind::KWin},
      {{"ubuntu:GNOME", "wayland-0", ":0", false, true}, WatchKind::GnomeShell},
      {{"GNOME", "wayland-0", ":0", false, false}, WatchKind::Wlroots},  // no Shell on the bus
      {{"sway", "wayland-1", ":0", false, false}, WatchKind::Wlroots},
      {{"Hyprland", "wayland-1", "", false, false}, WatchKind::Wlroots},
      {{"XFCE", "", ":0", false, false}, WatchKind::X11},
      {{"KDEX", "", ":0", true, false}, WatchKind::X11},  // names are whole list entries
      {{"", "", "", false, false}, WatchKind::None},
  };
  // The rows have no index, so the desktop and Wayland names printed on failure show which row
  // failed.
  for (const Case& c : cases)
    EXPECT_EQ(platform::ChooseWatchKind(c.facts), c.kind) << c.facts.currentDesktop << " " << c.facts.waylandDisplay;
}

// Per the expected values, program is the file name of the command after the env wrapper and its
// assignment, without its folder or the %U field code. Name is the plain Name key, not Name[de] or
// the Name in the later action group.
TEST(DesktopEntries, AnApplicationEntryGivesItsNameProgramAndClass) {
  bool shown = false;
  auto entry = platform::ParseDesktopEntry(
      "org.gimp.GIMP",
      "# comment\n[Desktop Entry]\nType=Application\nName=GNU Image Manipulation Program\nName[de]=GIMP\n"
      "Exec=env GDK_BACKEND=x11 /usr/bin/gimp-2.10 %U\nStartupWMClass=gimp-2.10\n[Desktop Action new]\nName=New\n",
      &shown);
  ASSERT_TRUE(entry);
  EXPECT_TRUE(shown);
  EXPECT_EQ(entry->name, "GNU Image Manipulation Program");
  EXPECT_EQ(entry->program, "gimp-2.10");
  EXPECT_EQ(entry->wmClass, "gimp-2.10");
  // An entry with NoDisplay=true still parses but reports that it is not shown.
  ASSERT_TRUE(platform::ParseDesktopEntry("x", "[Desktop Entry]\nType=Application\nName=X\nNoDisplay=true\n", &shown));
  EXPECT_FALSE(shown);
  // A Link entry and an entry with no Name give nothing; the third argument may be left out.
  EXPECT_FALSE(platform::ParseDesktopEntry("l", "[Desktop Entry]\nType=Link\nName=L\nURL=http://x\n"));
  EXPECT_FALSE(platform::ParseDesktopEntry("n", "[Desktop Entry]\nType=Application\n"));
}
