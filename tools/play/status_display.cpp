/*
 * Writes the status in one of two ways chosen at construction. On a terminal it is one line,
 * repainted only when its text changes. Elsewhere it is one line each time the position or the
 * loop count changes, once the first row is read. message erases a shown terminal line, writes to
 * the error stream and repaints it; finish moves the cursor past the line.
 */
#include "status_display.h"

namespace {
// Back to the line's start and erase it: ECMA-48, understood by every
// terminal emulator.
constexpr char CLEAR_LINE[] = "\r\x1b[K";
}  // namespace

StatusDisplay::StatusDisplay(std::FILE* out, std::FILE* err, bool terminal)
    : out_(out), err_(err), terminal_(terminal) {}

void StatusDisplay::update(const SongState& state) {
  if (terminal_) {
    const std::string line = status_line(state);
    if (line == shown_) return;
    shown_ = line;
    draw();
    return;
  }
  if (state.row < 0) return;
  // Comparing loops as well means that a song jumping back to the same position still logs a fresh
  // line.
  if (any_position_ && state.position == last_position_ && state.loops == last_loops_) return;
  any_position_ = true;
  last_position_ = state.position;
  last_loops_ = state.loops;
  std::fprintf(out_, "%s\n", position_line(state).c_str());
  std::fflush(out_);
}

void StatusDisplay::message(const std::string& text) {
  if (terminal_ && !shown_.empty()) {
    std::fputs(CLEAR_LINE, out_);
    std::fflush(out_);
  }
  std::fprintf(err_, "%s\n", text.c_str());
  std::fflush(err_);
  if (terminal_ && !shown_.empty()) draw();
}

void StatusDisplay::finish() {
  if (!terminal_ || shown_.empty()) return;
  std::fputs("\n", out_);
  std::fflush(out_);
  shown_.clear();
}

void StatusDisplay::draw() {
  std::fprintf(out_, "%s%s", CLEAR_LINE, shown_.c_str());
  std::fflush(out_);
}
