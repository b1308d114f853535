// A picture drawn with sub-pixel accuracy: shapes are painted, in order and
// opaque, on a grid of SUBSAMPLES x SUBSAMPLES samples per pixel, and the
// pixel is the average of its samples. Coordinates are fractions of the
// picture's side, x to the right and y downward, so one drawing gives the
// same picture at every size.
#pragma once

#include <cstdint>
#include <vector>

namespace icons {

struct Rgba {
  std::uint8_t red, green, blue, alpha;
  bool operator==(const Rgba&) const = default;
};

struct Point {
  double x, y;
};

// A square picture of straight (not premultiplied) RGBA pixels, rows from the top.
struct Picture {
  int size = 0;
  std::vector<Rgba> pixels;
  Rgba at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * size + x]; }
};

class Canvas {
 public:
  static constexpr int SUBSAMPLES = 8;

  // A transparent picture of size x size pixels.
  explicit Canvas(int size);

  int size() const { return size_; }
  // The side of one pixel, as a fraction of the picture's side.
  double pixel() const { return 1.0 / size_; }

  void fill_triangle(Point a, Point b, Point c, Rgba colour);
  void fill_rectangle(Point top_left, Point bottom_right, Rgba colour);
  void fill_rounded_square(double inset, double radius, Rgba colour);
  // A straight line `width` wide with round ends.
  void stroke_line(Point from, Point to, double width, Rgba colour);

  // The averaged pixels.
  Picture resolve() const;

 private:
  template <typename Inside>
  void paint(double left, double top, double right, double bottom, Rgba colour, Inside inside);

  int size_;
  int side_;  // samples per row
  std::vector<Rgba> samples_;
};

}  // namespace icons
