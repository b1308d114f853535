// Characters of an outline font file (TrueType) drawn as coverage bitmaps by
// the system's own font rasterizer: what the font-sheet generator
// (tools/bitmaps) asks of the system.
//
// Backends: platform/freetype (FreeType, on Linux), platform/win32 (GDI).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One character's coverage, 0 (outside) to 255 (inside), rows from the top,
// with its place against the pen: `left` is the x of column 0 right of the
// origin, `top` the height of row 0 above the baseline.
struct GlyphCoverage {
  int width = 0;
  int rows = 0;
  int left = 0;
  int top = 0;
  std::vector<std::uint8_t> coverage;
};

struct OutlineFont;

// Called once by the font-sheet generator: the font in the file at `path`,
// drawn at `pixels_per_em` pixels to the em. Null on failure, with the reason
// in `error`.
OutlineFont* open_outline_font(const std::string& path, int pixels_per_em, std::string& error);

// Draws `character` unhinted, its outline made bolder by `embolden` pixels
// (each stroke that much wider, half on each side). False when the font has
// no outline for it.
bool draw_glyph(OutlineFont* font, char character, double embolden, GlyphCoverage& out);

void close_outline_font(OutlineFont* font);

}  // namespace platform
