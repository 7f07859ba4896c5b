// One feature's page: thin wiring between the toolkit's controls and the
// feature's logic. User-interface thread only, every call.
//
// The shell calls, per page in list order:
//   Build       once, while the main window builds its frame: create the
//               controls into `page` (the tab's layout) and register the
//               notifications and window messages it handles with `host`.
//   Layout      after Build and whenever the window is placed: place the
//               controls for the client rectangle.
//   KeyboardSelected  a keyboard became the current one (fill the page's
//               on-screen keyboard, reset what shows).
//   RefreshTexts      the language changed.
//   Enter/Leave its tab was selected / another tab was selected after it.
// The page keeps plain pointers to its controls; the window owns them and
// deletes them with itself, after the last call here.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/features/FeatureTab.h"
#include "app/features/KeyboardSnapshot.h"
#include "korinui/WinDefs.h"

class FeaturePage;
class MTabLayout;
class MWindow;

// What the shell lends a page while it builds.
class PageHost {
 public:
  virtual ~PageHost() = default;
  using ControlHandler = std::function<LRESULT(UINT code, WPARAM w, LPARAM l)>;
  using MessageHandler = std::function<void(WPARAM w, LPARAM l)>;
  // Notifications of control `id` (unique in the main window) go to `handler`.
  virtual void OnControl(UINT id, ControlHandler handler) = 0;
  // One of the main window's own messages (0x0676 recorder, 0x0721 and 0x0723
  // menus) goes to `handler` before the toolkit's handling.
  virtual void OnWindowMessage(UINT msg, MessageHandler handler) = 0;
  // The main window (owner of a page's pop-ups and dialogs).
  virtual HWND Window() const = 0;
  virtual MWindow* MainWindow() = 0;
  // The program's message box over the main window (texts by id, one OK button).
  virtual void ShowMessage(int titleText, int messageText) = 0;
  // The same with a message the page made (texts with values in them).
  virtual void ShowMessageText(int titleText, const std::wstring& message) = 0;
  // The same with two buttons; true when the first (confirming) one was chosen.
  virtual bool Confirm(int titleText, int messageText) = 0;
  // The tab strip takes clicks (true) or not: a page that must not be left
  // (while recording) locks it.
  virtual void EnableTabs(bool enabled) = 0;
  // Whether `page` has something moving that needs the window's animation
  // ticks; the ticks run only while some page wants them and the window shows.
  virtual void WantAnimation(const FeaturePage& page, bool on) = 0;
};

class FeaturePage {
 public:
  virtual ~FeaturePage() = default;
  // The tab this page fills; none for a panel that another page places inside
  // its own tab (the shell then only calls KeyboardSelected and RefreshTexts).
  virtual std::optional<FeatureTab> Tab() const = 0;
  virtual void Build(MTabLayout& page, PageHost& host) {}
  virtual void Layout(CRect client) {}
  virtual void KeyboardSelected(const KeyboardSnapshot& keyboard) {}
  virtual void RefreshTexts() {}
  virtual void Enter() {}
  virtual void Leave() {}
};
