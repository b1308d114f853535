// The three drum sounds of the game's song, drawn by arithmetic alone so that
// every build makes the same bytes: a bass drum, a snare and a closed hi-hat,
// as 8-bit signed PCM at DRUM_RATE samples per second.
#pragma once

#include <cstdint>
#include <vector>

namespace drums {

// The rate the drums are drawn at. The replayer plays note C-5 (period 214)
// at exactly this rate, so the song triggers every drum with C-5.
inline constexpr int DRUM_RATE = 16384;

// Each returns an even number of bytes (the module counts samples in words),
// starting and ending at silence.
std::vector<std::int8_t> bass_drum();  // a sine falling from 160 Hz to 45 Hz, fast decay
std::vector<std::int8_t> snare();      // band-limited noise over a short 185 Hz tone
std::vector<std::int8_t> hi_hat();     // high-passed noise with a very fast decay

}  // namespace drums
