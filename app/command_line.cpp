/*
 * Decides from the argument vector whether the game runs. No arguments means play. Exactly one
 * "--help" or "--version" prints its text and stops. Anything else is reported on err and gives
 * exit code 2.
 */
#include "app/command_line.h"

#include <cstring>

#include "version.h"

namespace {

// The text of --help, also the source of the manual page zorvanth(6).
constexpr const char* HELP =
    "Usage: zorvanth [--help | --version]\n"
    "Play ZORVANTH, a small arcade shooter: a formation of 60 aliens creeps\n"
    "sideways, drops a step at each edge, spins and drops bombs; shoot them all\n"
    "before they reach your ship's line.\n"
    "\n"
    "At start the game asks whether to run full screen (800 x 600 at 32 bits) or\n"
    "in a window, then shows the title screen and plays its music.\n"
    "\n"
    "Keys:\n"
    "  F1           start a game\n"
    "  Left, Right  steer the ship\n"
    "  Space        fire (one shot at a time)\n"
    "  Esc          end the running game\n"
    "  F12          quit\n"
    "\n"
    "Options:\n"
    "  --help       show this text and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "The game takes no other options, reads no files and keeps no saved state.\n";

}  // namespace

bool game_wanted(int argc, const char* const* argv, int& exit_code, std::FILE* out, std::FILE* err) {
  // Set first, so the path that runs the game and the --help path both leave a success code
  // without touching it again.
  exit_code = 0;
  if (argc <= 1) return true;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(HELP, out);
    return false;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    // The version path takes its exit code from print_version instead of forcing 0.
    exit_code = print_version("zorvanth", out);
    return false;
  }
  // For example, "zorvanth --fast" names --fast, while "zorvanth a b" only says there are too
  // many. Both then print the usage line and return 2.
  if (argc == 2)
    std::fprintf(err, "zorvanth: unknown argument %s\n", argv[1]);
  else
    std::fputs("zorvanth: too many arguments\n", err);
  std::fputs("Usage: zorvanth [--help | --version]\n", err);
  exit_code = 2;
  return false;
}
