/*
 * Holds zorvanth-play's usage text and turns its arguments into a PlayCommand and PlayOptions.
 * Parsing takes two passes: the first looks only for a help or version flag anywhere, the second
 * fills the options and rejects everything else, putting the first problem it finds into
 * `problem`.
 */
#include "play_options.h"

const char PLAY_USAGE[] =
    "Usage: zorvanth-play SONG.kx\n"
    "  or:  zorvanth-play --watch SONG.txt\n"
    "Plays a song module through the sound device with the game's own replayer,\n"
    "showing the song position, each channel's pattern, the row, the time into\n"
    "the song and the loops completed. Press q (or Ctrl+C) to quit.\n"
    "\n"
    "  --watch SONG.txt  compile the song text and play it; whenever the file is\n"
    "                    saved, compile it again and play the new version from the\n"
    "                    position the old one had reached. A mistake is shown as\n"
    "                    FILE:LINE: reason and the old version plays on.\n"
    "  --help            this text\n"
    "  --version         the version\n"
    "\n"
    "On a terminal the status is one line, redrawn in place; when standard output\n"
    "is not a terminal a line is written for each song position. Messages go to\n"
    "standard error.\n"
    "Exit codes: 0 quit, 1 bad input or no sound device, 2 wrong usage.\n";

PlayCommand parse_play_arguments(const std::vector<std::string>& arguments, PlayOptions& options,
                                 std::string& problem) {
  // A help or version flag wins over every other argument, even malformed ones: "--watch --help"
  // prints the help.
  for (const std::string& arg : arguments) {
    if (arg == "--help" || arg == "-h") return PlayCommand::help;
    if (arg == "--version") return PlayCommand::version;
  }
  // Options are reset only once help and version are ruled out.
  options = {};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg == "--watch") {
      if (i + 1 >= arguments.size()) {
        problem = "--watch needs a song text file";
        return PlayCommand::usage_error;
      }
      if (!options.watch_path.empty()) {
        problem = "--watch given twice";
        return PlayCommand::usage_error;
      }
      // The next argument is taken as the path even when it starts with '-'.
      options.watch_path = arguments[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      problem = "unknown option " + arg;
      return PlayCommand::usage_error;
    } else if (options.module_path.empty()) {
      options.module_path = arg;
    } else {
      problem = "more than one song given";
      return PlayCommand::usage_error;
    }
  }
  // Both checks come after the loop, so the order of the arguments does not matter.
  if (!options.module_path.empty() && !options.watch_path.empty()) {
    problem = "give either a song module or --watch SONG.txt, not both";
    return PlayCommand::usage_error;
  }
  if (options.module_path.empty() && options.watch_path.empty()) {
    problem = "no song given";
    return PlayCommand::usage_error;
  }
  return PlayCommand::play;
}
