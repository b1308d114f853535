// The game's main on SDL: hands over to the portable entry.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "app/program.h"

int main() {
  SDL_SetMainReady();
  const int code = zorvanth_main();
  SDL_Quit();
  return code;
}
