// Another program on the test's X display: it types through XTest, watches one
// key with a passive grab on the root window (as a desktop's global shortcut
// does) and tries to take the keyboard. Its own connection, so the X headers
// stay in its source file. One thread at a time.
#pragma once

#include <memory>
#include <string>

namespace xclient {

class SecondXClient {
 public:
  SecondXClient();
  ~SecondXClient();
  SecondXClient(const SecondXClient&) = delete;
  SecondXClient& operator=(const SecondXClient&) = delete;

  bool Connected() const;
  // Presses or releases the key of an X key-symbol name ("a", "KP_1", "Shift_R")
  // and waits until the server has done it.
  void Key(const std::string& keysym, bool down);
  // The same, done by the server `delayMs` after it did the previous request of
  // this client (its own clock, whatever the test's threads are doing); returns
  // at once. Sync waits for all of them.
  void KeyAfter(const std::string& keysym, bool down, int delayMs);
  void Sync();
  // Grabs `keysym` (any modifiers) on the root window: while nobody holds the
  // keyboard, that key comes to this client instead of the focused window.
  bool WatchKey(const std::string& keysym);
  // Presses of the watched key received since the last call.
  int WatchedPresses();
  // Tries to take the keyboard and gives it back at once: false while another
  // client holds it.
  bool CanGrabKeyboard();
  // Maps a small window of its own and gives it the input focus.
  void TakeFocus();
  // Where the mapped window titled `title` lies on the screen, in the display's
  // pixels; false when there is none.
  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
  };
  bool FindWindow(const std::string& title, Geometry& out);
  // The topmost mapped top-level window at (x, y) of the screen.
  bool WindowAt(int x, int y, Geometry& out);
  // As an application and its window manager: maps a window of WM_CLASS
  // (instance, class), listed in the root's _NET_CLIENT_LIST, and makes a
  // window the root's _NET_ACTIVE_WINDOW (0: none).
  unsigned long OpenAppWindow(const std::string& instance, const std::string& cls);
  void SetActiveWindow(unsigned long window);
  // The root window's X resources as xrdb leaves them; empty removes them.
  void SetResources(const std::string& text);
  // Moves the pointer to (x, y) of the screen and clicks the left button there,
  // as a mouse would; waits until the server has done it.
  void Click(int x, int y);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace xclient
