// What the SDL sound device has played, for the test that compares the
// played stream with the offline render (tests/unit/platform).
#pragma once

#include <cstdint>

#include "platform/sound_device.h"

namespace platform::sdl_sound {

// Bytes the stream's audio callback has handed to the device: bytes of the
// ring, and bytes of silence it played because the ring held no byte that
// had not been played (before the first block arrives, or when the writer
// falls behind). Stop the stream first for figures that stay put.
struct PlayedBytes {
  std::uint64_t from_ring = 0;
  std::uint64_t silence = 0;
};
PlayedBytes played_bytes(SoundBuffer stream);

}  // namespace platform::sdl_sound
