/*
 * Keeps the running explosions in one global list, each owned by the list. Each frame
 * update_and_draw draws them all and grows them, and removes each one after its picture with both
 * sizes at the limit.
 */
#include "game/effects.h"

#include <GL/gl.h>

#include "game/scene.h"
#include "render/texture.h"

// A growth of 1.0 adds one game unit a frame. With limit 20, the yellow disc grows from 5 over 15
// frames and the black one from 0 over 20. The explosion is then drawn once more and removed, 36
// pictures in all.
EffectList effects(1.0f);

namespace {

constexpr float START_SIZE = 5.0f;
// Half of UNIT_SCALE: a quad of half-side size * HALF_UNIT is `size` game units wide.
constexpr float HALF_UNIT = 0.0875f;

// A square of half-side s centred on (x, y) at depth 0, carrying the whole texture.
void spot_quad(float x, float y, float s) {
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(x - s, y + s, 0.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(x + s, y + s, 0.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(x + s, y - s, 0.0f);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(x - s, y - s, 0.0f);
  glEnd();
}

}  // namespace

void EffectList::add(float x, float y, float limit) {
  items.push_back(std::make_unique<Effect>(Effect{x, y, START_SIZE, 0.0f, limit}));
}

void EffectList::update_and_draw() {
  cursor = 0;
  // The index advances only for kept records. An erase leaves it in place, so no record is
  // skipped.
  while (cursor < items.size()) {
    Effect& e = *items[cursor];
    draw_effect(e.x, e.y, e.outer_size, e.inner_size);
    if (e.outer_size < e.limit) {
      e.outer_size += growth;
      ++cursor;
    } else if (e.inner_size < e.limit) {
      e.inner_size += growth;
      ++cursor;
    } else {
      // The next record moves into the gap and is processed next.
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(cursor));
    }
  }
}

void EffectList::draw_effect(float x, float y, float outer_size, float inner_size) {
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
  glEnable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, texture_names[TEXTURE_SPOT]);
  const float gl_x = to_gl_x(x), gl_y = to_gl_y(y);
  // A size of 0 skips its quad, so a new explosion shows only the yellow disc.
  if (outer_size > 0.0f) spot_quad(gl_x, gl_y, outer_size * HALF_UNIT);
  glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
  if (inner_size > 0.0f) spot_quad(gl_x, gl_y, inner_size * HALF_UNIT);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
}
