// SDL key symbols to the Windows virtual-key codes of the key table.
#pragma once

#include <SDL.h>

namespace platform::sdl {

// The virtual-key code of an SDL key symbol; 0 for keys the table has no code for.
int virtual_key(SDL_Keycode key);

}  // namespace platform::sdl
