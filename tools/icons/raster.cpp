/*
 * Rasterizes shapes into the canvas's sub-sample grid and averages that grid down to pixels. Each
 * fill method supplies a bounding box in fractions of the side and an inside test. paint turns the
 * box into sample indices, clamps it to the grid and overwrites every sample whose centre passes
 * the test, so later shapes replace earlier ones without blending. resolve then averages each
 * pixel's SUBSAMPLES x SUBSAMPLES block, weighting colour by alpha.
 */
#include "tools/icons/raster.h"

#include <algorithm>
#include <cmath>

namespace icons {

namespace {

// Twice the signed area of triangle o, a, b; its sign tells which side of the line from o through
// a the point b lies on.
double cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

double distance_to_segment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  // Projects p onto the segment as a fraction t of its length; a zero-length segment gives t = 0,
  // so the distance is measured to a.
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

Canvas::Canvas(int size)
    : size_(size), side_(size * SUBSAMPLES), samples_(static_cast<std::size_t>(side_) * side_, Rgba{0, 0, 0, 0}) {}

// Calls inside(point) for every sample centre in the box and paints the
// samples for which it holds.
template <typename Inside>
void Canvas::paint(double left, double top, double right, double bottom, Rgba colour, Inside inside) {
  // floor and ceil widen the box outward to whole samples and the clamps cut it to the grid, so
  // shapes partly off the picture are clipped; the inside test decides the exact edge.
  const int x0 = std::max(0, static_cast<int>(std::floor(left * side_)));
  const int y0 = std::max(0, static_cast<int>(std::floor(top * side_)));
  const int x1 = std::min(side_ - 1, static_cast<int>(std::ceil(right * side_)));
  const int y1 = std::min(side_ - 1, static_cast<int>(std::ceil(bottom * side_)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (inside(Point{(x + 0.5) / side_, (y + 0.5) / side_})) samples_[static_cast<std::size_t>(y) * side_ + x] = colour;
}

void Canvas::fill_triangle(Point a, Point b, Point c, Rgba colour) {
  const double area = cross(a, b, c);
  // A triangle with collinear corners has no area and paints nothing.
  if (area == 0) return;
  // Multiplying by the winding's sign lets the three edge tests accept the interior whether the
  // corners are given clockwise or anticlockwise.
  const double sign = area > 0 ? 1.0 : -1.0;
  paint(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
        std::max({a.y, b.y, c.y}), colour, [&](Point p) {
          return sign * cross(a, b, p) >= 0 && sign * cross(b, c, p) >= 0 && sign * cross(c, a, p) >= 0;
        });
}

void Canvas::fill_rectangle(Point top_left, Point bottom_right, Rgba colour) {
  paint(top_left.x, top_left.y, bottom_right.x, bottom_right.y, colour, [&](Point p) {
    // The test is half-open: a sample exactly on the right or bottom edge is left out.
    return p.x >= top_left.x && p.x < bottom_right.x && p.y >= top_left.y && p.y < bottom_right.y;
  });
}

void Canvas::fill_rounded_square(double inset, double radius, Rgba colour) {
  const double low = inset + radius, high = 1.0 - inset - radius;
  paint(inset, inset, 1.0 - inset, 1.0 - inset, colour, [&](Point p) {
    // Distance from p to the inner square between low and high: zero inside it, along the sides a
    // straight offset, and near a corner the distance to that corner circle's centre.
    const double dx = p.x - std::clamp(p.x, low, high), dy = p.y - std::clamp(p.y, low, high);
    return dx * dx + dy * dy <= radius * radius;
  });
}

void Canvas::stroke_line(Point from, Point to, double width, Rgba colour) {
  const double half = width / 2;
  paint(std::min(from.x, to.x) - half, std::min(from.y, to.y) - half, std::max(from.x, to.x) + half,
        std::max(from.y, to.y) + half, colour, [&](Point p) { return distance_to_segment(p, from, to) <= half; });
}

Picture Canvas::resolve() const {
  Picture picture;
  picture.size = size_;
  picture.pixels.resize(static_cast<std::size_t>(size_) * size_);
  constexpr int COUNT = SUBSAMPLES * SUBSAMPLES;
  for (int py = 0; py < size_; ++py)
    for (int px = 0; px < size_; ++px) {
      // Sums of colour weighted by alpha, so that transparent samples add no colour.
      long red = 0, green = 0, blue = 0, alpha = 0;
      for (int sy = 0; sy < SUBSAMPLES; ++sy)
        for (int sx = 0; sx < SUBSAMPLES; ++sx) {
          const Rgba s = samples_[static_cast<std::size_t>(py * SUBSAMPLES + sy) * side_ + px * SUBSAMPLES + sx];
          red += s.red * s.alpha;
          green += s.green * s.alpha;
          blue += s.blue * s.alpha;
          alpha += s.alpha;
        }
      Rgba& out = picture.pixels[static_cast<std::size_t>(py) * size_ + px];
      // A pixel whose samples are all transparent becomes transparent black, which also avoids
      // dividing by zero.
      if (alpha == 0) {
        out = Rgba{0, 0, 0, 0};
        continue;
      }
      // Both divisions round to nearest. Colour is divided by the summed alpha, so partial
      // coverage does not darken the colour; alpha is divided by the sample count, for example 32
      // of 64 samples at 255 give (8160 + 32) / 64 = 128.
      out = Rgba{static_cast<std::uint8_t>((red + alpha / 2) / alpha), static_cast<std::uint8_t>((green + alpha / 2) / alpha),
                 static_cast<std::uint8_t>((blue + alpha / 2) / alpha),
                 static_cast<std::uint8_t>((alpha + COUNT / 2) / COUNT)};
    }
  return picture;
}

}  // namespace icons
