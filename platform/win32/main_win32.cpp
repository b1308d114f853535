// The game's entry on Windows: hands over to the portable entry.
#include <windows.h>

#include "app/program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return zorvanth_main(); }
