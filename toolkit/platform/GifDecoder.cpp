/*
 * Decodes a GIF file or memory buffer into one horizontal strip image that holds every frame side
 * by side, each frame being the whole logical screen after composing. Reader walks the bytes with
 * a failure flag that sticks once set. DecodeStrip reads the header and global palette, then loops
 * over blocks: a graphic control extension sets disposal and transparency for the next image only,
 * and an image block is LZW-decoded and painted in plain or interlaced row order onto a persistent
 * canvas, which is copied as a frame and then disposed. When a limit is hit, decoding stops and
 * the frames already finished are kept. MakeStrip copies the frames into a cairo ARGB32 surface
 * held by an MImage at the given scale.
 */
#include "GifDecoder.h"

#include "CairoImpl.h"

#include <korinui/TextCodec.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace korinui::gif {
namespace {

// Limits that keep a hostile file from asking for unbounded memory; the strip must also
// fit a cairo surface (32767 pixels wide).
constexpr int kMaxSide = 4096;
// The strip width is capped at what a cairo surface accepts.
constexpr int kMaxStripWidth = 32767;
// The strip is capped at 16,777,216 pixels, about 64 MiB at 4 bytes each.
constexpr long kMaxStripPixels = 1L << 24;
// LoadStrip refuses files larger than 64 MiB.
constexpr size_t kMaxFileSize = 64u << 20;
// Pixels decoded over the whole file: a frame costs its declared area however
// little of it lies on the screen, so the sizes alone would let a small file
// with thousands of huge frames keep the user-interface thread for seconds.
constexpr long kMaxDecodedPixels = 1L << 26;

// Each read checks the bytes left. A short read sets ok_ to false and returns 0, so a caller can
// read several fields and then check ok() once.
class Reader {
 public:
  Reader(const std::uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Has(size_t n) const { return size_ - pos_ >= n; }
  std::uint8_t Byte() { return Has(1) ? data_[pos_++] : (ok_ = false, 0); }
  // Little-endian 16-bit value: bytes 0x40, 0x01 give 320. The low byte is read into its own
  // statement because the order of operands in one expression is unspecified.
  int Word() {
    int lo = Byte();
    return lo | (Byte() << 8);
  }
  bool Bytes(std::uint8_t* out, size_t n) {
    if (!Has(n)) return ok_ = false;
    std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  // Concatenates a chain of data sub-blocks up to the zero-length terminator.
  bool SubBlocks(std::vector<std::uint8_t>* out) {
    for (;;) {
      std::uint8_t n = Byte();
      if (!ok_) return false;
      if (n == 0) return true;
      // A block that is cut short fails the read. A null `out` skips the data.
      if (!Has(n)) return ok_ = false;
      if (out) out->insert(out->end(), data_ + pos_, data_ + pos_ + n);
      pos_ += n;
    }
  }
  bool ok() const { return ok_; }

 private:
  const std::uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

using Palette = std::vector<std::uint32_t>;  // opaque ARGB

bool ReadPalette(Reader& r, int bits, Palette* out) {
  // A palette holds 2^(bits+1) entries: a field of 7 gives 256 colours, or 768 bytes. Every entry
  // is stored opaque.
  int count = 1 << (bits + 1);
  std::vector<std::uint8_t> rgb(static_cast<size_t>(count) * 3);
  if (!r.Bytes(rgb.data(), rgb.size())) return false;
  out->resize(count);
  for (int i = 0; i < count; ++i)
    (*out)[i] = 0xFF000000u | (rgb[i * 3] << 16) | (rgb[i * 3 + 1] << 8) | rgb[i * 3 + 2];
  return true;
}

// Variable-width LZW of GIF. Fills `out` with up to out.size() indices; a stream that
// ends early leaves the rest 0 (as viewers show short frames) and still succeeds.
bool Lzw(const std::vector<std::uint8_t>& in, int minCodeSize, std::vector<std::uint8_t>* out) {
  if (minCodeSize < 2 || minCodeSize > 8) return false;  // indices are bytes
  // With a minimum code size of 8, clear is 256, end is 257, the first new code is 258, and codes
  // start 9 bits wide.
  const int clear = 1 << minCodeSize, end = clear + 1;
  // The table holds up to 4096 codes (12 bits). The stack holds one code's string in reverse
  // order.
  std::vector<std::uint16_t> prefix(4096);
  std::vector<std::uint8_t> suffix(4096), stack(4097);
  for (int i = 0; i < clear; ++i) suffix[i] = static_cast<std::uint8_t>(i);
  int codeSize = minCodeSize + 1, next = end + 1, old = -1;
  std::uint8_t first = 0;
  std::uint32_t bits = 0;
  int nbits = 0;
  size_t inPos = 0, outPos = 0;
  while (outPos < out->size()) {
    // Codes are packed least significant bit first. Running out of input ends with success and
    // leaves the remaining indices 0.
    while (nbits < codeSize) {
      if (inPos >= in.size()) return true;
      bits |= static_cast<std::uint32_t>(in[inPos++]) << nbits;
      nbits += 8;
    }
    int code = static_cast<int>(bits & ((1u << codeSize) - 1));
    bits >>= codeSize;
    nbits -= codeSize;
    if (code == clear) {
      codeSize = minCodeSize + 1;
      next = end + 1;
      old = -1;
      continue;
    }
    if (code == end) return true;
    // The first code after a clear must be a literal index.
    if (old < 0) {
      if (code >= clear) return false;
      (*out)[outPos++] = first = static_cast<std::uint8_t>(code);
      old = code;
      continue;
    }
    int inCode = code, sp = 0;
    // A code equal to `next` is the one still being defined: the previous string plus its own
    // first byte.
    if (code >= next) {
      if (code > next) return false;  // a code that cannot exist yet
      stack[sp++] = first;
      code = old;
    }
    // Follows the prefix chain, pushing suffixes, with at most 4096 steps.
    while (code >= clear) {
      if (sp >= 4096) return false;
      stack[sp++] = suffix[code];
      code = prefix[code];
    }
    first = static_cast<std::uint8_t>(code);
    stack[sp++] = first;
    // A full table adds no entries. The code width grows when `next` reaches 2^codeSize, up to 12
    // bits: with 9-bit codes, adding entry 511 makes next 512 and codes become 10 bits wide.
    if (next < 4096) {
      prefix[next] = static_cast<std::uint16_t>(old);
      suffix[next] = first;
      ++next;
      if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
    }
    old = inCode;
    while (sp > 0 && outPos < out->size()) (*out)[outPos++] = stack[--sp];
  }
  return true;
}

// Row order of an interlaced image: passes start at 0, 4, 2, 1 with steps 8, 8, 4, 2.
std::vector<int> RowOrder(int height, bool interlaced) {
  // For an interlaced image of 10 rows the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9; the i-th decoded
  // row goes to rows[i].
  std::vector<int> rows;
  rows.reserve(height);
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int p = 0; p < 4; ++p)
    for (int y = start[p]; y < height; y += step[p]) rows.push_back(y);
  return rows;
}

// Comes from the last graphic control extension and is reset after each image; a disposal of 0 and
// a transparent index of -1 mean none.
struct Control {
  int disposal = 0;
  int transparent = -1;
};

std::shared_ptr<MImage> MakeStrip(const std::vector<std::vector<std::uint32_t>>& frames, int w, int h,
                                  double scale) {
  int count = static_cast<int>(frames.size());
  // Frame k fills columns k*w to k*w + w - 1. On failure cairo returns an error surface, which is
  // destroyed here.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * count, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  // The surface is flushed before its memory is written directly and marked dirty afterwards.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  // GIF pixels are opaque or fully transparent, so they are already premultiplied.
  for (int k = 0; k < count; ++k)
    for (int y = 0; y < h; ++y)
      std::memcpy(data + static_cast<size_t>(y) * stride + static_cast<size_t>(k) * w * 4,
                  frames[k].data() + static_cast<size_t>(y) * w, static_cast<size_t>(w) * 4);
  cairo_surface_mark_dirty(s);
  auto impl = std::make_unique<MImage::Impl>();
  impl->surface = s;
  impl->scale = scale;
  return std::make_shared<MImage>(std::move(impl));
}

}  // namespace

bool IsGif(const void* data, size_t size) {
  return data && size >= 6 &&
         (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

std::shared_ptr<MImage> DecodeStrip(const void* data, size_t size, int* frames, double scale) {
  // The frame count is zeroed first, so every failure reports 0 frames.
  if (frames) *frames = 0;
  if (!IsGif(data, size)) return nullptr;
  Reader r(static_cast<const std::uint8_t*>(data), size);
  std::uint8_t header[6];
  // IsGif has already checked the signature; this read only skips it.
  r.Bytes(header, 6);
  const int width = r.Word(), height = r.Word();
  const std::uint8_t flags = r.Byte();
  r.Byte();  // background colour index: frames are cleared to transparent instead
  r.Byte();  // aspect ratio
  // A single ok() check covers all the header reads because the failure flag sticks.
  if (!r.ok() || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  Palette global;
  // Bit 7 of the flags says a global palette follows, and the low 3 bits give its size.
  if ((flags & 0x80) && !ReadPalette(r, flags & 7, &global)) return nullptr;

  // The canvas starts fully transparent.
  std::vector<std::uint32_t> canvas(static_cast<size_t>(width) * height, 0);
  std::vector<std::vector<std::uint32_t>> out;
  Control control;
  long decoded = 0;
  bool done = false;
  while (!done && r.ok()) {
    switch (r.Byte()) {
      case 0x21: {  // extension
        std::uint8_t label = r.Byte();
        std::vector<std::uint8_t> body;
        if (!r.SubBlocks(&body)) { done = true; break; }
        // Only the graphic control extension (0xF9) is used: bits 2-4 of its packed byte give the
        // disposal, bit 0 flags the transparent index in byte 3. Other extensions are skipped
        // whole.
        if (label == 0xF9 && body.size() >= 4) {
          control.disposal = (body[0] >> 2) & 7;
          control.transparent = (body[0] & 1) ? body[3] : -1;
        }
        break;
      }
      case 0x2C: {  // image
        const int fx = r.Word(), fy = r.Word(), fw = r.Word(), fh = r.Word();
        const std::uint8_t f = r.Byte();
        Palette local;
        if ((f & 0x80) && !ReadPalette(r, f & 7, &local)) { done = true; break; }
        // A local palette replaces the global one. With neither, the palette is empty, every index
        // is skipped, and the frame repeats the canvas.
        const Palette& palette = (f & 0x80) ? local : global;
        int minCode = r.Byte();
        std::vector<std::uint8_t> lzw;
        if (!r.ok() || !r.SubBlocks(&lzw) || fw <= 0 || fh <= 0 || fw > kMaxSide || fh > kMaxSide) {
          done = true;
          break;
        }
        // The strip would be (frames + 1) * width wide. A 100-wide GIF stops at 327 frames, or at
        // 40 frames if it is also 4096 tall, because of the pixel cap.
        long stripWidth = (static_cast<long>(out.size()) + 1) * width;
        if (stripWidth > kMaxStripWidth || stripWidth * height > kMaxStripPixels) { done = true; break; }
        // The declared area counts even when the frame lies off the screen.
        decoded += static_cast<long>(fw) * fh;
        if (decoded > kMaxDecodedPixels) { done = true; break; }
        std::vector<std::uint8_t> indices(static_cast<size_t>(fw) * fh, 0);
        // An LZW failure stops decoding but keeps the frames already made.
        if (!Lzw(lzw, minCode, &indices)) { done = true; break; }

        std::vector<std::uint32_t> before;
        // Disposal 3 restores the canvas as it was before this frame, so it is saved now.
        if (control.disposal == 3) before = canvas;
        std::vector<int> rows = RowOrder(fh, (f & 0x40) != 0);
        // Only the part on the screen is composed.
        const int firstX = std::max(0, -fx), endX = std::min(fw, width - fx);
        for (int i = 0; i < fh; ++i) {
          int y = fy + rows[i];
          if (y < 0 || y >= height) continue;
          for (int x = firstX; x < endX; ++x) {
            int cx = fx + x;
            int index = indices[static_cast<size_t>(i) * fw + x];
            // Transparent indices and indices past the palette leave the canvas pixel unchanged.
            if (index == control.transparent || index >= static_cast<int>(palette.size())) continue;
            canvas[static_cast<size_t>(y) * width + cx] = palette[index];
          }
        }
        // The frame is copied after composing and before disposal, so disposal affects only later
        // frames.
        out.push_back(canvas);
        // Disposal 2 clears the frame's clipped rectangle to transparent, not to the background
        // colour.
        if (control.disposal == 2) {
          for (int y = std::max(fy, 0); y < fy + fh && y < height; ++y)
            for (int x = std::max(fx, 0); x < fx + fw && x < width; ++x) canvas[static_cast<size_t>(y) * width + x] = 0;
        } else if (control.disposal == 3) {
          canvas = std::move(before);
        }
        control = Control();
        break;
      }
      default:  // 0x3B trailer, or anything unknown: stop with what decoded
        done = true;
    }
  }
  // A file that yields no frame gives null.
  if (out.empty()) return nullptr;
  // A scale of zero or less is taken as 1.
  auto strip = MakeStrip(out, width, height, scale > 0 ? scale : 1.0);
  if (strip && frames) *frames = static_cast<int>(out.size());
  return strip;
}

// Reads the whole file into memory, rejects empty files and files over the cap, then decodes the
// buffer.
std::shared_ptr<MImage> LoadStrip(const std::wstring& path, int* frames, double scale) {
  if (frames) *frames = 0;
  std::ifstream file(korinui::WideToUtf8(path), std::ios::binary);
  if (!file) return nullptr;
  std::vector<char> bytes;
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  if (size <= 0 || static_cast<size_t>(size) > kMaxFileSize) return nullptr;
  file.seekg(0);
  bytes.resize(static_cast<size_t>(size));
  if (!file.read(bytes.data(), size)) return nullptr;
  return DecodeStrip(bytes.data(), bytes.size(), frames, scale);
}

}  // namespace korinui::gif
