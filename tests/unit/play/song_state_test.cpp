// The status line at chosen song states, and where it goes: redrawn in place
// on a terminal, a line per position elsewhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "song_state.h"
#include "status_display.h"

namespace {

SongState state(int position, int song_length, int row, std::uint64_t ticks, int loops) {
  SongState s;
  s.position = position;
  s.song_length = song_length;
  s.row = row;
  s.ticks = ticks;
  s.loops = loops;
  for (int ch = 0; ch < CHANNEL_COUNT; ++ch) s.patterns[ch] = static_cast<std::uint16_t>(position * 4 + ch + 1);
  return s;
}

TEST(StatusLine, ShowsPositionPatternsRowTimeAndLoops) {
  struct Case {
    SongState state;
    const char* line;
  };
  const Case cases[] = {
      // Before the first row: the silent lead-in ticks, no row yet.
      {state(0, 84, -1, 10, 0), "position  0/84  patterns   1   2   3   4  row --  time 0:00.20  loops 0"},
      {state(0, 84, 0, 22, 0), "position  0/84  patterns   1   2   3   4  row 00  time 0:00.44  loops 0"},
      // Minutes roll over at 60 s; hundredths come in steps of a tick.
      {state(12, 84, 15, 3001, 2), "position 12/84  patterns  49  50  51  52  row 15  time 1:00.02  loops 2"},
      // The position's width follows the song's length, so the line keeps
      // its length as the song plays.
      {state(3, 5, 7, 180000, 0), "position 3/5  patterns  13  14  15  16  row 07  time 60:00.00  loops 0"},
      {state(7, 120, 1, 50, 11), "position   7/120  patterns  29  30  31  32  row 01  time 0:01.00  loops 11"},
  };
  for (const Case& c : cases) EXPECT_EQ(status_line(c.state), c.line);
  EXPECT_EQ(position_line(state(12, 84, 15, 3001, 2)),
            "position 12/84  patterns  49  50  51  52  time 1:00.02  loops 2");
}

// A stream in memory for each of the display's two outputs.
struct Streams {
  Streams() {
    out = open_memstream(&out_text, &out_size);
    err = open_memstream(&err_text, &err_size);
  }
  ~Streams() {
    std::fclose(out);
    std::fclose(err);
    std::free(out_text);
    std::free(err_text);
  }
  std::string out_now() {
    std::fflush(out);
    return std::string(out_text, out_size);
  }
  std::string err_now() {
    std::fflush(err);
    return std::string(err_text, err_size);
  }
  std::FILE* out;
  std::FILE* err;
  char* out_text = nullptr;
  char* err_text = nullptr;
  std::size_t out_size = 0;
  std::size_t err_size = 0;
};

TEST(StatusDisplay, OnATerminalRedrawsOneLineInPlaceAndKeepsMessagesAboveIt) {
  Streams streams;
  StatusDisplay display(streams.out, streams.err, true);
  const SongState first = state(0, 4, 0, 22, 0);
  const SongState second = state(0, 4, 1, 28, 0);
  display.update(first);
  display.update(first);  // unchanged: nothing drawn
  display.update(second);
  display.message("song.txt:3: a mistake");
  display.finish();
  const std::string a = "\r\x1b[K" + status_line(first);
  const std::string b = "\r\x1b[K" + status_line(second);
  // The message clears the line, goes to the error stream, and the status
  // is drawn again; at the end the line is closed with a newline.
  EXPECT_EQ(streams.out_now(), a + b + "\r\x1b[K" + b + "\n");
  EXPECT_EQ(streams.err_now(), "song.txt:3: a mistake\n");
}

TEST(StatusDisplay, ElsewhereWritesALinePerPositionAndNothingBeforeTheFirstRow) {
  Streams streams;
  StatusDisplay display(streams.out, streams.err, false);
  display.update(state(0, 2, -1, 5, 0));
  display.update(state(0, 2, 0, 22, 0));
  display.update(state(0, 2, 5, 52, 0));
  display.update(state(1, 2, 0, 118, 0));
  display.update(state(1, 2, 9, 172, 0));
  // The song goes back to position 1 by a jump: a new pass, a new line.
  display.update(state(1, 2, 0, 214, 1));
  display.message("restarted");
  display.finish();
  EXPECT_EQ(streams.out_now(), position_line(state(0, 2, 0, 22, 0)) + "\n" + position_line(state(1, 2, 0, 118, 0)) +
                                   "\n" + position_line(state(1, 2, 0, 214, 1)) + "\n");
  EXPECT_EQ(streams.err_now(), "restarted\n");
}

}  // namespace
