// The default handling of window messages that Windows' own default window
// procedure performs, written once for the backends whose system does not
// (SDL: X11 and Wayland deliver Alt+F4 as an ordinary key; the test backend).
// Each such backend's default_window_proc posts the follow-up to its queue.
#pragma once

#include <optional>

#include "platform/window.h"

namespace platform {

// The message the default handling of `message` sends to the window next:
// Alt+F4 (a sys_key_down of F4 with KEY_ALT_DOWN) asks to close, as a close
// system command; a close system command becomes the close message. Nothing
// for every other message.
std::optional<Message> default_follow_up(const Message& message);

}  // namespace platform
