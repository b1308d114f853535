// The song zorvanth-play plays, and its replacement by a new version of it:
// the module's bytes, the SongModule over them and the LivePlayer, owned
// together and replaced together.
//
// A new version starts at the first row of the position the old one had
// reached (its last row read), as a render of the new song reaches that row
// (live_player.h); when the new song does not reach that position before it
// loops, it starts at position 0. Either way the start skips the silent
// ticks before the first row, and the new version's elapsed time and
// loops count from its own start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "song_state.h"

class LivePlayer;
class SongModule;

class LiveSession {
 public:
  LiveSession();
  ~LiveSession();

  LiveSession(const LiveSession&) = delete;
  LiveSession& operator=(const LiveSession&) = delete;

  // Plays `module_bytes` from its first tick, as the game does. The codes of
  // MusicPlayer::start: 0 playing, 1 not a song module, 2 the sound output
  // cannot be opened, 3 the timer or the thread cannot be made.
  int start(std::vector<std::uint8_t> module_bytes);

  // Plays `module_bytes` in place of the current song, from the position
  // described above, which it stores in `from_position` (0 when the new
  // song does not reach the old position). A block that is not
  // a song module gives 1 and the current song plays on; any other failure
  // leaves nothing playing.
  int restart(std::vector<std::uint8_t> module_bytes, int& from_position);

  // Whether a song plays.
  bool playing() const;

  // The playing song's title, without its padding.
  std::string title() const;

  // How far the song has come. Called by the main loop while it plays.
  SongState state() const;

  // Stops and frees the song. Safe to call again.
  void stop();

 private:
  struct Song;
  // Plays from the first tick, or from the first row of `position`, which
  // becomes 0 when the song does not reach it.
  int play(std::vector<std::uint8_t> module_bytes, int& position, bool from_first_tick);

  std::unique_ptr<Song> song_;
};

// What a save of the watched song text led to.
struct SaveOutcome {
  enum Kind {
    unchanged,      // the text is the one read last time: nothing to do
    not_compiled,   // unreadable, or the compiler refused it: the old song plays on
    restarted,      // the new song plays, from `from_position`
    cannot_play,    // compiled, but the sound output failed: nothing plays
  };
  Kind kind = unchanged;
  // The compiler's own "FILE:LINE: reason", or why the file cannot be read,
  // or why the new song cannot play.
  std::string message;
  int from_position = 0;
};

// Called by the main loop when the watched song text at `path` has been
// saved: reads it and, unless it is `last_text` (which it then replaces),
// compiles it with the song compiler and restarts `session` with it.
SaveOutcome follow_save(LiveSession& session, const std::string& path, std::string& last_text);
