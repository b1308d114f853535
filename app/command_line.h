// The game's command line: nothing but --help and --version.
#pragma once

#include <cstdio>

// Called by a backend's main first of all, before anything opens a display.
// Returns true when the game is to run: no arguments at all. Otherwise it has
// answered --help or --version on `out` (exit_code 0) or named the unknown
// argument on `err` (exit_code 2), and the caller ends with exit_code.
bool game_wanted(int argc, const char* const* argv, int& exit_code, std::FILE* out = stdout,
                 std::FILE* err = stderr);
