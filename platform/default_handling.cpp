/*
 * Maps one message to its follow-up, so Alt+F4 closes in two posted steps: first a close system
 * command, then the close message.
 */
#include "platform/default_handling.h"

#include "platform/virtual_keys.h"

namespace platform {

std::optional<Message> default_follow_up(const Message& message) {
  if (message.message == WindowMessage::sys_key_down && message.wparam == static_cast<std::uintptr_t>(vk::F4) &&
      (message.lparam & KEY_ALT_DOWN) != 0)
    return Message{message.window, WindowMessage::sys_command, static_cast<std::uintptr_t>(SystemCommand::close), 0};
  if (message.message == WindowMessage::sys_command && static_cast<SystemCommand>(message.wparam) == SystemCommand::close)
    return Message{message.window, WindowMessage::close, 0, 0};
  return std::nullopt;
}

}  // namespace platform
