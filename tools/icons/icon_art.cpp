#include "tools/icons/icon_art.h"

#include <algorithm>
#include <cmath>

#include "game/scene.h"

namespace icons {

namespace {

constexpr Rgba WHITE{255, 255, 255, 255};
constexpr Rgba SPACE{0, 0, 0, 255};
constexpr Rgba RIM{56, 56, 110, 255};
constexpr Rgba GROUND{0, 255, 0, 255};

constexpr Rgba opaque(RowColour c) { return Rgba{c.red, c.green, c.blue, 255}; }

// The game's outline is one pixel on an alien some 28 pixels wide.
constexpr double OUTLINE_PER_ALIEN_WIDTH = 1.0 / 28.0;

// Draws the alien's two triangles about `centre`, `scale` picture sides per
// GL unit, turned by `degrees` as the game turns its aliens.
void draw_alien(Canvas& canvas, Point centre, double scale, double degrees, double outline) {
  const double turn = degrees * 3.14159265358979 / 180.0;
  const auto place = [&](Point2 corner) {
    // GL's y points up, the picture's down.
    const double x = corner.x * std::cos(turn) - corner.y * std::sin(turn);
    const double y = corner.x * std::sin(turn) + corner.y * std::cos(turn);
    return Point{centre.x + x * scale, centre.y - y * scale};
  };
  for (const auto& triangle : ALIEN_TRIANGLES)
    canvas.fill_triangle(place(triangle[0]), place(triangle[1]), place(triangle[2]), opaque(ROW_COLOURS[0]));
  for (const auto& triangle : ALIEN_TRIANGLES)
    for (int i = 0; i < 3; ++i) canvas.stroke_line(place(triangle[i]), place(triangle[(i + 1) % 3]), outline, WHITE);
}

// The ship with the middle of its base at `base`, `scale` picture sides per GL unit.
void draw_ship(Canvas& canvas, Point base, double scale, double outline) {
  const Point apex{base.x, base.y - SHIP_HALF * scale};
  const Point left{base.x - SHIP_HALF * scale, base.y}, right{base.x + SHIP_HALF * scale, base.y};
  canvas.fill_triangle(apex, left, right, opaque(SHIP_COLOUR));
  canvas.stroke_line(apex, left, outline, WHITE);
  canvas.stroke_line(left, right, outline, WHITE);
  canvas.stroke_line(right, apex, outline, WHITE);
}

void draw_square(Canvas& canvas, Point centre, double half, Rgba colour) {
  canvas.fill_rectangle({centre.x - half, centre.y - half}, {centre.x + half, centre.y + half}, colour);
}

}  // namespace

Picture draw_icon(int size) {
  Canvas canvas(size);
  const double pixel = canvas.pixel();
  const double rim = std::max(pixel, 0.02);
  canvas.fill_rounded_square(0.0, 0.16, RIM);
  canvas.fill_rounded_square(rim, 0.16 - rim, SPACE);

  if (size < SCENE_MIN_SIZE) {
    const double scale = 0.36;
    draw_alien(canvas, {0.5, 0.5}, scale, 0.0, std::max(pixel, 2 * scale * OUTLINE_PER_ALIEN_WIDTH));
    return canvas.resolve();
  }

  constexpr Point STARS[] = {{0.17, 0.15}, {0.84, 0.22}, {0.23, 0.58}, {0.86, 0.63}, {0.62, 0.11}, {0.12, 0.36}};
  for (const Point star : STARS) draw_square(canvas, star, std::max(pixel * 0.6, 0.008), WHITE);

  const double alien_scale = 0.25;
  const double outline = std::max(pixel, 2 * alien_scale * OUTLINE_PER_ALIEN_WIDTH);
  draw_alien(canvas, {0.5, 0.36}, alien_scale, 15.0, outline);
  draw_square(canvas, {0.5, 0.69}, std::max(pixel, 0.022), WHITE);
  canvas.fill_rectangle({0.1, 0.87}, {0.9, 0.87 + std::max(pixel, 0.03)}, GROUND);
  draw_ship(canvas, {0.5, 0.87 - outline / 2}, 0.13, outline);
  return canvas.resolve();
}

}  // namespace icons
