/*
 * Turns an Image into the bytes of an uncompressed 24-bit BMP and stores them in a file.
 * encode_bmp writes the 14-byte file header and the 40-byte info header in little-endian order
 * through put16 and put32, then every pixel row. write_bmp only calls encode_bmp and writes the
 * result out in one piece.
 */
#include "tools/bitmaps/image.h"

#include <cstdio>

namespace bitmaps {

namespace {

constexpr std::uint32_t FILE_HEADER_SIZE = 14;
constexpr std::uint32_t INFO_HEADER_SIZE = 40;

// Low byte first, as BMP headers require: 0x1234 goes out as 0x34, then 0x12.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

}  // namespace

std::vector<std::uint8_t> encode_bmp(const Image& image) {
  const std::uint32_t width = static_cast<std::uint32_t>(image.width());
  const std::uint32_t height = static_cast<std::uint32_t>(image.height());
  // Each row's byte count rounded up to a multiple of 4: width 5 gives 15 bytes, stored as 16; the
  // 256-wide font sheet gives 768, already a multiple.
  const std::uint32_t stride = (width * 3 + 3) & ~3u;
  const std::uint32_t pixel_offset = FILE_HEADER_SIZE + INFO_HEADER_SIZE;
  const std::uint32_t data_size = stride * height;

  std::vector<std::uint8_t> out;
  out.reserve(pixel_offset + data_size);
  out.push_back('B');
  out.push_back('M');
  // The whole file's size: for the 256 x 80 sheet, 768 * 80 = 61440 bytes of pixels plus 54 of
  // headers, 61494.
  put32(out, pixel_offset + data_size);
  put32(out, 0);
  put32(out, pixel_offset);

  put32(out, INFO_HEADER_SIZE);
  put32(out, width);
  put32(out, height);
  put16(out, 1);   // planes
  put16(out, 24);  // bits per pixel
  put32(out, 0);   // no compression
  put32(out, data_size);
  put32(out, 2835);  // 72 dots per inch, both ways
  put32(out, 2835);
  put32(out, 0);  // no colour table
  put32(out, 0);

  // The bottom row goes first, which is what the positive height in the header means.
  for (int y = image.height() - 1; y >= 0; --y) {
    for (int x = 0; x < image.width(); ++x) {
      const Colour c = image.at(x, y);
      out.push_back(c.blue);
      out.push_back(c.green);
      out.push_back(c.red);
    }
    for (std::uint32_t pad = width * 3; pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

bool write_bmp(const Image& image, const std::string& path) {
  const std::vector<std::uint8_t> bytes = encode_bmp(image);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // Both the write and the close are checked, since fclose can fail while flushing buffered bytes.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace bitmaps
