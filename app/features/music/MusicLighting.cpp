/*
 * Turns each block of recorded playback into one lighting level and sends it to the keyboard while
 * the lighting feature's music mode is active. The constructor registers OnMusicActive with the
 * lighting feature, and that call starts the monitor with the music interval or stops it. The
 * monitor then calls OnBlock with each block, and OnBlock reads the music state again, so a block
 * that arrives after deactivation sends nothing. The destructor unregisters the listener before it
 * stops the monitor.
 */
#include "app/features/music/MusicLighting.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr std::size_t kSampleFromEnd = 10;
constexpr int kMaxLevel = 255;
}  // namespace

int MusicLevelOf(const std::int16_t* samples, std::size_t count, float sensitivity) {
  if (!samples || count < kSampleFromEnd) return 0;
  // The magnitude as a 16-bit unsigned number: -32768 gives 32768, so 128 after the shift.
  const auto magnitude = static_cast<std::uint16_t>(std::abs(static_cast<int>(samples[count - kSampleFromEnd])));
  // Example: a sample of 1000 gives magnitude 1000 and level 3 (1000 >> 8). With sensitivity 2.5
  // that becomes 7.5, truncated to 7.
  const int level = magnitude >> 8;
  const int value = static_cast<int>(static_cast<float>(level) * sensitivity);
  return std::clamp(value, 0, kMaxLevel);
}

MusicLighting::MusicLighting(FeatureContext& context, LightingFeature& lighting)
    : context_(context), lighting_(lighting), monitor_("Keystrel", "keystrel") {
  lighting_.SetMusicListener([this](bool active) { OnMusicActive(active); });
}

MusicLighting::~MusicLighting() {
  lighting_.SetMusicListener(nullptr);
  monitor_.Stop();
}

void MusicLighting::OnMusicActive(bool active) {
  if (!active) {
    // Disconnected, not paused: a paused stream still shows as recording.
    monitor_.Stop();
    return;
  }
  monitor_.Start(lighting_.Music().intervalMs,
                 [this](const std::int16_t* samples, std::size_t count) { OnBlock(samples, count); });
}

void MusicLighting::OnBlock(const std::int16_t* samples, std::size_t count) {
  const LightingFeature::MusicState music = lighting_.Music();
  if (!music.active) return;
  lighting_.ClearMusicKeys();
  context_.Keyboard().MusicLevel(music.kind, MusicLevelOf(samples, count, music.sensitivity));
}
