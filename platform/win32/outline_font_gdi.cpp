// platform/outline_font.h through GDI: the font file is added for this
// process alone (AddFontResourceEx with FR_PRIVATE) and selected by the
// family, weight and slant written in it; GetGlyphOutline draws each
// character unhinted as 65-level coverage. GDI has no emboldening of its own,
// so the inked pixels are widened by half the embolden amount on every side
// (a round-cornered version of moving each outline point out along its
// bisector). GetFontData checks that the font GDI selected is that very file.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/outline_font.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Big-endian reads that say false past the end, whatever the file holds.
bool read16(const Bytes& bytes, std::size_t at, std::uint16_t& value) {
  if (at > bytes.size() || bytes.size() - at < 2) return false;
  value = static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
  return true;
}

bool read32(const Bytes& bytes, std::size_t at, std::uint32_t& value) {
  std::uint16_t high = 0, low = 0;
  if (!read16(bytes, at, high) || !read16(bytes, at + 2, low)) return false;
  value = static_cast<std::uint32_t>(high) << 16 | low;
  return true;
}

// The table with the four-letter tag: its offset and length in the file.
bool find_table(const Bytes& font, const char* tag, std::size_t& offset, std::size_t& length) {
  std::uint16_t tables = 0;
  if (!read16(font, 4, tables)) return false;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t record = 12 + 16 * i;
    std::uint32_t at = 0, size = 0;
    if (record + 16 > font.size() || !read32(font, record + 8, at) || !read32(font, record + 12, size)) return false;
    if (std::equal(tag, tag + 4, font.begin() + static_cast<std::ptrdiff_t>(record))) {
      if (at > font.size() || font.size() - at < size) return false;
      offset = at;
      length = size;
      return true;
    }
  }
  return false;
}

// The font's family name as Windows knows it: name 1 of the Windows platform
// (3) in Unicode (encoding 1), US English preferred.
bool family_name(const Bytes& font, std::wstring& family) {
  std::size_t table = 0, length = 0;
  std::uint16_t count = 0, strings = 0;
  if (!find_table(font, "name", table, length) || !read16(font, table + 2, count) ||
      !read16(font, table + 4, strings))
    return false;
  bool found = false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t record = table + 6 + 12 * i;
    std::uint16_t platform_id = 0, encoding = 0, language = 0, name_id = 0, size = 0, at = 0;
    if (!read16(font, record, platform_id) || !read16(font, record + 2, encoding) ||
        !read16(font, record + 4, language) || !read16(font, record + 6, name_id) ||
        !read16(font, record + 8, size) || !read16(font, record + 10, at))
      return false;
    if (platform_id != 3 || encoding != 1 || name_id != 1 || (found && language != 0x409)) continue;
    const std::size_t start = table + strings + at;
    if (start + size > table + length) return false;
    family.clear();
    for (std::size_t c = 0; c + 1 < size; c += 2) {
      std::uint16_t unit = 0;
      read16(font, start + c, unit);
      family.push_back(static_cast<wchar_t>(unit));
    }
    found = true;
  }
  return found && !family.empty() && family.size() < LF_FACESIZE;
}

// Weight class and italic flag from the OS/2 table; regular when it has none.
void style(const Bytes& font, LONG& weight, BYTE& italic) {
  std::size_t table = 0, length = 0;
  std::uint16_t weight_class = FW_NORMAL, selection = 0;
  if (find_table(font, "OS/2", table, length) && length >= 64) {
    read16(font, table + 4, weight_class);
    read16(font, table + 62, selection);
  }
  weight = weight_class;
  italic = (selection & 1) != 0 ? TRUE : FALSE;
}

// Pixels within `radius` of an inked one become inked: the widening that
// stands in for emboldening the outline.
Bytes widen(const Bytes& mask, int width, int rows, int grow, double radius) {
  const int out_width = width + 2 * grow, out_rows = rows + 2 * grow;
  std::vector<std::pair<int, int>> disc;
  for (int dy = -grow; dy <= grow; ++dy)
    for (int dx = -grow; dx <= grow; ++dx)
      if (dx * dx + dy * dy <= radius * radius) disc.emplace_back(dx, dy);
  Bytes out(static_cast<std::size_t>(out_width) * out_rows, 0);
  for (int y = 0; y < out_rows; ++y) {
    for (int x = 0; x < out_width; ++x) {
      for (const auto& [dx, dy] : disc) {
        const int sx = x - grow + dx, sy = y - grow + dy;
        if (sx >= 0 && sy >= 0 && sx < width && sy < rows && mask[static_cast<std::size_t>(sy) * width + sx] != 0) {
          out[static_cast<std::size_t>(y) * out_width + x] = 255;
          break;
        }
      }
    }
  }
  return out;
}

}  // namespace

struct OutlineFont {
  std::string path;
  HDC dc = nullptr;
  HFONT font = nullptr;
  HGDIOBJ previous = nullptr;
  bool added = false;
};

OutlineFont* open_outline_font(const std::string& path, int pixels_per_em, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::wstring family;
  if (!file.is_open() || bytes.empty()) {
    error = "cannot open the font " + path;
    return nullptr;
  }
  if (!family_name(bytes, family)) {
    error = "the font " + path + " names no family for Windows";
    return nullptr;
  }
  auto* font = new OutlineFont;
  font->path = path;
  font->added = AddFontResourceExA(path.c_str(), FR_PRIVATE, nullptr) > 0;
  if (!font->added) {
    error = "Windows cannot load the font " + path;
    close_outline_font(font);
    return nullptr;
  }
  LOGFONTW request{};
  request.lfHeight = -pixels_per_em;  // negative: the em, not the cell, is that high
  style(bytes, request.lfWeight, request.lfItalic);
  request.lfCharSet = DEFAULT_CHARSET;
  request.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  request.lfQuality = ANTIALIASED_QUALITY;
  family.copy(request.lfFaceName, family.size());
  font->dc = CreateCompatibleDC(nullptr);
  font->font = CreateFontIndirectW(&request);
  if (font->dc == nullptr || font->font == nullptr) {
    error = "Windows cannot make a font of " + path;
    close_outline_font(font);
    return nullptr;
  }
  font->previous = SelectObject(font->dc, font->font);
  // GDI falls back to another font without a word: make sure it took ours.
  const DWORD size = GetFontData(font->dc, 0, 0, nullptr, 0);
  Bytes selected(size == GDI_ERROR ? 0 : size);
  if (selected.empty() || GetFontData(font->dc, 0, 0, selected.data(), size) != size || selected != bytes) {
    error = "Windows draws another font in place of " + path;
    close_outline_font(font);
    return nullptr;
  }
  return font;
}

bool draw_glyph(OutlineFont* font, char character, double embolden, GlyphCoverage& out) {
  const UINT code = static_cast<unsigned char>(character);
  constexpr UINT FORMAT = GGO_GRAY8_BITMAP | GGO_UNHINTED;
  const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  GLYPHMETRICS metrics{};
  const DWORD size = GetGlyphOutlineA(font->dc, code, FORMAT, &metrics, 0, nullptr, &identity);
  if (size == GDI_ERROR || size == 0) return false;
  Bytes levels(size);
  if (GetGlyphOutlineA(font->dc, code, FORMAT, &metrics, size, levels.data(), &identity) == GDI_ERROR) return false;

  // Rows of 65 levels (0 to 64), each padded to four bytes; inked from half.
  const int width = static_cast<int>(metrics.gmBlackBoxX), rows = static_cast<int>(metrics.gmBlackBoxY);
  const std::size_t pitch = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
  if (pitch * rows > levels.size()) return false;
  Bytes mask(static_cast<std::size_t>(width) * rows, 0);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width; ++x) mask[static_cast<std::size_t>(y) * width + x] = levels[y * pitch + x] * 255 / 64 >= 128;

  const double radius = embolden / 2;
  const int grow = static_cast<int>(std::ceil(radius));
  out.width = width + 2 * grow;
  out.rows = rows + 2 * grow;
  out.left = metrics.gmptGlyphOrigin.x - grow;
  out.top = metrics.gmptGlyphOrigin.y + grow;
  out.coverage = widen(mask, width, rows, grow, radius);
  return true;
}

void close_outline_font(OutlineFont* font) {
  if (font == nullptr) return;
  if (font->dc != nullptr && font->previous != nullptr) SelectObject(font->dc, font->previous);
  if (font->font != nullptr) DeleteObject(font->font);
  if (font->dc != nullptr) DeleteDC(font->dc);
  if (font->added) RemoveFontResourceExA(font->path.c_str(), FR_PRIVATE, nullptr);
  delete font;
}

}  // namespace platform
