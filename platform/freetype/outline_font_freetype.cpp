// platform/outline_font.h through FreeType: the outline is emboldened as
// FreeType does it (each point moved out along its corner's bisector) and
// rendered with its smooth rasterizer.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstring>

#include "platform/outline_font.h"

namespace platform {

struct OutlineFont {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// Each step runs only if the one before it succeeded; the first failure sets the error and falls
// through to the clean-up.
OutlineFont* open_outline_font(const std::string& path, int pixels_per_em, std::string& error) {
  auto* font = new OutlineFont;
  if (FT_Init_FreeType(&font->library) != 0) {
    error = "cannot start FreeType";
  } else if (FT_New_Face(font->library, path.c_str(), 0, &font->face) != 0) {
    error = "cannot open the font " + path;
  } else if (FT_Set_Pixel_Sizes(font->face, 0, static_cast<FT_UInt>(pixels_per_em)) != 0) {
    error = "cannot size the font " + path;
  } else {
    return font;
  }
  // The handles start null, so close_outline_font frees only what was created before the failure.
  close_outline_font(font);
  return nullptr;
}

bool draw_glyph(OutlineFont* font, char character, double embolden, GlyphCoverage& out) {
  FT_Face face = font->face;
  if (FT_Load_Char(face, static_cast<unsigned char>(character), FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
    return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  // FreeType takes the strength in 26.6 fixed point, 1/64 pixel per unit, so 1.5 pixels becomes
  // 96.
  FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(embolden * 64));
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  out.width = static_cast<int>(bitmap.width);
  out.rows = static_cast<int>(bitmap.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  // The bitmap's pitch is its bytes per row and can exceed its width. Copying row by row drops
  // that padding, so coverage is packed width by rows: with width 10 and pitch 12, row 1 starts at
  // byte 10 here and at byte 12 in the source.
  out.coverage.assign(static_cast<std::size_t>(out.width) * out.rows, 0);
  for (int row = 0; row < out.rows; ++row)
    std::memcpy(&out.coverage[static_cast<std::size_t>(row) * out.width], bitmap.buffer + row * bitmap.pitch,
                static_cast<std::size_t>(out.width));
  return true;
}

void close_outline_font(OutlineFont* font) {
  if (font == nullptr) return;
  // The face belongs to the library, so the face is released before the library is.
  if (font->face != nullptr) FT_Done_Face(font->face);
  if (font->library != nullptr) FT_Done_FreeType(font->library);
  delete font;
}

}  // namespace platform
