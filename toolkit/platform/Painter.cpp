// Painter and MImage over cairo image surfaces.
#include "CairoImpl.h"

#include <korinui/TextCodec.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// ARGB holds alpha in the top byte, then red, green and blue; each byte is scaled to 0..1 for
// cairo, so 0x80FF0000 gives red 1.0, green and blue 0 and alpha 128/255, about 0.502.
void SetColor(cairo_t* cr, ARGB c) {
  cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                        (c & 0xFF) / 255.0, ((c >> 24) & 0xFF) / 255.0);
}

// cairo's ARGB32 stores colour premultiplied by alpha; this divides each channel back and adds a/2
// to round to nearest. With alpha 128 and a stored red of 64: (64*255 + 64) / 128 = 128. Opaque
// pixels come back unchanged.
ARGB Unpremultiply(std::uint32_t p) {
  unsigned a = p >> 24;
  if (a == 0) return p & 0x00FFFFFFu;  // keeps colour written without alpha visible
  if (a == 255) return p;
  auto ch = [a](unsigned v) { return (v * 255 + a / 2) / a; };
  return (a << 24) | (ch((p >> 16) & 0xFF) << 16) | (ch((p >> 8) & 0xFF) << 8) | ch(p & 0xFF);
}

// Read cursor over the caller's bytes for cairo's stream loader; `pos` only advances after a
// successful bounds check, so it never passes `size`.
struct PngReader {
  const unsigned char* data;
  size_t size;
  size_t pos = 0;
};

// Fails the whole load when fewer than `length` bytes remain, so a truncated PNG yields an error
// surface, which Wrap turns into null.
cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<PngReader*>(closure);
  if (r->size - r->pos < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->pos, length);
  r->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

std::shared_ptr<MImage> Wrap(cairo_surface_t* s, double scale = 1.0);

}  // namespace

// ---- MImage ----

MImage::MImage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, as std::unique_ptr needs in order to delete it.
MImage::~MImage() = default;

namespace {
// Takes ownership of `s` on every path: it is destroyed on failure or conversion, or kept in the
// returned image. cairo's loaders return an error surface rather than null, so the status check is
// what catches a failed load.
std::shared_ptr<MImage> Wrap(cairo_surface_t* s, double scale) {
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(s) <= 0) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  auto impl = std::make_unique<MImage::Impl>();
  // Drawing wants ARGB32; PNGs without alpha load as RGB24.
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
    // The source is painted onto a new ARGB32 surface of the same size; an RGB24 source becomes
    // fully opaque pixels, and the original is released right after.
    cairo_surface_t* conv = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    cairo_t* cr = cairo_create(conv);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    s = conv;
    // Creating the converted surface can fail on its own, for instance for lack of memory.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      return nullptr;
    }
  }
  impl->surface = s;
  // A zero, negative or NaN scale becomes 1, so Width and Height never divide by it.
  impl->scale = scale > 0 ? scale : 1.0;
  return std::make_shared<MImage>(std::move(impl));
}
}  // namespace

// cairo takes a UTF-8 path; a missing or unreadable file gives an error surface and so null.
std::shared_ptr<MImage> MImage::LoadFromFile(const std::wstring& path, double scale) {
  std::string p = korinui::WideToUtf8(path);
  return Wrap(cairo_image_surface_create_from_png(p.c_str()), scale);
}

// The reader lives only on this stack frame, which suffices because cairo reads the whole stream
// inside the create call. Images from memory always get scale 1.
std::shared_ptr<MImage> MImage::LoadFromMemory(const void* data, size_t size) {
  if (!data || size == 0) return nullptr;
  PngReader r{static_cast<const unsigned char*>(data), size};
  return Wrap(cairo_image_surface_create_from_png_stream(ReadPng, &r));
}

// Logical size: pixel width over scale, rounded. 101 pixels at scale 2 give 50.5, which lround
// makes 51.
int MImage::Width() const {
  return static_cast<int>(std::lround(cairo_image_surface_get_width(impl_->surface) / impl_->scale));
}
int MImage::Height() const {
  return static_cast<int>(std::lround(cairo_image_surface_get_height(impl_->surface) / impl_->scale));
}
double MImage::Scale() const { return impl_->scale; }

// Takes logical coordinates, checked against the logical size, then truncated to the top-left
// pixel of the block: logical (3, 5) at scale 2 reads pixel (6, 10). Outside the image it returns
// 0.
ARGB MImage::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  x = static_cast<int>(x * impl_->scale);
  y = static_cast<int>(y * impl_->scale);
  const unsigned char* d = cairo_image_surface_get_data(impl_->surface);
  int stride = cairo_image_surface_get_stride(impl_->surface);
  std::uint32_t p;
  // memcpy reads the pixel without an unaligned or aliasing access; the row offset is computed in
  // size_t so large images do not overflow int.
  std::memcpy(&p, d + static_cast<size_t>(y) * stride + x * 4, 4);
  return Unpremultiply(p);
}

// ---- Painter ----

Painter::Painter(int width, int height, double scale) : impl_(std::make_unique<Impl>()) {
  // Sizes below 1 become 1, and a scale outside 1..4 becomes 1; NaN fails both comparisons and is
  // caught too.
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  if (!(scale >= 1.0 && scale <= 4.0)) scale = 1.0;
  impl_->width = width;
  impl_->height = height;
  impl_->scale = scale;
  // The pixel size is rounded up so the logical area is fully covered: width 101 at scale 1.5
  // gives 151.5, so 152 pixels.
  impl_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(width * scale)),
                                              static_cast<int>(std::ceil(height * scale)));
  // Only a surface that was created gets the device scale and a drawing context.
  if (cairo_surface_status(impl_->surface) == CAIRO_STATUS_SUCCESS) {
    // The device scale lets every drawing call (text included) work in logical
    // units while the library renders at the pixels: no control knows the scale.
    cairo_surface_set_device_scale(impl_->surface, scale, scale);
    impl_->cr = cairo_create(impl_->surface);
  }
}

Painter::~Painter() = default;

// cairo errors are sticky: once the context enters an error state, every later call on it does
// nothing, so this stays false from then on.
bool Painter::IsValid() const {
  return impl_->cr && cairo_status(impl_->cr) == CAIRO_STATUS_SUCCESS;
}
int Painter::Width() const { return impl_->width; }
int Painter::Height() const { return impl_->height; }
double Painter::Scale() const { return impl_->scale; }
// Device pixels; may exceed Width() * Scale() by the upward rounding of the constructor.
int Painter::PixelWidth() const { return cairo_image_surface_get_width(impl_->surface); }
int Painter::PixelHeight() const { return cairo_image_surface_get_height(impl_->surface); }

CRect Painter::PixelRect(const CRect& r) const {
  const double s = impl_->scale;
  CRect px(static_cast<int>(std::floor(r.left * s)), static_cast<int>(std::floor(r.top * s)),
           static_cast<int>(std::ceil(r.right * s)), static_cast<int>(std::ceil(r.bottom * s)));
  CRect cut;
  if (!cut.IntersectRect(px, CRect(0, 0, PixelWidth(), PixelHeight()))) return CRect();
  return cut;
}
// The flush puts pending cairo drawing into memory before direct access; after writing through the
// pointer, cairo must be told, as FixAlpha does with mark_dirty.
std::uint32_t* Painter::Pixels() {
  cairo_surface_flush(impl_->surface);
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(impl_->surface));
}
const std::uint32_t* Painter::Pixels() const {
  cairo_surface_flush(impl_->surface);
  return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(impl_->surface));
}
int Painter::Stride() const { return cairo_image_surface_get_stride(impl_->surface); }

// Writes "<path>.part" and renames it over `path` only when the write succeeded, so a failed write
// never replaces an existing file with a partial one; a failed write's part file is removed.
bool Painter::SavePng(const std::string& path) const {
  if (!IsValid()) return false;
  cairo_surface_flush(impl_->surface);
  const std::string part = path + ".part";
  bool ok = cairo_surface_write_to_png(impl_->surface, part.c_str()) == CAIRO_STATUS_SUCCESS;
  if (ok) ok = std::rename(part.c_str(), path.c_str()) == 0;
  else std::remove(part.c_str());
  return ok;
}

// Device pixel coordinates, unlike MImage::GetPixel, which takes logical ones.
ARGB Painter::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= PixelWidth() || y >= PixelHeight()) return 0;
  const auto* row = reinterpret_cast<const unsigned char*>(Pixels()) + static_cast<size_t>(y) * Stride();
  std::uint32_t p;
  std::memcpy(&p, row + x * 4, 4);
  return Unpremultiply(p);
}

void Painter::Save() { if (impl_->cr) cairo_save(impl_->cr); }
void Painter::Restore() { if (impl_->cr) cairo_restore(impl_->cr); }
// Negative sizes become 0, so an inverted rectangle clips everything away. Clips accumulate with
// earlier ones until the matching Restore.
void Painter::ClipRect(const CRect& r) {
  if (!impl_->cr) return;
  cairo_rectangle(impl_->cr, r.left, r.top, r.Width() > 0 ? r.Width() : 0, r.Height() > 0 ? r.Height() : 0);
  cairo_clip(impl_->cr);
}

// The CLEAR operator makes the pixels fully transparent whatever the source; save and restore keep
// that operator from reaching later drawing.
void Painter::Clear(const CRect& r) {
  cairo_t* cr = impl_->cr;
  if (!cr || r.IsRectEmpty()) return;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
  cairo_fill(cr);
  cairo_restore(cr);
}

// The colour stays set as the context's source after return; nothing is saved or restored here.
void Painter::FillRect(const CRect& r, ARGB color) {
  cairo_t* cr = impl_->cr;
  if (!cr || r.IsRectEmpty()) return;
  SetColor(cr, color);
  cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
  cairo_fill(cr);
}

// The path is inset by half the pen so the stroke stays inside `r`: pen 2 on (0,0)-(10,10) strokes
// the path (1,1) sized 8x8, covering 0..10.
void Painter::DrawRect(const CRect& r, ARGB color, float penWidth) {
  cairo_t* cr = impl_->cr;
  if (!cr || r.IsRectEmpty()) return;
  SetColor(cr, color);
  cairo_set_line_width(cr, penWidth);
  double h = penWidth / 2.0;
  cairo_rectangle(cr, r.left + h, r.top + h, r.Width() - penWidth, r.Height() - penWidth);
  cairo_stroke(cr);
}

void Painter::DrawLine(float x1, float y1, float x2, float y2, ARGB color, float penWidth) {
  cairo_t* cr = impl_->cr;
  if (!cr) return;
  SetColor(cr, color);
  cairo_set_line_width(cr, penWidth);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
}

// The arc is a unit circle drawn under a translate and scale, giving an ellipse filling `r`; cairo
// keeps the path in device space, so restoring the matrix before the fill does not change its
// shape. 6.2831... is 2π.
void Painter::FillEllipse(const CRect& r, ARGB color) {
  cairo_t* cr = impl_->cr;
  if (!cr || r.IsRectEmpty()) return;
  cairo_save(cr);
  cairo_translate(cr, r.left + r.Width() / 2.0, r.top + r.Height() / 2.0);
  cairo_scale(cr, r.Width() / 2.0, r.Height() / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
  cairo_restore(cr);
  SetColor(cr, color);
  cairo_fill(cr);
}

// The radius is cut to half the smaller side: w 10, h 6 and radius 5 give 3. The four corner arcs
// run clockwise from the top right. fill_preserve keeps the path for the stroke, and new_path
// drops whatever path remains.
void Painter::DrawRoundRect(float x, float y, float w, float h, float radius, ARGB pen,
                            float penWidth, bool fill, ARGB fillColor) {
  cairo_t* cr = impl_->cr;
  if (!cr || w <= 0 || h <= 0) return;
  double r = radius;
  if (r * 2 > w) r = w / 2;
  if (r * 2 > h) r = h / 2;
  const double pi = 3.141592653589793;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
  cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
  cairo_close_path(cr);
  if (fill) {
    SetColor(cr, fillColor);
    cairo_fill_preserve(cr);
  }
  if (penWidth > 0) {
    SetColor(cr, pen);
    cairo_set_line_width(cr, penWidth);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
}

// `src` is in the image's logical units and `dst` in the painter's; sx..sh are the matching source
// pixels.
void Painter::DrawImage(const MImage& image, const CRect& dst, const CRect& src, BYTE alpha, bool smooth) {
  cairo_t* cr = impl_->cr;
  if (!cr || dst.IsRectEmpty() || src.IsRectEmpty()) return;
  const double is = image.Scale();
  // Pixels of the source (a double-size skin copy has two per logical unit).
  const int sx = static_cast<int>(std::lround(src.left * is)), sy = static_cast<int>(std::lround(src.top * is));
  const int sw = static_cast<int>(std::lround(src.Width() * is)), sh = static_cast<int>(std::lround(src.Height() * is));
  if (sw <= 0 || sh <= 0) return;
  // Pixel for pixel when one source pixel lands on one device pixel, or on a whole
  // number of them; anything else is filtered (down from a double-size copy at a
  // fractional scale, up from a plain one).
  const double ratio = impl_->scale / is;
  // Painter scale 2 over a plain image gives ratio 2, a whole number; painter 1.5 over a
  // double-size image gives 0.75, which is filtered.
  const bool whole = ratio == std::floor(ratio);
  cairo_save(cr);
  cairo_rectangle(cr, dst.left, dst.top, dst.Width(), dst.Height());
  cairo_clip(cr);
  // A plain image at its own size is placed so that the corner of `src` lands on the corner of
  // `dst`; the clip above confines it to `dst`.
  if (is == 1.0 && dst.Width() == src.Width() && dst.Height() == src.Height()) {
    cairo_set_source_surface(cr, image.impl().surface, dst.left - src.left, dst.top - src.top);
    cairo_pattern_set_filter(cairo_get_source(cr), whole || !smooth ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
  } else {
    // A sub-surface with padded edges keeps the neighbouring frame's pixels out of a
    // stretched part.
    cairo_surface_t* sub = cairo_surface_create_for_rectangle(image.impl().surface, sx, sy, sw, sh);
    cairo_translate(cr, dst.left, dst.top);
    cairo_scale(cr, double(dst.Width()) / sw, double(dst.Height()) / sh);
    cairo_set_source_surface(cr, sub, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    const bool exact = whole && dst.Width() == src.Width() && dst.Height() == src.Height();
    cairo_pattern_set_filter(cairo_get_source(cr), smooth && !exact ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    // The pattern keeps its own reference to the sub-surface, so releasing it here leaves the
    // paint intact.
    cairo_surface_destroy(sub);
  }
  if (alpha == 255) cairo_paint(cr);
  else cairo_paint_with_alpha(cr, alpha / 255.0);
  cairo_restore(cr);
}

// Pixels with zero alpha but colour bits set, written by code that leaves alpha out, become fully
// opaque; pixels that are all zero stay transparent. mark_dirty tells cairo the memory changed
// behind it.
void Painter::FixAlpha(const CRect& rect) {
  const CRect r = PixelRect(rect);
  if (r.IsRectEmpty()) return;
  unsigned char* base = reinterpret_cast<unsigned char*>(Pixels());
  for (int y = r.top; y < r.bottom; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<size_t>(y) * Stride());
    for (int x = r.left; x < r.right; ++x)
      if ((row[x] >> 24) == 0 && (row[x] & 0x00FFFFFFu) != 0) row[x] |= 0xFF000000u;
  }
  cairo_surface_mark_dirty(impl_->surface);
}

// Unlike SavePng, this writes straight to `path` with no validity check and no temporary file.
bool Painter::WritePng(const std::string& path) const {
  return cairo_surface_write_to_png(impl_->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}
