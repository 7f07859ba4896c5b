// The double-size copies the build draws for high-density screens: one beside every
// picture of the shipped skin, with exactly twice its pixels each way, so a control
// splits it into the same frames at the same logical size.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Size {
  int w = 0, h = 0;
};

Size SizeOf(const fs::path& file) {
  if (file.extension() == ".gif") {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[10] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {};
    return {head[6] | (head[7] << 8), head[8] | (head[9] << 8)};
  }
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  Size size;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS)
    size = {cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
  cairo_surface_destroy(s);
  return size;
}

}  // namespace

TEST(SkingenDoubleSize, EveryShippedPictureHasACopyOfTwiceItsPixels) {
  const fs::path plain = KEYSTREL_SOURCE_DIR "/resources/skins";
  const fs::path built = KEYSTREL_BIN_DIR "/skins";
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(plain)) {
    const fs::path file = entry.path();
    if (!entry.is_regular_file() || (file.extension() != ".png" && file.extension() != ".gif")) continue;
    fs::path copy = built / fs::relative(file, plain);
    copy.replace_filename(file.stem().string() + "@2x" + file.extension().string());
    const Size one = SizeOf(file), two = SizeOf(copy);
    ASSERT_GT(one.w, 0) << file;
    EXPECT_EQ(two.w, one.w * 2) << copy;
    EXPECT_EQ(two.h, one.h * 2) << copy;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}
