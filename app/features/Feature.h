// One feature's logic: its own state and what it sends, without a window.
//
// Threads and calls, in the order the shell makes them:
//   Tasks()            once, at start (user-interface thread): the task ids
//                      this feature runs; each id belongs to one feature.
//   KeyboardSelected   user-interface thread, when a keyboard becomes the
//                      current one, before task 5 is queued: reset per-keyboard
//                      state here (Fn layer, lighting profile...).
//   KeyboardLoaded     worker (task 5), every feature in list order: reload
//                      from the database and send what the keyboard must hold.
//   RunTask            worker, for an id of Tasks(); `keyboard` is the current
//                      keyboard's command interface.
//   KeyAction          user-interface thread: the keyboard's input report
//                      asked for computer-side action `actionId`.
//   KeyboardRestored   user-interface thread: the current keyboard may have
//                      lost its state (the computer woke from sleep, or the
//                      keyboard was plugged back in) and should get it again.
//   FactoryRestored    worker, after task 10 reset the keyboard to its factory
//                      state and the database was made again empty: show the
//                      defaults again; send nothing (the keyboard reset itself).
//   WindowClosing      user-interface thread, once, when the main window
//                      closes: end the threads of your own.
// State a feature shares between these threads is its own to guard.
#pragma once

#include <vector>

#include "app/device/KeyboardProtocol.h"
#include "app/features/KeyboardSnapshot.h"

class Feature {
 public:
  virtual ~Feature() = default;
  virtual std::vector<int> Tasks() const { return {}; }
  virtual void KeyboardSelected(const KeyboardSnapshot& keyboard) {}
  virtual void KeyboardLoaded(const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) {}
  virtual void RunTask(int taskId, const KeyboardSnapshot& keyboard, KeyboardProtocol& protocol) {}
  virtual void KeyAction(int actionId) {}
  virtual void KeyboardRestored(const KeyboardSnapshot& keyboard) {}
  virtual void FactoryRestored(const KeyboardSnapshot& keyboard) {}
  virtual void WindowClosing() {}
};
