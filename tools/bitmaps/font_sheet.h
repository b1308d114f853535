// The font sheet: 40 bevelled pink glyphs in a 12 x 4 grid of 20 x 20 cells.
#pragma once

#include <string>

#include "tools/bitmaps/image.h"

namespace bitmaps {

inline constexpr int SHEET_WIDTH = 256;
inline constexpr int SHEET_HEIGHT = 80;
inline constexpr int CELL = 20;
inline constexpr int COLUMNS = 12;
inline constexpr const char* ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:.?!";

// Draws the sheet from the outline font at font_path. Each glyph's face lies
// within pixels 2 to 15 of its cell and its shadow, 2 pixels right and down,
// within 4 to 17. On failure returns false and puts the reason in error.
bool draw_font_sheet(const std::string& font_path, Image& sheet, std::string& error);

}  // namespace bitmaps
