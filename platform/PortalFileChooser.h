// The desktop's own file dialog: xdg-desktop-portal's FileChooser on the
// session bus (SaveFile / OpenFile, answered by the request's Response
// signal). The portal draws the dialog, asks before overwriting and knows the
// user's folders, so the program does not.
//
// Threads: Run blocks its calling thread until the user answers; call it from
// a helper thread and keep the user-interface loop running meanwhile. Abandon
// may be called from any thread: it closes the dialog and Run returns
// Cancelled. It uses a connection and a GLib context of its own.
#pragma once

#include <memory>
#include <string>

namespace platform {

struct FileChoice {
  enum class Outcome {
    Chosen,     // `path` holds the file
    Cancelled,  // the user closed the dialog (or the portal failed to show one)
    NoPortal,   // no session bus or no FileChooser on it: use another dialog
  };
  Outcome outcome = Outcome::NoPortal;
  std::string path;  // local file name (UTF-8)
};

struct FileRequest {
  bool save = false;
  std::string title;
  std::string filterName;     // e.g. "Profile (*.xml)"
  std::string filterPattern;  // e.g. "*.xml"
  std::string suggestedName;  // save only
  std::string parentWindow;   // "x11:<hex id>" or empty
};

class PortalFileChooser {
 public:
  PortalFileChooser();
  ~PortalFileChooser();
  PortalFileChooser(const PortalFileChooser&) = delete;
  PortalFileChooser& operator=(const PortalFileChooser&) = delete;

  FileChoice Run(const FileRequest& request);
  void Abandon();

 private:
  struct Cancellable;
  std::unique_ptr<Cancellable> cancel_;
};

}  // namespace platform
