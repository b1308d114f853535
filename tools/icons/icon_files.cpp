/*
 * Encodes Pictures as PNG files and as a Windows icon, and writes bytes to a file. encode_png
 * drives libpng with a callback that appends each encoded chunk to an in-memory vector. encode_ico
 * encodes every picture first, as a PNG from 256 pixels on and as a 32-bit bitmap with a 1-bit
 * mask below that, so that the directory can record each image's size and offset before the images
 * follow in the same order.
 */
#include "tools/icons/icon_files.h"

#include <png.h>

#include <cerrno>
#include <cstdio>

namespace icons {

namespace {

// libpng's write callback: the io pointer is the vector handed to png_set_write_fn, so the bytes
// accumulate in memory instead of a FILE.
void append_png(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

// Low byte first, as the icon headers require.
void put16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, unsigned long value) {
  put16(out, static_cast<unsigned>(value & 0xFFFF));
  put16(out, static_cast<unsigned>(value >> 16));
}

constexpr int PNG_IN_ICO_SIZE = 256;
constexpr std::size_t ICO_HEADER = 6, ICO_ENTRY = 16, BITMAP_INFO_HEADER = 40;

// A BITMAPINFOHEADER whose height counts the colour rows and the mask rows,
// then the BGRA rows bottom-up, then the 1-bit mask (1 = transparent), each
// mask row padded to 4 bytes.
std::vector<std::uint8_t> encode_icon_bitmap(const Picture& picture) {
  const int size = picture.size;
  // Each mask row is one bit per pixel rounded up to 32 bits: size 16 needs 4 bytes, size 48 needs
  // 6, stored as 8.
  const std::size_t mask_row = static_cast<std::size_t>((size + 31) / 32) * 4;
  std::vector<std::uint8_t> out;
  put32(out, BITMAP_INFO_HEADER);
  put32(out, static_cast<unsigned long>(size));
  put32(out, static_cast<unsigned long>(size) * 2);
  put16(out, 1);   // planes
  put16(out, 32);  // bits per pixel
  put32(out, 0);   // no compression
  // Colour bytes plus mask bytes: for size 16, 16 * 16 * 4 = 1024 plus 4 * 16 = 64, 1088 in all.
  put32(out, static_cast<unsigned long>(size) * size * 4 + mask_row * size);
  // Resolution both ways and both colour counts are left at zero.
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) {
      const Rgba p = picture.at(x, y);
      out.insert(out.end(), {p.blue, p.green, p.red, p.alpha});
    }
  for (int y = size - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(mask_row, 0);
    for (int x = 0; x < size; ++x)
      if (picture.at(x, y).alpha == 0) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> encode_png(const Picture& picture) {
  std::vector<std::uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng jumps back here on any error after this point; then both structures are freed and an
  // empty vector is returned.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &bytes, append_png, nullptr);
  // Maximum zlib compression.
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.size), static_cast<png_uint_32>(picture.size), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.size; ++y) {
    // libpng takes a non-const row; it does not write to it.
    auto* row = const_cast<Rgba*>(&picture.pixels[static_cast<std::size_t>(y) * picture.size]);
    png_write_row(png, reinterpret_cast<png_bytep>(row));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

std::vector<std::uint8_t> encode_ico(const std::vector<Picture>& pictures) {
  std::vector<std::vector<std::uint8_t>> images;
  for (const Picture& picture : pictures)
    images.push_back(picture.size >= PNG_IN_ICO_SIZE ? encode_png(picture) : encode_icon_bitmap(picture));

  std::vector<std::uint8_t> out;
  put16(out, 0);  // reserved
  put16(out, 1);  // an icon, not a cursor
  put16(out, static_cast<unsigned>(pictures.size()));
  // Images start after the 6-byte header and one 16-byte entry per picture: seven pictures put the
  // first at 6 + 112 = 118.
  std::size_t offset = ICO_HEADER + ICO_ENTRY * pictures.size();
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // A side of 256 is written as 0.
    const auto side = static_cast<std::uint8_t>(pictures[i].size >= PNG_IN_ICO_SIZE ? 0 : pictures[i].size);
    // Width and height, then a zero colour count and the reserved byte.
    out.insert(out.end(), {side, side, 0, 0});  // no palette, reserved
    put16(out, 1);                              // planes
    put16(out, 32);                             // bits per pixel
    put32(out, images[i].size());
    put32(out, offset);
    // Each image follows the one before, in the order of `pictures`.
    offset += images[i].size();
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Saved before fclose, so that a failed write still reports the write's own errno to the caller.
  const int saved = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written) errno = saved;
  // False when the open, the write or the close fails.
  return written && closed;
}

}  // namespace icons
