// What the computer plays, as blocks of 16-bit signed samples: a recording
// stream on the monitor of the sound server's default output (PulseAudio, or
// PipeWire through its PulseAudio service).
//
// The stream exists only between Start and Stop: desktops show an open
// recording stream to the user, so nothing is held open otherwise, and
// between the two nothing runs at all (no thread, no connection). While
// started it follows the default output when the user switches it, and
// reconnects by itself when the sound server goes away and comes back. No
// sound server: Start succeeds and no block ever arrives.
//
// Threads: Start, Stop and the destructor from one thread (the user-interface
// thread); the block handler runs on the monitor's own thread and must not
// call Start or Stop. Stop returns once no handler call is running or can
// follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class PlaybackMonitor {
 public:
  // `count` 16-bit values (interleaved channels); a block covers about the
  // interval given to Start.
  using BlockHandler = std::function<void(const std::int16_t* samples, std::size_t count)>;

  // The application name and icon name the desktop shows for the stream.
  PlaybackMonitor(std::string appName, std::string iconName);
  ~PlaybackMonitor();
  PlaybackMonitor(const PlaybackMonitor&) = delete;
  PlaybackMonitor& operator=(const PlaybackMonitor&) = delete;

  // Starts recording (a running monitor is restarted with the new values).
  void Start(int intervalMs, BlockHandler handler);
  void Stop();
  bool Started() const;
  // The source the stream records from now ("<sink>.monitor"); empty while
  // not connected. Any thread.
  std::string Source() const;

 private:
  struct Session;
  std::string appName_, iconName_;
  std::unique_ptr<Session> session_;
};

}  // namespace platform
