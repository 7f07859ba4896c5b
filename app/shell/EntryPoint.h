// The program's start-up sequence, called by main(). User-interface thread.
#pragma once

// Options (anything else on the command line is ignored):
//   --simulate  one simulated keyboard per configured model instead of the
//               HID stack (KEYSTREL_SIM_LOG=<file> logs the reports they get)
//   --exit      asks the running instance to end (the external exit request
//               with 610) and returns 0 when it took the request, 1 otherwise
//
// A normal start: the single-instance rule (a second start asks the first to
// come to the front and returns 0 at once, initialising nothing), the debug
// privilege step, the interface language, the data folder's "db", then the
// main window (1200 x 720, centred) runs until it is destroyed; returns 1.
struct EntryOptions {
  bool simulate = false;
  bool exitRunning = false;
  bool startedWithSession = false;  // by the autostart entry: start in the tray
};
EntryOptions ParseEntryOptions(int argc, char** argv);

int RunEntryPoint(const EntryOptions& options);

// Starts the window system the way the program uses it: the painted buffer is
// shown without a GL renderer (the toolkit draws in software; loading a GL
// driver only to copy that buffer costs more memory and start-up time than
// the whole program). A setting in the environment is left alone.
void StartWindowSystem();
