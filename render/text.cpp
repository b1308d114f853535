/*
 * Draws text through the font texture, which holds 40 glyphs in rows of 12 cells, each cell 20
 * texels wide; a glyph's cell is found from its position in FONT_ALPHABET.
 */
#include "render/text.h"

#include <GL/gl.h>

namespace {

constexpr int FONT_COLUMNS = 12;
constexpr int FONT_GLYPHS = 40;
constexpr float CELL_SPAN = 0.078125f;   // 20 of the texture's 256 texels
constexpr float GLYPH_SPAN = 0.07421875f;  // 19 of 256

// Position of character in FONT_ALPHABET, or -1. Exact: lower case is not found.
int glyph_index(char character) {
  for (int i = 0; i < FONT_GLYPHS; ++i)
    if (FONT_ALPHABET[i] == character) return i;
  return -1;
}

}  // namespace

void draw_text(const char* text, float x, float y, float z, float size) {
  for (const char* p = text; *p != '\0'; ++p) {
    draw_glyph(*p, x, y, z, size);
    x += size;
  }
}

void draw_glyph(char character, float x, float y, float z, float size) {
  const int i = glyph_index(character);
  if (i < 0) return;
  // Index 26 ('0') gives column 2, row 2: u from 0.15625 to 0.23046875, v from 0.84375 down to
  // 0.76953125, with rows counted down from v = 1.
  const int column = i % FONT_COLUMNS, row = i / FONT_COLUMNS;
  const float u_left = static_cast<float>(column) * CELL_SPAN;
  const float u_right = u_left + GLYPH_SPAN;
  const float v_top = 1.0f - static_cast<float>(row) * CELL_SPAN;
  const float v_bottom = v_top - GLYPH_SPAN;
  const float h = size * 0.5f;
  glBegin(GL_QUADS);
  glTexCoord2f(u_left, v_bottom);
  glVertex3f(x - h, y - h, z);
  glTexCoord2f(u_right, v_bottom);
  glVertex3f(x + h, y - h, z);
  glTexCoord2f(u_right, v_top);
  glVertex3f(x + h, y + h, z);
  glTexCoord2f(u_left, v_top);
  glVertex3f(x - h, y + h, z);
  glEnd();
}
