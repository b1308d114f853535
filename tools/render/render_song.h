// The offline renderer: plays a song module through the game's own
// MusicPlayer and SoundOutput on the virtual-clock sound device, on the
// calling thread, and hands over exactly the bytes the player writes into
// the sound stream from its first tick on (8-bit unsigned stereo at 44100 Hz,
// so it begins with the silent blocks before the first row). It runs exactly
// the ticks those bytes need, so the same render always does the same work.
// Used by zorvanth-render, its tests, the fuzz targets and the benchmarks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "player/music_player.h"

class SongModule;

namespace render {

inline constexpr int RENDER_RATE = 44100;
inline constexpr int RENDER_CHANNELS = 2;
// One tick of stream: BLOCK_FRAMES stereo frames.
inline constexpr std::uint32_t BLOCK_BYTES = MIX_BUFFER_BYTES;
// The longest render the tool makes: an hour of sound.
inline constexpr long MAX_TICKS = 50L * 60 * 60;
inline constexpr std::size_t WAV_HEADER_BYTES = 44;

// Ticks (blocks of 20 ms) from the start until the song has looped `loops`
// times: gone back from its last position to an earlier or the same one,
// and played the last row to its end. A song that never loops gives
// MAX_TICKS. The module must be loaded.
long ticks_for_loops(SongModule& module, int loops);

// The player driven step by step on the calling thread, without its thread
// or timer: each next_block() runs one sequencer tick and the output's
// render_tick, as one step of the player thread does, and returns the block
// the output wrote into the virtual-clock device's stream. The device's
// write tap is the renderer's while it exists, so one renderer at a time.
class SongRenderer {
 public:
  // `module` must be loaded and outlive the renderer.
  explicit SongRenderer(SongModule& module);
  ~SongRenderer();

  SongRenderer(const SongRenderer&) = delete;
  SongRenderer& operator=(const SongRenderer&) = delete;

  // Opens the player's output on the device: 0 done, else the code of
  // MusicPlayer::start (1 the module did not load, 2 the output cannot be
  // opened, 3 no output object).
  int open();

  // The next BLOCK_BYTES bytes of the stream, or null when the step wrote
  // anything but exactly one block (the player stopped producing).
  const std::uint8_t* next_block();

 private:
  static void take(const std::uint8_t* bytes, std::uint32_t count, void* context);

  MusicPlayer player_;
  std::array<std::uint8_t, BLOCK_BYTES> block_{};
  std::uint32_t taken_ = 0;
  bool overflowed_ = false;
};

enum class RenderResult {
  done,
  cannot_start,       // the player's output did not open
  stopped_producing,  // a step wrote no block, or not a whole one
  sink_refused,       // the sink returned false (a write failed)
};

// Receives the stream's bytes in order, at most a block at a time; false
// ends the render.
using ByteSink = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;

// Plays the loaded module from its first tick and passes its first `bytes`
// stream bytes to `sink`, running the ticks they need and no more.
RenderResult render_stream(SongModule& module, std::uint64_t bytes, const ByteSink& sink);

// The first `bytes` stream bytes in memory; fewer when the render failed.
std::vector<std::uint8_t> render_bytes(SongModule& module, std::size_t bytes);

// The 44-byte header of an 8-bit unsigned stereo 44100 Hz WAV file whose
// sound data is `data_bytes` long.
std::array<std::uint8_t, WAV_HEADER_BYTES> wav_header(std::uint32_t data_bytes);

}  // namespace render
