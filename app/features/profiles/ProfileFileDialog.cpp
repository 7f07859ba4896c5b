/*
 * Lets the user pick a profile file to open or save. It tries the desktop's file dialog through
 * the portal first and falls back to the program's own path dialog only when the portal reports it
 * is not there. While the portal runs on a helper thread, this thread keeps the owner window
 * disabled and keeps dispatching its messages. The caller gets the chosen path, or nullopt when
 * the user cancelled.
 */
#include "app/features/profiles/ProfileFileDialog.h"

#include <atomic>
#include <thread>

#include "app/data/Localization.h"
#include "app/features/FeaturePage.h"
#include "app/features/profiles/FilePathDlg.h"
#include "base/TextCodec.h"
#include "korinui/MWindow.h"
#include "korinui/WindowSystem.h"
#include "platform/Folders.h"
#include "platform/PortalFileChooser.h"

namespace win = korinui::win;

namespace {

// Each id serves as the portal dialog's title and as the text of the program's own path dialog.
constexpr int kImportText = 26, kExportText = 27;

// Runs the portal's dialog on a helper thread while this thread keeps the
// window's messages flowing (paints, the tray, the worker's results).
platform::FileChoice RunPortal(HWND owner, const platform::FileRequest& request) {
  platform::PortalFileChooser chooser;
  platform::FileChoice choice;
  std::atomic<bool> done{false};
  // The lambda writes `choice` by reference before setting `done`, so the loop sees a finished
  // choice once `done` reads true.
  std::thread helper([&] {
    choice = chooser.Run(request);
    done = true;
    win::PostMessage(owner, WM_NULL, 0, 0);  // wakes the loop below
  });
  // The owner is re-enabled later only if this call disabled it, so a window that was already
  // disabled stays that way.
  const bool wasEnabled = owner && win::IsWindowEnabled(owner);
  if (wasEnabled) win::EnableWindow(owner, false);
  MSG msg;
  while (!done) {
    if (!win::GetMessage(&msg)) {
      // The program is quitting: close the dialog and let the outer loop end too.
      chooser.Abandon();
      win::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    win::DispatchMessage(&msg);
  }
  // The join waits for the helper to return, including after Abandon, so `choice` is never read
  // while it is still being written.
  helper.join();
  // The owner may have been destroyed while messages were dispatched, so it is checked before it
  // is touched again.
  if (wasEnabled && win::IsWindow(owner)) {
    win::EnableWindow(owner, true);
    win::SetActiveWindow(owner);
  }
  return choice;
}

std::optional<ChosenFile> RunPathDialog(PageHost& host, bool save, const std::wstring& suggestedName) {
  std::string home = platform::HomeFolder();
  if (!home.empty() && home.back() != '/') home += '/';
  // When saving, the start path is the home folder with a trailing slash plus the suggested name;
  // when opening, it is the folder alone.
  FilePathDlg dialog(save ? kExportText : kImportText, base::Utf8ToWide(home) + (save ? suggestedName : L""));
  if (!dialog.CreateFor(host.MainWindow())) return std::nullopt;
  if (dialog.ShowModal(SW_SHOW) != IDOK || dialog.Path().empty()) return std::nullopt;
  // This dialog never asks before replacing a file, so replaceAsked is false.
  return ChosenFile{dialog.Path(), false};
}

}  // namespace

std::optional<ChosenFile> ChooseProfileFile(PageHost& host, bool save, const std::wstring& suggestedName) {
  platform::FileRequest request;
  request.save = save;
  request.title = base::WideToUtf8(GetText(save ? kExportText : kImportText));
  request.filterName = save ? "Profile (*.xml)" : "Custom Key (*.xml)";
  request.filterPattern = "*.xml";
  request.suggestedName = base::WideToUtf8(suggestedName);
  const platform::FileChoice choice = RunPortal(host.Window(), request);
  switch (choice.outcome) {
    // The desktop dialog asked before replacing only when saving, so replaceAsked takes the value
    // of `save`.
    case platform::FileChoice::Outcome::Chosen: return ChosenFile{base::Utf8ToWide(choice.path), save};
    case platform::FileChoice::Outcome::Cancelled: return std::nullopt;
    case platform::FileChoice::Outcome::NoPortal: break;
  }
  return RunPathDialog(host, save, suggestedName);
}
