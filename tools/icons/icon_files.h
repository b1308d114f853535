// The icon's files: PNG pictures for the icon theme and one Windows icon
// (.ico) holding several sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/icons/raster.h"

namespace icons {

// An 8-bit RGBA PNG, without time stamps or other chunks that would make two
// runs differ.
std::vector<std::uint8_t> encode_png(const Picture& picture);

// A Windows icon with one image per picture, in the order given. Pictures of
// 256 pixels are stored as PNG (the only way that size is read); smaller ones
// as 32-bit BGRA bitmaps with their transparency mask, which every Windows
// version reads.
std::vector<std::uint8_t> encode_ico(const std::vector<Picture>& pictures);

// Writes bytes to path; false (with errno set) when that fails.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace icons
