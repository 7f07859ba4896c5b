// libFuzzer target: any bytes as a GIF skin picture. Nothing may crash, and a
// decoded strip must be as wide as its frames say.
#include <cstdint>
#include <cstdlib>

#include "GifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int frames = 0;
  const auto strip = korinui::gif::DecodeStrip(data, size, &frames);
  if (strip && (frames <= 0 || strip->Width() % frames != 0)) std::abort();
  return 0;
}
