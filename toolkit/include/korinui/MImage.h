// A decoded image (PNG) with straight ARGB access, shared by the image cache and the
// controls that draw it. Immutable after loading, so any thread may draw from it.
#pragma once

#include <korinui/Types.h>

#include <memory>
#include <string>

class MImage {
 public:
  struct Impl;

  // Loads a PNG file; null when the file is missing or not a PNG. `scale` is how
  // many pixels the picture has per logical unit (2 for a double-size skin copy).
  static std::shared_ptr<MImage> LoadFromFile(const std::wstring& path, double scale = 1.0);
  // Decodes PNG bytes held in memory; null when they are not a PNG.
  static std::shared_ptr<MImage> LoadFromMemory(const void* data, size_t size);

  ~MImage();
  MImage(const MImage&) = delete;
  MImage& operator=(const MImage&) = delete;

  // Size in logical units: the pixel size divided by Scale().
  int Width() const;
  int Height() const;
  double Scale() const;
  // Straight (not premultiplied) 0xAARRGGBB at logical (x, y); 0 outside the image.
  ARGB GetPixel(int x, int y) const;

  const Impl& impl() const { return *impl_; }

 // Wraps a decoded image (used by the loaders).
  explicit MImage(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};
