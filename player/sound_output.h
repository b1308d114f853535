// The sound output: four software voices mixed once per tick into one 8-bit
// 44100 Hz PCM block (BLOCK_FRAMES frames) and copied into a looping stream of
// STREAM_BYTES bytes on the sound device, just behind the device's play
// position. Volume, pitch and side are all done in the mix. Owned by
// MusicPlayer: opened and panned on the user-interface thread before the
// player thread starts, driven by the player thread, closed after it ended.
#pragma once

#include <cstdint>

#include "platform/sound_device.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "player/voice.h"

class SongModule;

inline constexpr int OUTPUT_RATE = 44100;
inline constexpr int BLOCK_FRAMES = 882;              // 20 ms at OUTPUT_RATE
inline constexpr std::uint32_t STREAM_BYTES = 32768;  // the looping ring on the device
inline constexpr std::uint32_t MIX_BUFFER_BYTES = BLOCK_FRAMES * 2;

class SoundOutput {
 public:
  // Stores its arguments; allocates nothing.
  SoundOutput(platform::WindowHandle window, SongModule* module);
  virtual ~SoundOutput();

  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Called by MusicPlayer::start: creates the voices, the mix buffer, the
  // device, its primary buffer and the stream, and starts the stream playing
  // silence. False when any of them fails (the player reports "Direct-X
  // error"); true without a stream when only the primary buffer is missing.
  bool open(std::int16_t voice_count, bool stereo);

  // Called by MusicPlayer::stop: stops and releases whatever open created.
  // Safe to call again.
  void close();

  // Per-voice operations, called by the sequencer and the synthesis on the
  // player thread (set_pan by start). Each returns false and changes nothing
  // for a voice index outside 0 .. voice_count - 1.
  bool play_note(std::int16_t voice, std::uint8_t instrument, std::int32_t rate, std::int32_t volume);
  bool stop_voice(std::int16_t voice);
  bool set_pan(std::int16_t voice, std::int32_t pan);
  bool set_rate(std::int16_t voice, std::int32_t rate);
  bool set_volume(std::int16_t voice, std::int32_t volume);
  bool set_overlay(std::int16_t voice, const std::uint8_t* data, std::uint16_t start, std::uint16_t length);

  // Called by MusicPlayer::run_step once per tick, and by the offline
  // renderer for each of its steps: mixes one block and writes it into the
  // stream, waiting for room first.
  bool render_tick();

  // Called by render_tick, and by the replayer benchmark: mixes the next
  // block of BLOCK_FRAMES frames into mix_buffer and returns its size in
  // bytes (two a frame in stereo, one in mono); 0 while the output is not
  // open. Each side's value is (its previous value + this frame's voice
  // values) / voice_count, restarted from 0 at every block.
  std::uint32_t mix_block();

  // Called by render_tick: waits, in 10 ms steps, until the ring has room for
  // `count` bytes at write_offset, then copies them in. Room means that every
  // byte the block covers has been played and the ring does not become full
  // (platform/sound_ring.h). Drops the block when there is no stream, the
  // block would not fit even into the empty ring, the stop event is set
  // meanwhile or the lock fails; write_offset moves on after a lock, whether
  // it succeeded or not.
  void write_block(const std::uint8_t* bytes, std::uint32_t count);

  // The player's stop request, watched by write_block's wait for room so a
  // stop never waits for the device. Null: plain sleeps.
  platform::EventHandle stop_event = nullptr;

  SongModule* module;
  platform::WindowHandle window;
  std::int16_t voice_count = 0;
  std::uint8_t stereo = 0;
  Voice* voices = nullptr;
  std::uint8_t* mix_buffer = nullptr;
  platform::PcmFormat format;
  platform::SoundBuffer primary = nullptr;
  platform::SoundBuffer stream = nullptr;
  platform::SoundDevice device = nullptr;
  std::uint32_t write_offset = 0;

 private:
  Voice* voice_at(std::int16_t voice);

  // mix_block's working space: the sum of each side's voice values per
  // frame (left or mono, then right). Part of the object, so mixing
  // allocates nothing.
  std::int32_t side_sums_[2][BLOCK_FRAMES] = {};
};
