#include "app/window_proc.h"

#include "app/game_scene.h"
#include "app/main_window.h"
#include "platform/virtual_keys.h"
#include "ui/key_table.h"

namespace {

int low_word(std::intptr_t value) { return static_cast<int>(value & 0xFFFF); }
int high_word(std::uintptr_t value) { return static_cast<int>((value >> 16) & 0xFFFF); }

}  // namespace

std::intptr_t main_window_proc(platform::WindowHandle window, platform::WindowMessage message,
                               std::uintptr_t wparam, std::intptr_t lparam) {
  using platform::WindowMessage;
  switch (message) {
    case WindowMessage::create:
      platform::set_timer(window, FRAME_TIMER_ID, FIRST_FRAME_MS);
      return 0;
    case WindowMessage::size:
      set_projection(low_word(lparam), high_word(static_cast<std::uintptr_t>(lparam)));
      return 0;
    case WindowMessage::activate:
      // Only minimizing stops the frames; a window that merely lost the focus
      // goes on drawing and playing.
      is_active = high_word(wparam) == 0;
      return 0;
    case WindowMessage::key_down:
      keys[wparam & 0xFF] = 1;
      if (keys[vk::F12]) platform::post_quit_message(0);
      return 0;
    case WindowMessage::key_up:
      keys[wparam & 0xFF] = 0;
      return 0;
    case WindowMessage::set_focus:
      reclaim_fullscreen_mode();
      return 0;
    case WindowMessage::kill_focus:
      // Key-ups that arrive elsewhere, or never, would leave keys "held".
      release_all_keys();
      lend_desktop_mode(window);
      return 0;
    case WindowMessage::close:
      // The loop ends; the teardown destroys the window.
      platform::post_quit_message(0);
      return 0;
    case WindowMessage::sys_command: {
      const auto command = static_cast<platform::SystemCommand>(wparam);
      if (command == platform::SystemCommand::screen_save || command == platform::SystemCommand::monitor_power) return 0;
      break;
    }
    case WindowMessage::timer:
      // Re-armed first, so the next frame is due 15 ms after this one began.
      platform::kill_timer(window, FRAME_TIMER_ID);
      platform::set_timer(window, FRAME_TIMER_ID, FRAME_MS);
      if (is_active) {
        render_frame(GAME_SCENE);
        platform::swap_buffers(device_context);
      }
      return 0;
    case WindowMessage::sys_key_up:
      // A key pressed alone and released with Alt held (Alt+Tab away from a
      // cursor key) ends as a system key-up: its release still counts. The
      // key-down of a system key is never recorded, so this clears only keys
      // that a key_down set.
      keys[wparam & 0xFF] = 0;
      break;
    case WindowMessage::sys_key_down:
      break;
  }
  return platform::default_window_proc(window, message, wparam, lparam);
}
