// Messages to the user: a message box with no owner, or, when the box cannot
// be shown (no fonts on the X server, no message system at all), one line on
// standard error, so that no failure goes unseen.
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/window.h"

// Called by the program entry, the window set-up and teardown, and the music's
// start. Shows the box and returns the answer. When the box cannot be shown it
// writes instead
//   zorvanth: CAPTION: TEXT (no message box: REASON)
// with the platform's reason, followed for a question by "; " and
// `unanswered` (what the program does without an answer), and returns
// MessageBoxAnswer::failed.
platform::MessageBoxAnswer show_message(const char* text, const char* caption, platform::MessageBoxButtons buttons,
                                        platform::MessageBoxIcon icon, const char* unanswered = nullptr);

// Writes "zorvanth: " and the parts, one after the other, as one line to
// standard error; a line break inside a part becomes a space.
void write_error_line(std::initializer_list<std::string_view> parts);
