// What the shell offers every feature. No toolkit type appears here, so feature
// logic runs and is tested without a window (a test implements this interface
// over a temporary database and the simulated keyboard).
#pragma once

#include <functional>
#include <optional>

#include "app/data/DeviceDescription.h"
#include "app/device/KeyboardProtocol.h"
#include "app/features/KeyboardSnapshot.h"

class LightFrameDatabase;
class ProfileDatabase;

// The program-wide settings the settings tab changes; the shell keeps them.
// User-interface thread.
class ProgramSettings {
 public:
  virtual ~ProgramSettings() = default;
  virtual int Language() const = 0;
  // Made current and stored; every text of the window is shown in it at once.
  // False when it could not be kept (the settings file could not be written).
  virtual bool SetLanguage(int id) = 0;
  // What the desktop's locale asks for: 2052 for simplified Chinese, else 1033.
  virtual int DefaultLanguage() const = 0;
  // The close button asks again next time.
  virtual bool ResetCloseBehaviour() = 0;
  // Starting with the desktop session.
  virtual bool AutostartEnabled() const = 0;
  // False when the autostart entry could not be written or removed.
  virtual bool SetAutostart(bool on) = 0;
  // The selected model's database deleted and made again empty, and its
  // layout's first group read again. False, with nothing done, before any
  // model was selected.
  virtual bool RebuildModelData() = 0;
  // Whether the key profile follows the application in front, as the user set
  // it; nullopt when never set (it then follows once a profile is linked).
  virtual std::optional<bool> FollowApps() const = 0;
  // False when it could not be kept.
  virtual bool SetFollowApps(bool on) = 0;
};

// Whether a queued task holds the user in the busy dialog until it is done.
enum class Busy { No, Dialog };

class FeatureContext {
 public:
  virtual ~FeatureContext() = default;

  // A copy of the current keyboard. Any thread.
  virtual KeyboardSnapshot Current() const = 0;

  // Hands task `taskId` to the worker, which later calls RunTask of the feature
  // that lists it in Tasks() (or KeyboardLoaded of every feature for task 5).
  // Busy::No: any thread, returns at once. Busy::Dialog: user-interface thread
  // only; returns when the worker is done with the task (the busy dialog ran
  // modally meanwhile). A task queued while no keyboard is connected is
  // dropped (its busy dialog still closes).
  virtual void Queue(int taskId, Busy busy) = 0;

  // Whether a queued task has not finished yet (the merge rule of repeated
  // sends: a pending send reads the newest values when it runs). Any thread.
  virtual bool TaskPending() const = 0;

  // Runs `call` later on the user-interface thread. Any thread; dropped when
  // the window is gone.
  virtual void OnUi(std::function<void()> call) = 0;

  // The current keyboard's command interface, for the few commands sent from
  // the user-interface thread at once (user light, slot change). Any thread;
  // a keyboard that is gone sends nothing.
  virtual KeyboardProtocol Keyboard() = 0;

  // The process's databases (each with its own lock; any thread).
  virtual ProfileDatabase& Profiles() = 0;
  virtual LightFrameDatabase& LightFrames() = 0;

  virtual ProgramSettings& Settings() = 0;

  // The program's own identity from its description (version, update address). Any thread.
  virtual SoftwareIdentity Software() const = 0;
  // Ends the process at once with `code` (an update's program took over). Any thread.
  virtual void EndProgram(int code) = 0;
};
