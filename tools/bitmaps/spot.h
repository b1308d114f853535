// The spot sprite: a disc 64 pixels across in concentric grey rings on black.
#pragma once

#include "tools/bitmaps/image.h"

namespace bitmaps {

inline constexpr int SPOT_SIZE = 64;

// White within radius 8 of the centre, then rings 4 pixels wide of grey 240,
// 224, 208, 192, 176 and 160 out to radius 32; black outside the disc.
Image draw_spot();

}  // namespace bitmaps
