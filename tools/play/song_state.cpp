/*
 * Turns a SongState into the player's status text. position_part pads the position to the width of
 * the song's last position and lists each channel's pattern. time_part turns ticks into minutes,
 * seconds and hundredths, plus the loop count. The two public functions join these parts with or
 * without the row.
 */
#include "song_state.h"

#include <cstdio>

namespace {

constexpr std::uint64_t TICK_MS = 20;

int digits(int value) {
  int count = 1;
  while (value >= 10) {
    value /= 10;
    ++count;
  }
  return count;
}

std::string format(const char* pattern, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

std::string position_part(const SongState& state) {
  // The width is that of the highest position, song_length - 1. For a 12-position song that is 11,
  // two digits, so position 3 prints as " 3/12" and the line keeps one length.
  const int width = digits(state.song_length > 0 ? state.song_length - 1 : 0);
  std::string part = format("position %*d/%d  patterns", width, state.position, state.song_length);
  for (std::uint16_t pattern : state.patterns) part += format(" %3u", static_cast<unsigned>(pattern));
  return part;
}

std::string time_part(const SongState& state) {
  // Example: 363 ticks give 7260 ms, which prints as 0:07.26 (7260 / 60000 = 0, 7260 / 1000 % 60 =
  // 7, 7260 / 10 % 100 = 26).
  const std::uint64_t ms = elapsed_ms(state.ticks);
  return format("time %llu:%02llu.%02llu  loops %d", static_cast<unsigned long long>(ms / 60000),
                static_cast<unsigned long long>(ms / 1000 % 60), static_cast<unsigned long long>(ms / 10 % 100),
                state.loops);
}

}  // namespace

std::uint64_t elapsed_ms(std::uint64_t ticks) { return ticks * TICK_MS; }

std::string status_line(const SongState& state) {
  const std::string row = state.row < 0 ? "--" : format("%02d", state.row);
  return position_part(state) + "  row " + row + "  " + time_part(state);
}

std::string position_line(const SongState& state) { return position_part(state) + "  " + time_part(state); }
