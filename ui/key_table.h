// The key table: the keyboard as the program sees it. The window procedure
// (app/) writes it from key messages; the game (game/) reads it once per frame.
#pragma once

#include <cstdint>

// 1 while the key with that Windows virtual-key code (platform/virtual_keys.h)
// is held, 0 otherwise; all 0 at start.
extern std::uint8_t keys[256];

// Called by the window procedure when the window loses the keyboard focus:
// every key counts as released, whatever key-ups the system delivers or
// withholds, so no key stays "held" while the player is elsewhere.
void release_all_keys();
