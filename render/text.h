// Text drawn through the font texture: one textured square per character.
#pragma once

// The 40 characters of the font sheet, in the order of its cells.
inline constexpr const char* FONT_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:.?!";

// Draws the zero-terminated text from left to right: the n-th byte's glyph
// is a square of side `size` centred at (x + n * size, y, z). A byte outside
// FONT_ALPHABET leaves its cell empty. The caller binds TEXTURE_FONT, enables
// texturing and blending and sets the colour; nothing else is changed here.
void draw_text(const char* text, float x, float y, float z, float size);

// One character as a square of side `size` centred at (x, y, z), sampling
// the 19 x 19 texels at the top left of the glyph's cell. Used by draw_text.
void draw_glyph(char character, float x, float y, float z, float size);
