// The offline renderer: plays a song module through the game's own
// MusicPlayer on the virtual-clock sound device, at full speed, and returns
// exactly the bytes the player writes into the sound stream from its first
// tick on (8-bit unsigned stereo at 44100 Hz, so it begins with the silent
// blocks before the first row). Used by zorvanth-render, its tests and the
// benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SongModule;

namespace render {

inline constexpr int RENDER_RATE = 44100;
inline constexpr int RENDER_CHANNELS = 2;
// The longest render the tool makes: an hour of sound.
inline constexpr long MAX_TICKS = 50L * 60 * 60;

// Ticks (blocks of 20 ms) from the start until the song has looped `loops`
// times: gone back from its last position to an earlier or the same one,
// and played the last row to its end. A song that never loops gives
// MAX_TICKS. The module must be loaded.
long ticks_for_loops(SongModule& module, int loops);

// Plays the loaded module and returns its first `bytes` stream bytes.
std::vector<std::uint8_t> render_bytes(SongModule& module, std::size_t bytes);

// The whole file of an 8-bit unsigned stereo 44100 Hz WAV holding `pcm`.
std::vector<std::uint8_t> wav_file(const std::vector<std::uint8_t>& pcm);

}  // namespace render
