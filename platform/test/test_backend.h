// Control of the test backend: the platform layer as unit tests see it. Every
// call is recorded by name; any step can be made to fail; message-box answers
// and window messages are scripted. The GL context it creates is a real
// OSMesa context, so the program's GL code runs for real.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace platform::test {

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  MessageBoxButtons buttons;
  MessageBoxIcon icon;
};

// Forgets every call, failure, answer, message, and releases the GL context.
void reset();

// The calls made so far, in order, by step name ("create_window",
// "message_box", "make_current(release)", ...).
std::vector<std::string> calls();

// Every message box shown so far.
const std::vector<MessageBoxRecord>& message_boxes();

// Makes every later call of the named step fail (the names of calls()).
void fail(std::string_view step);

// Answers for yes/no message boxes, in order; without one, a yes/no box is
// answered yes. OK boxes are answered ok. The answer `failed` makes that one
// box fail as a box that cannot be shown (fail("message_box") fails them all).
void answer(MessageBoxAnswer answer);

// Appends a message to the queue that get_message returns. Once the queue is
// empty, get_message returns false (with the posted quit code, or 0).
void post(WindowMessage message, std::uintptr_t wparam = 0, std::intptr_t lparam = 0);

// The window procedure registered by register_window_class.
WindowProc registered_procedure();

// Whether a quit message has been posted, and its code.
bool quit_posted();

// The armed frame timer's period in milliseconds; 0 when none is armed.
unsigned timer_period();

// Number of buffer swaps so far.
int swap_count();

// The display mode currently in force: true while the full-screen mode is set.
bool display_mode_changed();
bool cursor_visible();

}  // namespace platform::test
