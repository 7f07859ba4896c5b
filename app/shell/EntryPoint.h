// The program's start-up sequence, called by main(). User-interface thread.
#pragma once

// Options (anything else is refused with a word on standard error and 2):
//   --simulate  one simulated keyboard per configured model instead of the
//               HID stack (KEYSTREL_SIM_LOG=<file> logs the reports they get)
//   --exit      asks the running instance to end (the external exit request
//               with 610) and returns 0 when it took the request, 1 (with a
//               word on standard error) when none is running
//   --autostart started with the desktop session: the window waits in the tray
//   --help, --version  print and return 0
//   --list, --mode N [--brightness B] [--speed S], --profile N,
//   --export N FILE, --import FILE
//               a keyboard action, handed to the running instance or run
//               here without a window (see CommandLine.h); returns its status
//   --doctor    prints what decides whether the keyboards can be reached
//
// A normal start: the single-instance rule (a second start asks the first to
// come to the front and returns 0 at once, initialising nothing), the debug
// privilege step, the interface language, the data folder's "db", then the
// main window (1200 x 720, centred) runs until it is destroyed; returns 1.
#include <optional>
#include <string>

#include "app/features/commandline/DeviceCommand.h"

struct EntryOptions {
  bool simulate = false;
  bool exitRunning = false;
  bool startedWithSession = false;  // by the autostart entry: start in the tray
  bool help = false;
  bool version = false;
  bool doctor = false;
  std::optional<DeviceCommand> command;  // a keyboard action (--list, --mode ...)
  std::string error;  // what was wrong with the command line; empty when nothing
};
EntryOptions ParseEntryOptions(int argc, char** argv);

int RunEntryPoint(const EntryOptions& options);

// Starts the window system the way the program uses it: the painted buffer is
// shown without a GL renderer (the toolkit draws in software; loading a GL
// driver only to copy that buffer costs more memory and start-up time than
// the whole program). A setting in the environment is left alone.
void StartWindowSystem();
