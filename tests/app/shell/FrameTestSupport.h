// A plain dialog carrying the main window's frame, for tests of the frame
// without the controller: it passes the tab strip's selections on to the frame
// as the main window does and records every notification.
#pragma once

#include <korinui/MDialog.h>
#include <korinui/Manager.h>
#include <korinui/WindowSystem.h>

#include <vector>

#include "app/shell/AppLanguage.h"
#include "app/shell/KeyboardFrame.h"

namespace frametest {

class FrameDialog : public MDialog {
 public:
  struct Note {
    UINT id, code;
    WPARAM w;
  };
  void InitUI(CRect client) override {
    frame.Create(*this, exitMode);
    frame.Layout(client);
  }
  void UISize(CRect client) override { frame.Layout(client); }
  LRESULT OnMessage(UINT id, UINT code, WPARAM w, LPARAM) override {
    notes.push_back({id, code, w});
    if (id == frame_id::kTabStrip && code == 2) frame.OnTabSelected(static_cast<int>(w));
    return 0;
  }
  int TabNotes() const {
    int n = 0;
    for (const Note& note : notes) n += note.id == frame_id::kTabStrip && note.code == 2;
    return n;
  }

  KeyboardFrame frame;
  int exitMode = 0;
  std::vector<Note> notes;
};

// The resources beside the test executable are the program folder.
inline HWND CreateFrameDialog(MDialog& dlg, CRect rect = CRect(0, 0, 1200, 720)) {
  Manager::InitGdiplus();
  return dlg.Create(nullptr, L"Frame", WS_POPUP, 0, rect);
}

// Restores the process-wide language after a test changed it.
class LanguageGuard {
 public:
  explicit LanguageGuard(int id) : saved_(CurrentLanguageId()) { SetCurrentLanguageId(id); }
  ~LanguageGuard() { SetCurrentLanguageId(saved_); }
  LanguageGuard(const LanguageGuard&) = delete;
  LanguageGuard& operator=(const LanguageGuard&) = delete;

 private:
  int saved_;
};

}  // namespace frametest
