// Music-reactive lighting: while the lighting tab shows a music mode, what the
// computer plays becomes one level per interval, sent to the keyboard with
// MusicLevel. The recording stream exists only during that time.
//
// Threads: the lighting feature tells it (user-interface thread) when levels
// start and stop flowing; OnBlock runs on the playback monitor's thread and
// sends through the device link's no-wait path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/features/Feature.h"
#include "app/features/FeatureContext.h"
#include "app/features/lighting/LightingFeature.h"
#include "platform/PlaybackMonitor.h"

// The level of one block: the sample ten values before its end, its magnitude
// shifted down to 0..128, times the sensitivity, truncated, at most 255. A block
// of fewer than ten values gives 0 (nothing outside the block is read).
int MusicLevelOf(const std::int16_t* samples, std::size_t count, float sensitivity);

class MusicLighting final : public Feature {
 public:
  MusicLighting(FeatureContext& context, LightingFeature& lighting);
  ~MusicLighting() override;

  void WindowClosing() override { monitor_.Stop(); }

  // One block of what is playing (monitor thread): sends its level when levels flow.
  void OnBlock(const std::int16_t* samples, std::size_t count);
  // Whether the recording stream is open (tests, diagnostics).
  bool Recording() const { return monitor_.Started(); }
  // The source recorded from ("<default output>.monitor"); empty while not connected.
  std::string RecordingSource() const { return monitor_.Source(); }

 private:
  void OnMusicActive(bool active);

  FeatureContext& context_;
  LightingFeature& lighting_;
  platform::PlaybackMonitor monitor_;
};
