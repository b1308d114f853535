/*
 * Reports to the user through a platform message box and, when the box fails, through one line on
 * standard error built from the caption, text and platform reason.
 */
#include "ui/user_message.h"

#include <cstdio>
#include <string>

void write_error_line(std::initializer_list<std::string_view> parts) {
  std::string line = "zorvanth: ";
  for (std::string_view part : parts)
    for (char c : part) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  // One write, so that the line is not interleaved with another thread's.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

platform::MessageBoxAnswer show_message(const char* text, const char* caption, platform::MessageBoxButtons buttons,
                                        platform::MessageBoxIcon icon, const char* unanswered) {
  const auto answer = platform::message_box(text, caption, buttons, icon);
  if (answer != platform::MessageBoxAnswer::failed) return answer;
  const char* reason = platform::last_error();
  // A null or empty reason drops the ": " separator as well, leaving just "(no message box)".
  const bool has_reason = reason != nullptr && *reason != '\0';
  // The unanswered note is added only for yes/no boxes that pass one.
  const bool question = buttons == platform::MessageBoxButtons::yes_no && unanswered != nullptr;
  write_error_line({caption, ": ", text, " (no message box", has_reason ? ": " : "", has_reason ? reason : "", ")",
                    question ? "; " : "", question ? unanswered : ""});
  return answer;
}
