// zorvanth-play's command line.
#pragma once

#include <string>
#include <vector>

struct PlayOptions {
  std::string module_path;  // SONG.kx, played as it is
  std::string watch_path;   // SONG.txt (--watch), compiled, and again at each save
};

enum class PlayCommand { play, help, version, usage_error };

// Reads the arguments after the program name. usage_error comes with the
// problem in `problem`; --help and --version win wherever they stand.
PlayCommand parse_play_arguments(const std::vector<std::string>& arguments, PlayOptions& options,
                                 std::string& problem);

extern const char PLAY_USAGE[];
