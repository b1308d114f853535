/*
 * Draws the spot pixel by pixel: each pixel centre's distance from the middle picks a ring, and
 * the ring a grey level; pixels beyond radius 32 keep the image's black.
 */
#include "tools/bitmaps/spot.h"

#include <algorithm>
#include <cmath>

namespace bitmaps {

namespace {

constexpr double CENTRE = SPOT_SIZE / 2.0;
constexpr double CORE_RADIUS = 8.0;
constexpr double RING_WIDTH = 4.0;
constexpr int RING_COUNT = 6;

}  // namespace

Image draw_spot() {
  Image image(SPOT_SIZE, SPOT_SIZE);
  for (int y = 0; y < SPOT_SIZE; ++y) {
    for (int x = 0; x < SPOT_SIZE; ++x) {
      // Distance of the pixel's centre from the centre of the picture.
      const double d = std::hypot(x + 0.5 - CENTRE, y + 0.5 - CENTRE);
      if (d > CENTRE) continue;
      // Distance 13 gives (13 - 8) / 4 = 1.25, rounded up to ring 2, and grey 256 - 32 = 224.
      const int ring = d <= CORE_RADIUS ? 0 : static_cast<int>(std::ceil((d - CORE_RADIUS) / RING_WIDTH));
      // Rings past the sixth stay at grey 160.
      const std::uint8_t grey = ring == 0 ? 255 : static_cast<std::uint8_t>(256 - 16 * std::min(ring, RING_COUNT));
      image.set(x, y, Colour{grey, grey, grey});
    }
  }
  return image;
}

}  // namespace bitmaps
