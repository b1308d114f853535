// The music's start and stop, called by the program entry.
#pragma once

#include "platform/window.h"

// Called once by the entry after the window exists: loads the embedded song,
// creates the player, opens the sound output and starts the player thread.
// Reports "No KX module" or "Direct-X error"; the program goes on without music.
void start_music(platform::WindowHandle window);

// Called by the entry after the message loop, before the window teardown.
// Safe when nothing was started.
void stop_music();
