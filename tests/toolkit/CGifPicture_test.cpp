#include "ControlTestKit.h"

#include <korinui/CGifPicture.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// ---- a small GIF writer for the cases below ----
// Palette of 4: 0 red, 1 green, 2 blue, 3 white. The LZW stream sends a clear code after
// every two pixels, so the codes stay 3 bits wide and no table entry is ever used.
constexpr ARGB kPalette[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};

struct GifFrame {
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<std::uint8_t> pixels;  // in stream order (interlaced order when interlaced)
  int disposal = 0;
  int transparent = -1;
  bool interlaced = false;
};

std::string Lzw(const std::vector<std::uint8_t>& pixels) {
  std::string out;
  std::uint32_t bits = 0;
  int n = 0;
  auto put = [&](int code) {
    bits |= static_cast<std::uint32_t>(code) << n;
    for (n += 3; n >= 8; n -= 8, bits >>= 8) out += static_cast<char>(bits & 0xFF);
  };
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (i % 2 == 0) put(4);  // clear
    put(pixels[i]);
  }
  put(5);  // end
  if (n > 0) out += static_cast<char>(bits & 0xFF);
  return out;
}

std::string Gif(int width, int height, const std::vector<GifFrame>& frames) {
  std::string g = "GIF89a";
  auto word = [&](int v) { g += static_cast<char>(v & 0xFF); g += static_cast<char>((v >> 8) & 0xFF); };
  word(width);
  word(height);
  g += '\x81';  // global palette of 4
  g += '\0';
  g += '\0';
  for (ARGB c : kPalette) {
    g += static_cast<char>((c >> 16) & 0xFF);
    g += static_cast<char>((c >> 8) & 0xFF);
    g += static_cast<char>(c & 0xFF);
  }
  for (const GifFrame& f : frames) {
    g += "\x21\xF9\x04";
    g += static_cast<char>((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0));
    word(5);
    g += static_cast<char>(f.transparent >= 0 ? f.transparent : 0);
    g += '\0';
    g += '\x2C';
    word(f.x);
    word(f.y);
    word(f.w);
    word(f.h);
    g += f.interlaced ? '\x40' : '\0';
    g += '\x02';
    std::string data = Lzw(f.pixels);
    for (size_t i = 0; i < data.size(); i += 255) {
      std::string block = data.substr(i, 255);
      g += static_cast<char>(block.size());
      g += block;
    }
    g += '\0';
  }
  g += '\x3B';
  return g;
}

GifFrame Solid(int w, int h, std::uint8_t index) { return {0, 0, w, h, std::vector<std::uint8_t>(w * h, index)}; }

// A program folder of its own whose skin holds the files a test writes.
struct GifRig {
  fs::path root = fs::temp_directory_path() / ("korinui-gif-" + std::to_string(::getpid()));
  SkinManager skin{root.string() + "/"};
  TestParent parent;
  CGifPicture picture{&parent, 30, CRect(0, 0, 4, 4)};
  GifRig() {
    fs::create_directories(root / "skins/theme1");
    picture.SetManager(&skin.pm);
  }
  ~GifRig() { fs::remove_all(root); }
  void Write(const char* name, const std::string& bytes) {
    std::ofstream(root / "skins/theme1" / name, std::ios::binary) << bytes;
  }
  // The picture's pixel at (x, y) while frame `frame` is shown.
  ARGB Pixel(int frame, int x, int y) {
    picture.SetRunState(0, frame);
    return DrawAlone(picture, 8, 8)->GetPixel(x, y);
  }
};

TEST(CGifPictureDecoding, FramesAreComposedWithTransparencyAndDisposal) {
  GifRig rig;
  GifFrame overlay{1, 1, 2, 2, {1, 1, 1, 3}, 2, 3};  // green with a transparent corner, then cleared
  GifFrame dot{0, 0, 1, 1, {2}};
  rig.Write("compose.gif", Gif(4, 4, {Solid(4, 4, 0), overlay, dot}));
  ASSERT_TRUE(rig.picture.SetImage(L"compose.gif", 1));  // the file's own count wins
  ASSERT_EQ(rig.picture.GetFrameCount(), 3);
  EXPECT_EQ(rig.Pixel(0, 1, 1), kPalette[0]);
  EXPECT_EQ(rig.Pixel(1, 1, 1), kPalette[1]);
  EXPECT_EQ(rig.Pixel(1, 2, 2), kPalette[0]);  // transparent index shows the frame beneath
  EXPECT_EQ(rig.Pixel(1, 0, 0), kPalette[0]);
  EXPECT_EQ(rig.Pixel(2, 1, 1), 0u);  // disposal 2 cleared the overlay's rectangle
  EXPECT_EQ(rig.Pixel(2, 0, 0), kPalette[2]);
  EXPECT_EQ(rig.Pixel(2, 3, 3), kPalette[0]);
}

TEST(CGifPictureDecoding, InterlacedRowsLandInTheirPasses) {
  GifRig rig;
  // Stream rows 0..7 are image rows 0, 4, 2, 6, 1, 3, 5, 7.
  GifFrame f{0, 0, 1, 8, {0, 1, 2, 3, 0, 1, 2, 3}, 0, -1, true};
  rig.Write("interlaced.gif", Gif(1, 8, {f, Solid(1, 8, 0)}));
  rig.picture.SetRect(CRect(0, 0, 1, 8));
  ASSERT_TRUE(rig.picture.SetImage(L"interlaced.gif", 1));
  const int expected[8] = {0, 0, 2, 1, 1, 2, 3, 3};
  for (int y = 0; y < 8; ++y) EXPECT_EQ(rig.Pixel(0, 0, y), kPalette[expected[y]]) << "row " << y;
}

TEST(CGifPictureDecoding, DamagedFilesNeverCrashAndKeepWhatDecoded) {
  GifRig rig;
  std::string two = Gif(4, 4, {Solid(4, 4, 1), Solid(4, 4, 2)});
  rig.Write("two.gif", two);
  ASSERT_TRUE(rig.picture.SetImage(L"two.gif", 1));
  ASSERT_EQ(rig.picture.GetFrameCount(), 2);
  // Cut inside the second frame: the first one stays.
  std::string cut = two.substr(0, two.size() - 6);
  rig.Write("cut.gif", cut);
  ASSERT_TRUE(rig.picture.SetImage(L"cut.gif", 1));
  EXPECT_EQ(rig.picture.GetFrameCount(), 1);
  // Every shorter prefix either loads or is refused; none crashes.
  for (size_t n = 0; n < two.size(); ++n) {
    rig.Write("prefix.gif", two.substr(0, n));
    rig.picture.SetImage(L"prefix.gif", 1);
  }
  // Nor does any single corrupted byte (sizes, code sizes, codes, block lengths).
  for (size_t i = 6; i < two.size(); ++i) {
    std::string bad = two;
    bad[i] = static_cast<char>(bad[i] ^ 0xFF);
    rig.Write("bad.gif", bad);
    rig.picture.SetImage(L"bad.gif", 1);
  }
  // Nothing decodable: refused, and the previous picture stays.
  rig.Write("junk.gif", "GIF89a\x04\x00\x04\x00\x81\x00\x00");
  ASSERT_TRUE(rig.picture.SetImage(L"two.gif", 1));
  EXPECT_FALSE(rig.picture.SetImage(L"junk.gif", 1));
  EXPECT_FALSE(rig.picture.SetImage(L"missing.gif", 1));
  EXPECT_EQ(rig.picture.GetFrameCount(), 2);
  EXPECT_EQ(rig.Pixel(1, 0, 0), kPalette[2]);
}

TEST(CGifPictureDecoding, ThousandsOfHugeFramesCostBoundedTime) {
  // A 1 x 1 screen with 2000 frames, each declared 4096 x 4096 (one pixel of
  // data each): a small file that once took its reader seconds.
  GifRig rig;
  GifFrame huge{0, 0, 4096, 4096, {1}};
  rig.Write("huge.gif", Gif(1, 1, std::vector<GifFrame>(2000, huge)));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(rig.picture.SetImage(L"huge.gif", 1));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_GE(rig.picture.GetFrameCount(), 1);
  EXPECT_LT(rig.picture.GetFrameCount(), 2000);
  EXPECT_EQ(rig.Pixel(0, 0, 0), kPalette[1]);
}

// The shipped busy picture: 12 frames of 100 x 100.
struct LoadingRig {
  SkinManager skin{std::string(KEYSTREL_SOURCE_DIR) + "/resources/"};
  TestParent parent;
  CGifPicture picture{&parent, 30, CRect(1, 1, 101, 101)};
  LoadingRig() {
    picture.SetManager(&skin.pm);
    EXPECT_TRUE(picture.SetImage(L"loading.gif", 1));
  }
  void Tick(int n) {
    for (int i = 0; i < n; ++i) picture.OnTimer();
  }
};

TEST(CGifPictureAnimation, AdvancesEveryFifthTickAndWraps) {
  LoadingRig rig;
  ASSERT_EQ(rig.picture.GetFrameCount(), 12);
  EXPECT_EQ(rig.picture.GetImageSize(), CSize(100, 100));
  EXPECT_TRUE(rig.picture.GetRunState());
  EXPECT_TRUE(rig.picture.IsRunTimer());
  int before = rig.parent.repaints;
  rig.Tick(4);
  EXPECT_EQ(rig.picture.GetCurFrame(), 0);
  EXPECT_EQ(rig.parent.repaints, before);  // ticks between frames paint nothing
  rig.Tick(1);
  EXPECT_EQ(rig.picture.GetCurFrame(), 1);
  EXPECT_EQ(rig.parent.repaints, before + 1);
  rig.Tick(5 * 10);
  EXPECT_EQ(rig.picture.GetCurFrame(), 11);
  rig.Tick(5);
  EXPECT_EQ(rig.picture.GetCurFrame(), 0);
}

TEST(CGifPictureAnimation, RunStateStopsAndRestartsAtAFrame) {
  LoadingRig rig;
  rig.picture.SetRunState(0, 3);
  EXPECT_FALSE(rig.picture.GetRunState());
  rig.Tick(20);
  EXPECT_EQ(rig.picture.GetCurFrame(), 3);
  rig.picture.SetRunState(1, 99);  // out of range: frame 0
  EXPECT_EQ(rig.picture.GetCurFrame(), 0);
  rig.Tick(5);
  EXPECT_EQ(rig.picture.GetCurFrame(), 1);
  // Frames differ: the animation is more than one picture repeated.
  rig.picture.SetRunState(0, 0);
  auto a = DrawAlone(rig.picture, 110, 110);
  rig.picture.SetRunState(0, 6);
  auto b = DrawAlone(rig.picture, 110, 110);
  int differing = 0;
  for (int y = 1; y < 101; y += 3)
    for (int x = 1; x < 101; x += 3) differing += a->GetPixel(x, y) != b->GetPixel(x, y);
  EXPECT_GT(differing, 0);
}

TEST(CGifPictureAnimation, AdvancesOnTheWindowsAnimationTimer) {
  RecordingDialog dlg;
  ASSERT_NE(CreateDialog(dlg, L"GifTimer", CRect(0, 0, 120, 120)), nullptr);
  Manager::SetProgramFolder(korinui::Utf8ToWide(std::string(KEYSTREL_SOURCE_DIR) + "/resources/"));
  auto* gif = dynamic_cast<CGifPicture*>(dlg.CreateControl(L"CGifPicture", 30, CRect(1, 1, 101, 101), L""));
  ASSERT_TRUE(gif);
  ASSERT_TRUE(gif->SetImage(L"loading.gif", 1));
  dlg.ShowWindow(SW_SHOWNA);
  ASSERT_NE(dlg.SetMTimer(10), 0u);
  // Ticks come from the timer thread while the window paints the frames they ask for.
  bool moved = false;
  for (int i = 0; i < 100 && !moved; ++i) {
    korinui::win::PumpFor(20);
    moved = gif->GetCurFrame() != 0;
  }
  EXPECT_TRUE(moved);
  dlg.DestroyWindow();
}

TEST(CGifPictureAnimation, SingleFramePicturesIgnoreRunStateAndTicks) {
  GifRig rig;
  rig.Write("still.gif", Gif(4, 4, {Solid(4, 4, 3)}));
  ASSERT_TRUE(rig.picture.SetImage(L"still.gif", 1));
  int before = rig.parent.repaints;
  rig.picture.SetRunState(0, 0);
  EXPECT_TRUE(rig.picture.GetRunState());
  EXPECT_EQ(rig.parent.repaints, before);
  for (int i = 0; i < 10; ++i) rig.picture.OnTimer();
  EXPECT_EQ(rig.picture.GetCurFrame(), 0);
  EXPECT_EQ(rig.parent.repaints, before);
  EXPECT_EQ(DrawAlone(rig.picture, 8, 8)->GetPixel(2, 2), kPalette[3]);
}

TEST(CGifPictureAnimation, PngStripAnimatesToo) {
  Rig<CGifPicture> rig(L"strip4.png", 4, 30, CRect(0, 0, 10, 6));
  CGifPicture& picture = rig.control;
  EXPECT_EQ(picture.GetFrameCount(), 4);
  for (int i = 0; i < 2 * CGifPicture::kTicksPerFrame; ++i) picture.OnTimer();
  EXPECT_EQ(picture.GetCurFrame(), 2);
  EXPECT_EQ(DrawAlone(picture)->GetPixel(5, 3), kStripColors[2]);
}

}  // namespace
