// The game's MusicPlayer as zorvanth-play runs it: on its own thread and the
// real sound device, as in the game, and able to start further into a song.
// It also publishes how far it has come (ticks, position and row, loops) for
// the status line, which the main thread reads while the player runs.
//
// Starting at a position: the player plays the song silently from its start
// (each tick's sequencer step and mix, nothing written to the device) up to
// the tick that reads the first row of that position, and the device hears
// the song from there. So what is heard after such a start is byte for byte
// what zorvanth-render writes from that tick on.
#pragma once

#include <atomic>
#include <cstdint>

#include "player/music_player.h"

class SongModule;

// Ticks from the song's start up to (not including) the tick that reads the
// first row of `position`, or -1 when the song loops (goes back to an
// earlier or the same position) or runs an hour before it gets there: a
// position beyond the song, or one its jumps pass over. The module must be
// loaded.
long ticks_to_position(SongModule& module, int position);

struct PlayProgress {
  std::uint64_t ticks = 0;
  int position = 0;
  int row = -1;
  int loops = 0;
};

class LivePlayer : public MusicPlayer {
 public:
  // `module` must be loaded and outlive the player. Stereo, no window.
  explicit LivePlayer(SongModule* module);
  ~LivePlayer() override;

  // Opens the output, plays `lead_ticks` ticks silently, then starts the
  // player thread. MusicPlayer::start's codes: 0 playing, 1 the module did
  // not load, 2 the sound output cannot be opened, 3 no output object, timer
  // event or timer. With 0 lead ticks this is MusicPlayer::start.
  int start_after(long lead_ticks);

  // How far the player has come. Called on any thread, also while the
  // player thread runs.
  PlayProgress progress() const;

  // One step of the player thread (MusicPlayer::run_step), then its count.
  void run_step() override;

 private:
  // Counts a tick that has just run, given the row and position before it.
  void count_tick(std::int32_t row_before, std::int32_t position_before);

  bool loop_pending_ = false;  // player thread only (or before it starts)
  std::atomic<std::uint64_t> ticks_{0};
  std::atomic<int> position_{0};
  std::atomic<int> row_{-1};
  std::atomic<int> loops_{0};
};
