// Everything the game draws, in OpenGL immediate mode: aliens, ship, shot,
// bombs, ground bar, HUD, title screen and star field. Unless said otherwise
// a routine draws at z 0 with texturing, blending and depth testing off and
// sets its own colour.
#pragma once

#include <cstdint>

#include "game/game.h"
#include "game/game_state.h"

struct RowColour {
  std::uint8_t red, green, blue;
};

// Alien colour by row, yellow at the top to crimson at the bottom.
inline constexpr RowColour ROW_COLOURS[ALIEN_ROWS] = {
    {255, 255, 0}, {255, 200, 20}, {255, 150, 40}, {255, 100, 60}, {255, 50, 80}, {255, 0, 100}};

// An alien's two triangles, in GL units about its centre (y up): the one
// pointing down, then the one pointing up. Each is filled in its row colour
// and outlined in white. The icon generator draws the same shapes.
struct Point2 {
  float x, y;
};
inline constexpr Point2 ALIEN_TRIANGLES[2][3] = {{{-1.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -1.0f}},
                                                 {{0.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}}};

// The ship: a triangle in this colour, outlined in white, its apex SHIP_HALF
// GL units (6 game units) above the middle of its base, which is 2 x
// SHIP_HALF wide.
inline constexpr RowColour SHIP_COLOUR = {0, 200, 200};
inline constexpr float SHIP_HALF = 1.05f;

inline constexpr int STAR_COUNT = 100;
inline constexpr int GROUND_THICKNESS = 5;
inline constexpr int TITLE_LINES = 7;

// The seven title lines, top to bottom.
extern const char* const TITLE_TEXT[TITLE_LINES];

extern float star_x[STAR_COUNT];      // GL units
extern float star_speed[STAR_COUNT];  // GL units per frame
extern float title_phase;             // radians; advances while the title is drawn

// Game units to GL units.
inline float to_gl_x(float x) { return x * UNIT_SCALE - 28.0f; }
inline float to_gl_y(float y) { return 21.0f - y * UNIT_SCALE; }

// Fills the star field from random_range; called by scene_init.
void fill_star_field();

// A six-pointed star 2 GL units across centred at (x, y), turned by angle
// degrees, in the row's colour with white outlines, at z 0.5.
void draw_alien(int x, int y, int angle, int row);
// The ship's triangle on its base line y, apex 6 units up, 12 units wide.
void draw_ship(int x, int y);
// A white square 2 units wide centred on the shot.
void draw_shot(int x, int y);
// A square 3 units wide with its top-left corner at (x, y).
void draw_bomb(int x, int y);
// The green bar across the whole field from y down by thickness.
void draw_ground(int y, int thickness);
// draw_text at z 1 with the line's glyph centres symmetric about x_offset.
void draw_centred_text(const char* text, float y, float size, float x_offset);
// The title line, the score line and one ship icon per life.
void draw_hud(int score, int lives);
// The seven rippling title lines; advances title_phase.
void draw_title_screen();
