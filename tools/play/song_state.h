// What zorvanth-play shows of a song while it plays, and how it shows it:
// one status line redrawn in place on a terminal, or one line per song
// position when standard output is a file or a pipe.
#pragma once

#include <cstdint>
#include <string>

#include "player/music_player.h"

struct SongState {
  int position = 0;       // position of the last row read
  int song_length = 0;    // positions in the song
  std::uint16_t patterns[CHANNEL_COUNT] = {};  // each channel's pattern at `position`
  int row = -1;           // the last row read, -1 before the first row
  std::uint64_t ticks = 0;  // ticks played since the song's start (20 ms each)
  int loops = 0;          // passes completed: times the song went back and played on
};

// Milliseconds of song time in `ticks` ticks.
std::uint64_t elapsed_ms(std::uint64_t ticks);

// "position  3/12  patterns   5   6   7   8  row 07  time 0:07.26  loops 0":
// positions count from 0, the width of the position follows the song's
// length, so that the line keeps its length while the song plays.
std::string status_line(const SongState& state);

// The same without the row, for one line per position.
std::string position_line(const SongState& state);
