// The program's one portable entry; a backend's main hands over to it.
#pragma once

// The exit code of a run that never opened its window: no display, or a
// failure while opening it (reported in a box or on standard error). A run
// that opened its window and was quit, and one whose user answered No to the
// windowed fallback question, end with 0.
inline constexpr int EXIT_WINDOW_NOT_OPENED = 1;

// Opens the display, asks the full-screen question, opens the window, raises
// the process priority, starts the music, runs the message loop, then stops
// the music and tears the window down. Returns the exit code.
int zorvanth_main();
