#include "app/program.h"

#include "app/main_window.h"
#include "player/music.h"

int zorvanth_main() {
  const auto answer = platform::message_box("Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                                            platform::MessageBoxButtons::yes_no, platform::MessageBoxIcon::question);
  if (answer == platform::MessageBoxAnswer::no) is_fullscreen = false;

  if (!open_main_window(WINDOW_TITLE, 800, 600, 32, is_fullscreen)) return 0;

  platform::raise_process_priority();
  start_music(window_handle);

  platform::Message message;
  int exit_code = 0;
  while (platform::get_message(message, exit_code)) platform::dispatch_message(message);

  stop_music();
  close_main_window();
  return exit_code;
}
