// The program's icon, drawn from the game's own shapes and colours: a
// top-row alien over the ship on its green ground line, in black space.
#pragma once

#include <array>

#include "tools/icons/raster.h"

namespace icons {

// The sizes of the icon theme's hicolor folders, and of the Windows icon.
inline constexpr std::array<int, 8> THEME_SIZES = {16, 22, 24, 32, 48, 64, 128, 256};
inline constexpr std::array<int, 7> WINDOWS_SIZES = {16, 24, 32, 48, 64, 128, 256};

// Below this size there is room only for the alien, which then fills the
// square; from it on the ship, its shot, the ground and stars join it.
inline constexpr int SCENE_MIN_SIZE = 32;

Picture draw_icon(int size);

}  // namespace icons
