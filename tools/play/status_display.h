// Where zorvanth-play's status goes. On a terminal: one line, redrawn in
// place with a carriage return (and the rest of the line erased); a message
// clears it, stands on a line of its own, and the status is drawn again
// below it. Elsewhere (a file, a pipe): a line for each new song position,
// so a log reads as the song's course. Messages go to the error stream.
#pragma once

#include <cstdio>
#include <string>

#include "song_state.h"

class StatusDisplay {
 public:
  // `out` carries the status, `err` the messages; `terminal` says whether
  // `out` is a terminal.
  StatusDisplay(std::FILE* out, std::FILE* err, bool terminal);

  // Called by the main loop with the song's state, about 20 times a second.
  void update(const SongState& state);

  // A message on a line of its own.
  void message(const std::string& text);

  // Ends the status line, so the shell's prompt starts on a fresh one.
  void finish();

 private:
  void draw();

  std::FILE* out_;
  std::FILE* err_;
  bool terminal_;
  std::string shown_;        // terminal: the status line on screen, empty when none
  bool any_position_ = false;  // elsewhere: whether a position line was written
  int last_position_ = 0;
  int last_loops_ = 0;
};
