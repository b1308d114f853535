#include "tools/bitmaps/font_sheet.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/outline_font.h"

namespace bitmaps {

namespace {

// The face of a glyph fills at most FACE x FACE pixels from FACE_FIRST on;
// the shadow lies SHADOW pixels right and down of it.
constexpr int FACE_FIRST = 2;
constexpr int FACE = 14;
constexpr int SHADOW = 2;
// Glyphs are drawn at this height in pixels and sampled down to the cell.
constexpr int RENDER_PIXELS = 320;
// Extra stroke weight as a fraction of the render height: the bold face's
// stems come out about 4 to 5 pixels wide in the cell.
constexpr double EMBOLDEN = 0.03;
// Samples per cell pixel, each way.
constexpr int SUBSAMPLES = 4;

constexpr Colour HIGHLIGHT{255, 255, 255};
constexpr Colour LIT{255, 221, 221};
constexpr Colour FACE_LIGHT{255, 187, 187};
constexpr Colour FACE_SHADE{221, 153, 153};
constexpr Colour SHADED{187, 102, 102};
constexpr Colour DARK{153, 68, 68};
constexpr Colour DROP_SHADOW{102, 34, 34};

// A glyph's coverage at the render size (platform/outline_font.h): a point
// is inked where the coverage is at least half.
bool inked(const platform::GlyphCoverage& glyph, double x, double y) {
  const int col = static_cast<int>(std::floor(x)), row = static_cast<int>(std::floor(y));
  if (col < 0 || row < 0 || col >= glyph.width || row >= glyph.rows) return false;
  return glyph.coverage[static_cast<std::size_t>(row) * glyph.width + col] >= 128;
}

// Which of the FACE x FACE pixels a glyph covers. The cap height of the
// letters (measured on "H") maps to the full FACE rows with the baseline at
// the bottom; a glyph reaching beyond that (the tail of "Q") is scaled down
// to fit, and one wider than FACE is narrowed to fit.
using Mask = std::array<std::array<bool, FACE>, FACE>;

Mask fit_to_face(const platform::GlyphCoverage& glyph, const platform::GlyphCoverage& reference) {
  const double top = std::max(glyph.top, reference.top);
  const double bottom = std::max(glyph.rows - glyph.top, reference.rows - reference.top);
  const double scale_y = FACE / (top + bottom);
  const double natural_width = glyph.width * scale_y;
  const double scale_x = natural_width > FACE ? FACE / static_cast<double>(glyph.width) : scale_y;
  const double offset_x = (FACE - glyph.width * scale_x) / 2.0;

  Mask mask{};
  for (int py = 0; py < FACE; ++py) {
    for (int px = 0; px < FACE; ++px) {
      int hits = 0;
      for (int sy = 0; sy < SUBSAMPLES; ++sy) {
        for (int sx = 0; sx < SUBSAMPLES; ++sx) {
          const double cx = px + (sx + 0.5) / SUBSAMPLES, cy = py + (sy + 0.5) / SUBSAMPLES;
          // Back to the render: height above the baseline, then the glyph's row.
          const double above_baseline = top - cy / scale_y;
          if (inked(glyph, (cx - offset_x) / scale_x, glyph.top - above_baseline)) ++hits;
        }
      }
      mask[py][px] = hits * 2 >= SUBSAMPLES * SUBSAMPLES;
    }
  }
  return mask;
}

// Shades the face as raised and bevelled, lit from the top left: the depth
// of a pixel is its distance from the background, and the rise of that depth
// toward the bottom right says whether the pixel faces the light.
void draw_glyph(const Mask& mask, Image& sheet, int cell_x, int cell_y) {
  auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < FACE && y < FACE && mask[y][x]; };
  std::array<std::array<int, FACE>, FACE> depth{};
  for (int y = 0; y < FACE; ++y) {
    for (int x = 0; x < FACE; ++x) {
      if (!mask[y][x]) continue;
      int d = 1;
      while (d < 3) {
        bool ring_inside = true;
        for (int dy = -d; dy <= d && ring_inside; ++dy)
          for (int dx = -d; dx <= d; ++dx)
            if (!inside(x + dx, y + dy)) {
              ring_inside = false;
              break;
            }
        if (!ring_inside) break;
        ++d;
      }
      depth[y][x] = d;
    }
  }
  auto depth_at = [&](int x, int y) { return inside(x, y) ? depth[y][x] : 0; };

  for (int y = 0; y < FACE + SHADOW; ++y) {
    for (int x = 0; x < FACE + SHADOW; ++x) {
      if (x < FACE && y < FACE && mask[y][x]) continue;
      if (inside(x - SHADOW, y - SHADOW)) sheet.set(cell_x + FACE_FIRST + x, cell_y + FACE_FIRST + y, DROP_SHADOW);
    }
  }
  for (int y = 0; y < FACE; ++y) {
    for (int x = 0; x < FACE; ++x) {
      if (!mask[y][x]) continue;
      const int d = depth[y][x];
      const int rise = depth_at(x + 1, y + 1) - depth_at(x - 1, y - 1);
      Colour c;
      if (rise > 0)
        c = d == 1 ? HIGHLIGHT : LIT;
      else if (rise < 0)
        c = d == 1 ? DARK : SHADED;
      else
        c = d == 1 ? FACE_SHADE : FACE_LIGHT;
      sheet.set(cell_x + FACE_FIRST + x, cell_y + FACE_FIRST + y, c);
    }
  }
}

}  // namespace

bool draw_font_sheet(const std::string& font_path, Image& sheet, std::string& error) {
  platform::OutlineFont* font = platform::open_outline_font(font_path, RENDER_PIXELS, error);
  if (font == nullptr) return false;
  const double embolden = EMBOLDEN * RENDER_PIXELS;
  platform::GlyphCoverage reference;
  bool done = platform::draw_glyph(font, 'H', embolden, reference);
  if (!done) error = "the font has no outline for 'H'";
  for (int i = 0; done && ALPHABET[i] != '\0'; ++i) {
    platform::GlyphCoverage glyph;
    if (!platform::draw_glyph(font, ALPHABET[i], embolden, glyph)) {
      error = std::string("the font has no outline for '") + ALPHABET[i] + "'";
      done = false;
      break;
    }
    draw_glyph(fit_to_face(glyph, reference), sheet, (i % COLUMNS) * CELL, (i / COLUMNS) * CELL);
  }
  platform::close_outline_font(font);
  return done;
}

}  // namespace bitmaps
