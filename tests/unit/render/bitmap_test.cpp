// The BMP reader that stands in for the bitmap resources: it accepts only
// uncompressed 24-bit bottom-up pictures whose rows lie inside the bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/bitmap.h"
#include "render/texture.h"

namespace {

// Defaults describe a readable picture: 1 by 2 pixels, one plane, 24 bits, no compression, a
// 40-byte info header, and pixels at byte 54, which is the 14-byte file header plus that info
// header. Each refusal case changes one or two of these fields.
struct Header {
  std::int32_t width = 1, height = 2;
  std::uint16_t planes = 1, bits = 24;
  std::uint32_t compression = 0, info_size = 40, offset = 54;
  char magic0 = 'B', magic1 = 'M';
};

// Writes v little-endian, low byte first, into `bytes` bytes starting at `at`. b must already hold
// those bytes, because nothing is appended. Example: put(b, 10, 54, 4) writes 36 00 00 00.
void put(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A BMP of the header's shape whose pixel bytes count up from 1; `trim`
// bytes are cut off the end.
std::vector<std::uint8_t> make_bmp(const Header& h, std::size_t trim = 0) {
  // Rows are padded to a multiple of 4 bytes, so width 1 gives (3 + 3) & ~3 = 4. A zero or
  // negative width gives stride 0, so the file holds the headers only.
  const std::size_t stride = (static_cast<std::size_t>(h.width > 0 ? h.width : 0) * 3 + 3) & ~std::size_t{3};
  // A negative (top-down) height still gets its rows of bytes, so that case is refused only for
  // its direction, not for being short.
  const std::size_t rows = static_cast<std::size_t>(h.height > 0 ? h.height : -h.height);
  // The buffer is zero-filled, so header fields not written below stay 0.
  std::vector<std::uint8_t> b(h.offset + stride * rows, 0);
  b[0] = static_cast<std::uint8_t>(h.magic0);
  b[1] = static_cast<std::uint8_t>(h.magic1);
  // The size field holds the untrimmed size and trimming comes after, so a cut file still claims
  // its full length.
  put(b, 2, static_cast<std::uint32_t>(b.size()), 4);
  put(b, 10, h.offset, 4);
  put(b, 14, h.info_size, 4);
  put(b, 18, static_cast<std::uint32_t>(h.width), 4);
  put(b, 22, static_cast<std::uint32_t>(h.height), 4);
  put(b, 26, h.planes, 2);
  put(b, 28, h.bits, 2);
  put(b, 30, h.compression, 4);
  // Byte i past the offset holds i - offset + 1, wrapping at 256. For the default header, bytes 54
  // to 61 hold 1 to 8, padding included, which is how the first test tells where the second row
  // begins.
  for (std::size_t i = h.offset; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i - h.offset + 1);
  b.resize(b.size() - trim);
  return b;
}

}  // namespace

TEST(BitmapReader, ReadsRowsWithTheirPaddingFromTheBottomUp) {
  // One pixel per row: each row is 3 bytes of colour and 1 of padding.
  const std::vector<std::uint8_t> file = make_bmp(Header{});
  Bitmap bitmap;
  ASSERT_TRUE(read_bitmap(file.data(), file.size(), bitmap));
  EXPECT_EQ(bitmap.width, 1);
  EXPECT_EQ(bitmap.height, 2);
  EXPECT_EQ(bitmap.stride, 4u);
  // bits points into the caller's bytes, so the file must outlive the bitmap.
  EXPECT_EQ(bitmap.bits, file.data() + 54);
  EXPECT_EQ(bitmap.bits[bitmap.stride], 5);  // the second row starts after the padding
}

TEST(BitmapReader, RefusesWhatItCannotReadSafely) {
  struct Case {
    const char* what;
    Header header;
    std::size_t trim;
  };
  // Starts from the readable default and applies one change.
  auto with = [](auto change) {
    Header h;
    change(h);
    return h;
  };
  // Trimming 1 + 3 bytes from the 62-byte default leaves 58, so only the first row remains. Offset
  // 1000 makes a 1008-byte file, and trimming 908 cuts it to 100, so the pixels would start past
  // the end.
  const Case cases[] = {
      {"wrong magic", with([](Header& h) { h.magic1 = 'A'; }), 0},
      {"8 bits per pixel", with([](Header& h) { h.bits = 8; }), 0},
      {"32 bits per pixel", with([](Header& h) { h.bits = 32; }), 0},
      {"compressed", with([](Header& h) { h.compression = 1; }), 0},
      {"two planes", with([](Header& h) { h.planes = 2; }), 0},
      {"top-down rows", with([](Header& h) { h.height = -2; }), 0},
      {"zero width", with([](Header& h) { h.width = 0; }), 0},
      {"negative width", with([](Header& h) { h.width = -4; }), 0},
      {"short info header", with([](Header& h) { h.info_size = 12; }), 0},
      {"huge picture", with([](Header& h) { h.width = 20000; h.height = 1; }), 0},
      {"last row cut short", Header{}, 1 + 3},
      {"pixel offset past the end", with([](Header& h) { h.offset = 1000; }), 908},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> file = make_bmp(c.header, c.trim);
    Bitmap bitmap;
    EXPECT_FALSE(read_bitmap(file.data(), file.size(), bitmap)) << c.what;
  }
  // Trimming 8 leaves the 54 header bytes, and the size passed below is 53, one short of the two
  // headers.
  const std::vector<std::uint8_t> header_only = make_bmp(Header{}, 8);
  Bitmap bitmap;
  EXPECT_FALSE(read_bitmap(header_only.data(), 53, bitmap)) << "shorter than the headers";
  EXPECT_FALSE(read_bitmap(nullptr, 0, bitmap)) << "no bytes";
}

TEST(BitmapReader, TheLastRowNeedsNoPadding) {
  // A file that ends right after the last row's colour bytes is complete.
  const std::vector<std::uint8_t> file = make_bmp(Header{}, 1);
  Bitmap bitmap;
  // Trimming 1 drops only the final padding byte: 61 bytes end just after the second row's colour
  // bytes at 58 to 60.
  EXPECT_TRUE(read_bitmap(file.data(), file.size(), bitmap));
}

TEST(BitmapResources, TheTwoEmbeddedBitmapsHaveTheirSizes) {
  struct Case {
    int resource, width, height;
  };
  // 113 names no resource, so loading it is refused.
  for (const Case c : {Case{BITMAP_SPOT, 64, 64}, Case{BITMAP_FONT, 256, 80}}) {
    Bitmap bitmap;
    ASSERT_TRUE(load_bitmap_resource(c.resource, bitmap)) << c.resource;
    EXPECT_EQ(bitmap.width, c.width);
    EXPECT_EQ(bitmap.height, c.height);
  }
  Bitmap bitmap;
  EXPECT_FALSE(load_bitmap_resource(113, bitmap));
}
