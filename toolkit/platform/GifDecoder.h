// Decoding of GIF images (87a and 89a, LZW, interlaced or not) into one horizontal
// strip of all frames, each composed onto the logical screen with the previous
// frames' disposal, as a viewer would show it. Frame k of the strip lies at
// x = k x screen width. Malformed or truncated data gives null, never a crash; a
// stream that breaks off after some complete frames keeps those.
#pragma once

#include <korinui/MImage.h>

#include <cstddef>
#include <memory>
#include <string>

namespace korinui::gif {

// True when the bytes begin like a GIF.
bool IsGif(const void* data, size_t size);
// The strip and its frame count (`frames` may be null); null when no frame decodes.
// `scale`: pixels per logical unit of the picture (2 for a double-size copy).
std::shared_ptr<MImage> DecodeStrip(const void* data, size_t size, int* frames, double scale = 1.0);
std::shared_ptr<MImage> LoadStrip(const std::wstring& path, int* frames, double scale = 1.0);

}  // namespace korinui::gif
