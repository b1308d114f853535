/*
 * Checks that a BMP file held in memory is an uncompressed 24-bit bottom-up picture whose pixel
 * rows all lie inside the given bytes, then fills a Bitmap that points into those bytes without
 * copying them. load_bitmap_resource maps an identifier onto one of two embedded files and runs
 * the same reader on it.
 */
#include "render/bitmap.h"

#include <cstdint>

#include "render/texture.h"

// The committed files assets/spot.bmp and assets/font.bmp, embedded by the build.
extern unsigned char zorvanth_bitmap_spot[];
extern const unsigned long zorvanth_bitmap_spot_size;
extern unsigned char zorvanth_bitmap_font[];
extern const unsigned long zorvanth_bitmap_font_size;

namespace {

// Offsets into BITMAPFILEHEADER and the BITMAPINFOHEADER that follows it.
constexpr std::size_t FILE_HEADER_SIZE = 14;
// Offsets count from the start of the file, so each info-header field sits at its own offset plus
// FILE_HEADER_SIZE (14), e.g. width at 4 + 14.
constexpr std::size_t PIXEL_OFFSET_AT = 10;
constexpr std::size_t INFO_SIZE_AT = 14;
constexpr std::size_t WIDTH_AT = 18;
constexpr std::size_t HEIGHT_AT = 22;
constexpr std::size_t PLANES_AT = 26;
constexpr std::size_t BIT_COUNT_AT = 28;
constexpr std::size_t COMPRESSION_AT = 30;
constexpr std::uint32_t INFO_HEADER_MIN_SIZE = 40;
constexpr std::uint32_t NO_COMPRESSION = 0;
// Bounds the arithmetic below far from overflow; no texture gets this big.
constexpr std::int32_t MAX_SIDE = 16384;

// Little-endian reads; each byte is widened to int before shifting, so no bits are lost.
std::uint32_t read16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }

std::uint32_t read32(const unsigned char* p) { return read16(p) | (read16(p + 2) << 16); }

}  // namespace

bool read_bitmap(const unsigned char* data, std::size_t size, Bitmap& out) {
  if (data == nullptr || size < FILE_HEADER_SIZE + INFO_HEADER_MIN_SIZE) return false;
  if (data[0] != 'B' || data[1] != 'M') return false;
  if (read32(data + INFO_SIZE_AT) < INFO_HEADER_MIN_SIZE) return false;
  // A top-down file stores a negative height, which the check below refuses along with zero and
  // oversized sides.
  const std::int32_t width = static_cast<std::int32_t>(read32(data + WIDTH_AT));
  const std::int32_t height = static_cast<std::int32_t>(read32(data + HEIGHT_AT));
  if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) return false;
  if (read16(data + PLANES_AT) != 1 || read16(data + BIT_COUNT_AT) != 24) return false;
  if (read32(data + COMPRESSION_AT) != NO_COMPRESSION) return false;

  const std::size_t offset = read32(data + PIXEL_OFFSET_AT);
  // Each row is padded to a multiple of 4 bytes: width 5 gives 15 pixel bytes, rounded up to 16.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
  // The last row needs only its pixel bytes, not its padding: width 5 and height 2 give 16 + 15 =
  // 31 bytes.
  const std::size_t last_row_end = stride * (static_cast<std::size_t>(height) - 1) + static_cast<std::size_t>(width) * 3;
  // offset is tested against size first so that size - offset cannot wrap around.
  if (offset > size || size - offset < last_row_end) return false;

  out.width = width;
  out.height = height;
  out.stride = stride;
  // bits points into the caller's buffer, which must outlive out.
  out.bits = data + offset;
  return true;
}

bool load_bitmap_resource(int resource, Bitmap& out) {
  switch (resource) {
    case BITMAP_SPOT:
      return read_bitmap(zorvanth_bitmap_spot, zorvanth_bitmap_spot_size, out);
    case BITMAP_FONT:
      return read_bitmap(zorvanth_bitmap_font, zorvanth_bitmap_font_size, out);
    default:
      return false;
  }
}
