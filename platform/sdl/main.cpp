// The game's main on SDL: hands over to the portable entry.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "app/command_line.h"
#include "app/program.h"

int main(int argc, char** argv) {
  if (int code = 0; !game_wanted(argc, argv, code)) return code;
  SDL_SetMainReady();
  const int code = zorvanth_main();
  SDL_Quit();
  return code;
}
