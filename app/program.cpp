/*
 * Runs the program from opening the display to teardown and chooses its exit code.
 */
#include "app/program.h"

#include "app/main_window.h"
#include "player/music.h"
#include "ui/user_message.h"

int zorvanth_main() {
  if (!platform::open_display()) {
    write_error_line({"no display to open the window on: ", platform::last_error()});
    return EXIT_WINDOW_NOT_OPENED;
  }

  // Only a Yes changes the player's display mode: a question that could not
  // be asked runs in a window.
  const auto answer = show_message("Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                                   platform::MessageBoxButtons::yes_no, platform::MessageBoxIcon::question,
                                   "running in a window");
  // is_fullscreen starts true, so any answer other than Yes, including a box that could not be
  // shown, selects a window.
  if (answer != platform::MessageBoxAnswer::yes) is_fullscreen = false;

  if (!open_main_window(WINDOW_TITLE, 800, 600, 32, is_fullscreen))
    return windowed_declined ? 0 : EXIT_WINDOW_NOT_OPENED;

  platform::raise_process_priority();
  start_music(window_handle);

  platform::Message message;
  int exit_code = 0;
  while (platform::get_message(message, exit_code)) platform::dispatch_message(message);

  // Music stops before the window it was started with is torn down.
  stop_music();
  close_main_window();
  return exit_code;
}
