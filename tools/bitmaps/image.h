// A picture being drawn by the bitmap generators: 24-bit colour, rows from
// the top, and its output as an uncompressed bottom-up BMP file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bitmaps {

struct Colour {
  std::uint8_t red, green, blue;
  bool operator==(const Colour&) const = default;
};

inline constexpr Colour BLACK{0, 0, 0};

class Image {
 public:
  Image(int width, int height) : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, BLACK) {}

  int width() const { return width_; }
  int height() const { return height_; }
  // (x, y) with y counted from the top of the picture.
  Colour at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  void set(int x, int y, Colour c) { pixels_[static_cast<std::size_t>(y) * width_ + x] = c; }

 private:
  int width_, height_;
  std::vector<Colour> pixels_;
};

// The file bytes: BITMAPFILEHEADER, BITMAPINFOHEADER (24 bits, no
// compression, positive height), then the rows from the bottom up, each
// padded to a multiple of 4 bytes, pixels as blue, green, red.
std::vector<std::uint8_t> encode_bmp(const Image& image);

// Writes encode_bmp(image) to path; false (with errno set) when that fails.
bool write_bmp(const Image& image, const std::string& path);

}  // namespace bitmaps
