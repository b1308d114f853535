#include "game/scene.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/random.h"
#include "render/text.h"
#include "render/texture.h"

const char* const TITLE_TEXT[TITLE_LINES] = {
    "A GAME BY QUILLON",       "PRESS F1 TO START GAME", "PRESS F12 TO QUIT",  "USE CURSOR KEYS TO STEER",
    "AND SPACE BAR TO FIRE", "ESCAPE TERMINATES GAME", "WWW.ZORVANTH.GAME",
};

float star_x[STAR_COUNT] = {};
float star_speed[STAR_COUNT] = {};
float title_phase = 0.0f;

namespace {

constexpr float BOMB_SIDE = 0.525f;     // 3 game units
constexpr float FIELD_HALF_WIDTH = 28.0f;
constexpr float TEXT_Z = 1.0f;
constexpr float ALIEN_Z = 0.5f;
constexpr float STAR_Z = -0.5f;
constexpr float STAR_HALF = 0.05f;
constexpr float STAR_TOP = 25.5f;
constexpr float STAR_LANE = 0.42f;
constexpr float STAR_WRAP = 39.2f;
// Base heights of the seven title lines, 4 GL units apart, from 14 at the top down to -10.
constexpr float TITLE_BASE[TITLE_LINES] = {14.0f, 10.0f, 6.0f, 2.0f, -2.0f, -6.0f, -10.0f};
constexpr float TITLE_SIZE = 2.0f;
constexpr float TITLE_RADIUS = 2.0f;
constexpr float TITLE_LAG = 0.3f;
constexpr float TITLE_STEP = 0.05f;
constexpr float FULL_TURN = 6.283185f;

// Binds the font texture and sets white, so the glyphs keep the texture's colours; end_text must
// follow, or the shapes drawn later would stay textured and blended.
void begin_text() {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture_names[TEXTURE_FONT]);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glEnable(GL_BLEND);
}

void end_text() {
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
}

}  // namespace

// Spreads x across the 56-unit-wide field; speeds run from 0.05 to 0.4 GL units per frame.
void fill_star_field() {
  for (int i = 0; i < STAR_COUNT; ++i) {
    star_x[i] = random_range(-28.0f, 28.0f);
    star_speed[i] = random_range(0.05f, 0.4f);
  }
}

void draw_alien(int x, int y, int angle, int row) {
  const RowColour c = ROW_COLOURS[row];
  glColor3ub(c.red, c.green, c.blue);
  glPushMatrix();
  // Translates to the alien's centre and then rotates about z, so the corners at ±1 are GL units
  // about that centre: the shape is 2 GL units across at any angle.
  glTranslatef(to_gl_x(static_cast<float>(x)), to_gl_y(static_cast<float>(y)), ALIEN_Z);
  glRotatef(static_cast<float>(angle), 0.0f, 0.0f, 1.0f);
  glBegin(GL_TRIANGLES);
  for (const auto& triangle : ALIEN_TRIANGLES)
    for (const Point2 corner : triangle) glVertex3f(corner.x, corner.y, 0.0f);
  glEnd();
  // Outline pass: each triangle is drawn as its own line strip, with the first corner repeated to
  // close it.
  glColor3ub(255, 255, 255);
  for (const auto& triangle : ALIEN_TRIANGLES) {
    glBegin(GL_LINE_STRIP);
    for (const Point2 corner : triangle) glVertex3f(corner.x, corner.y, 0.0f);
    glVertex3f(triangle[0].x, triangle[0].y, 0.0f);
    glEnd();
  }
  glPopMatrix();
}

void draw_ship(int x, int y) {
  const float gx = to_gl_x(static_cast<float>(x)), gy = to_gl_y(static_cast<float>(y));
  glColor3ub(SHIP_COLOUR.red, SHIP_COLOUR.green, SHIP_COLOUR.blue);
  glBegin(GL_TRIANGLES);
  // GL y points up, so the apex at gy + SHIP_HALF sits above the base line at gy.
  glVertex3f(gx, gy + SHIP_HALF, 0.0f);
  glVertex3f(gx - SHIP_HALF, gy, 0.0f);
  glVertex3f(gx + SHIP_HALF, gy, 0.0f);
  glEnd();
  glColor3ub(255, 255, 255);
  glBegin(GL_LINE_STRIP);
  glVertex3f(gx, gy + SHIP_HALF, 0.0f);
  glVertex3f(gx - SHIP_HALF, gy, 0.0f);
  glVertex3f(gx + SHIP_HALF, gy, 0.0f);
  glVertex3f(gx, gy + SHIP_HALF, 0.0f);
  glEnd();
}

void draw_shot(int x, int y) {
  const float gx = to_gl_x(static_cast<float>(x)), gy = to_gl_y(static_cast<float>(y));
  glColor3f(1.0f, 1.0f, 1.0f);
  glBegin(GL_QUADS);
  // Half side UNIT_SCALE is one game unit, so the square is 2 game units wide.
  glVertex3f(gx - UNIT_SCALE, gy - UNIT_SCALE, 0.0f);
  glVertex3f(gx - UNIT_SCALE, gy + UNIT_SCALE, 0.0f);
  glVertex3f(gx + UNIT_SCALE, gy + UNIT_SCALE, 0.0f);
  glVertex3f(gx + UNIT_SCALE, gy - UNIT_SCALE, 0.0f);
  glEnd();
}

void draw_bomb(int x, int y) {
  const float gx = to_gl_x(static_cast<float>(x)), gy = to_gl_y(static_cast<float>(y));
  glColor3ub(224, 224, 255);
  glBegin(GL_QUADS);
  // The corners run right and down from (gx, gy), so the given point is the top-left corner.
  glVertex3f(gx, gy - BOMB_SIDE, 0.0f);
  glVertex3f(gx + BOMB_SIDE, gy - BOMB_SIDE, 0.0f);
  glVertex3f(gx + BOMB_SIDE, gy, 0.0f);
  glVertex3f(gx, gy, 0.0f);
  glEnd();
}

void draw_ground(int y, int thickness) {
  const float top = to_gl_y(static_cast<float>(y));
  // For the ground: top = 21 - 210 * 0.175 = -15.75, and a thickness of 5 gives a bottom 0.875
  // lower.
  const float bottom = top - static_cast<float>(thickness) * UNIT_SCALE;
  glColor3f(0.0f, 1.0f, 0.0f);
  glBegin(GL_QUADS);
  glVertex3f(-FIELD_HALF_WIDTH, top, 0.0f);
  glVertex3f(FIELD_HALF_WIDTH, top, 0.0f);
  glVertex3f(FIELD_HALF_WIDTH, bottom, 0.0f);
  glVertex3f(-FIELD_HALF_WIDTH, bottom, 0.0f);
  glEnd();
}

void draw_centred_text(const char* text, float y, float size, float x_offset) {
  const float n = static_cast<float>(std::strlen(text));
  // The field is 56 GL units wide, and (n - 1) * size is the span from the first glyph centre to
  // the last. For "ZORVANTH" at size 2: (56 - 14) / 2 - 28 = -7, so the centres run from -7 to 7.
  const float first_x = (56.0f - (n - 1.0f) * size) * 0.5f + x_offset - 28.0f;
  draw_text(text, first_x, y, TEXT_Z, size);
}

void draw_hud(int score, int lives) {
  begin_text();
  draw_centred_text("ZORVANTH", 21.0f, 2.0f, 0.0f);
  // Room for "SCORE:" and any int with its sign.
  char line[24];
  // %06d pads to six digits, so a score of 450 reads "SCORE:000450".
  std::snprintf(line, sizeof line, "SCORE:%06d", score);
  draw_text(line, -26.0f, -17.85f, TEXT_Z, 1.5f);
  end_text();
  // One icon per life, 20 units apart: three lives give ships at x 260, 280 and 300, below the
  // ground line.
  for (int i = 0; i < lives; ++i) draw_ship(260 + 20 * i, 225);
}

void draw_title_screen() {
  begin_text();
  // Each line lags the one above it by 0.3 radians, and each moves on a circle of radius 2 about
  // its base, so the block ripples.
  float phase = title_phase;
  for (int k = 0; k < TITLE_LINES; ++k) {
    const float y = TITLE_RADIUS * std::sin(phase) + TITLE_BASE[k];
    const float x_offset = TITLE_RADIUS * std::cos(phase);
    draw_centred_text(TITLE_TEXT[k], y, TITLE_SIZE, x_offset);
    phase -= TITLE_LAG;
  }
  title_phase += TITLE_STEP;
  // Subtracting one full turn keeps the phase small, so the float never grows without bound.
  if (title_phase > FULL_TURN) title_phase -= FULL_TURN;
  end_text();
}

void draw_stars() {
  glColor3f(1.0f, 1.0f, 1.0f);
  glBegin(GL_QUADS);
  // Each star has its own height lane, 0.42 apart: star 99 sits at 25.5 - 99 * 0.42 = -16.08.
  float y = STAR_TOP;
  for (int i = 0; i < STAR_COUNT; ++i) {
    const float x = star_x[i];
    glVertex3f(x - STAR_HALF, y + STAR_HALF, STAR_Z);
    glVertex3f(x + STAR_HALF, y + STAR_HALF, STAR_Z);
    glVertex3f(x + STAR_HALF, y - STAR_HALF, STAR_Z);
    glVertex3f(x - STAR_HALF, y - STAR_HALF, STAR_Z);
    star_x[i] += star_speed[i];
    // Stars only drift right; one that passes 39.2 starts again at -39.2.
    if (star_x[i] > STAR_WRAP) star_x[i] = -STAR_WRAP;
    y -= STAR_LANE;
  }
  glEnd();
}
