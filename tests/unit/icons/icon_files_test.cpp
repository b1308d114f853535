// The committed icon files are exactly what the generator draws now (so a
// change to the drawing without new files, or a hand-edited file, fails),
// read back with libpng and with a reading of the Windows icon layout that is
// independent of the writer.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/icons/icon_art.h"
#include "tools/icons/icon_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Decodes an 8-bit RGBA PNG; an empty picture when it is not one.
icons::Picture decode_png(const std::uint8_t* data, std::size_t size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  icons::Picture picture;
  if (!png_image_begin_read_from_memory(&image, data, size)) return picture;
  image.format = PNG_FORMAT_RGBA;
  if (image.width != image.height) {
    png_image_free(&image);
    return picture;
  }
  picture.size = static_cast<int>(image.width);
  picture.pixels.resize(static_cast<std::size_t>(picture.size) * picture.size);
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) picture = {};
  return picture;
}

unsigned read16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t read32(const Bytes& b, std::size_t at) { return read16(b, at) | static_cast<std::uint32_t>(read16(b, at + 2)) << 16; }

// The first pixel that differs, as text, or "" when the pictures are equal.
std::string first_difference(const icons::Picture& got, const icons::Picture& want) {
  if (got.size != want.size) return "size " + std::to_string(got.size) + " instead of " + std::to_string(want.size);
  for (int y = 0; y < want.size; ++y)
    for (int x = 0; x < want.size; ++x)
      if (!(got.at(x, y) == want.at(x, y))) return "pixel " + std::to_string(x) + "," + std::to_string(y);
  return "";
}

TEST(IconFiles, ThemePicturesAreTheGeneratorsDrawing) {
  for (const int size : icons::THEME_SIZES) {
    SCOPED_TRACE(size);
    const Bytes file = read_file(std::string(ZORVANTH_ICON_DIR) + "/zorvanth-" + std::to_string(size) + ".png");
    ASSERT_FALSE(file.empty());
    const icons::Picture want = icons::draw_icon(size);
    EXPECT_EQ(first_difference(decode_png(file.data(), file.size()), want), "");
    // Rounded corners that let the background through, an opaque middle.
    EXPECT_LT(want.at(0, 0).alpha, 128);
    EXPECT_EQ(want.at(size / 2, size / 2).alpha, 255);
  }
}

TEST(IconFiles, WindowsIconHoldsEverySizeInItsDirectory) {
  const Bytes ico = read_file(std::string(ZORVANTH_ICON_DIR) + "/zorvanth.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(read16(ico, 0), 0u);
  EXPECT_EQ(read16(ico, 2), 1u);  // an icon
  ASSERT_EQ(read16(ico, 4), icons::WINDOWS_SIZES.size());
  std::size_t expected_offset = 6 + 16 * icons::WINDOWS_SIZES.size();
  for (std::size_t i = 0; i < icons::WINDOWS_SIZES.size(); ++i) {
    const int size = icons::WINDOWS_SIZES[i];
    SCOPED_TRACE(size);
    const std::size_t entry = 6 + 16 * i;
    EXPECT_EQ(ico[entry], size == 256 ? 0 : size);
    EXPECT_EQ(ico[entry + 1], size == 256 ? 0 : size);
    EXPECT_EQ(read16(ico, entry + 6), 32u);
    const std::uint32_t length = read32(ico, entry + 8), offset = read32(ico, entry + 12);
    EXPECT_EQ(offset, expected_offset);  // images follow each other without gaps
    ASSERT_LE(static_cast<std::size_t>(offset) + length, ico.size());
    expected_offset = offset + length;

    const icons::Picture want = icons::draw_icon(size);
    if (size == 256) {
      EXPECT_EQ(first_difference(decode_png(&ico[offset], length), want), "");
      continue;
    }
    // BITMAPINFOHEADER: height counts colour and mask rows; 32 bits, no compression.
    ASSERT_EQ(read32(ico, offset), 40u);
    EXPECT_EQ(read32(ico, offset + 4), static_cast<std::uint32_t>(size));
    EXPECT_EQ(read32(ico, offset + 8), static_cast<std::uint32_t>(2 * size));
    EXPECT_EQ(read16(ico, offset + 14), 32u);
    EXPECT_EQ(read32(ico, offset + 16), 0u);
    const std::size_t mask_row = (size + 31) / 32 * 4;
    ASSERT_EQ(length, 40 + 4u * size * size + mask_row * size);
    icons::Picture got{size, std::vector<icons::Rgba>(static_cast<std::size_t>(size) * size)};
    std::string mask_error;
    for (int row = 0; row < size; ++row) {
      const int y = size - 1 - row;  // bottom-up
      for (int x = 0; x < size; ++x) {
        const std::uint8_t* bgra = &ico[offset + 40 + (static_cast<std::size_t>(row) * size + x) * 4];
        got.pixels[static_cast<std::size_t>(y) * size + x] = {bgra[2], bgra[1], bgra[0], bgra[3]};
        const std::uint8_t mask_byte = ico[offset + 40 + 4u * size * size + row * mask_row + x / 8];
        const bool transparent = (mask_byte & (0x80 >> (x % 8))) != 0;
        if (transparent != (want.at(x, y).alpha == 0) && mask_error.empty())
          mask_error = "mask at " + std::to_string(x) + "," + std::to_string(y);
      }
    }
    EXPECT_EQ(first_difference(got, want), "");
    EXPECT_EQ(mask_error, "");
  }
  EXPECT_EQ(expected_offset, ico.size());
}

}  // namespace
