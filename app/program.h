// The program's one portable entry; a backend's main hands over to it.
#pragma once

// Asks the full-screen question, opens the window, raises the process
// priority, starts the music, runs the message loop, then stops the music and
// tears the window down. Returns the exit code: always 0.
int zorvanth_main();
