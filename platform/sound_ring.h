// The arithmetic of a sound ring: a looping buffer of `size` bytes that a
// writer fills ahead of the position the device plays. SoundOutput::write_block
// decides from it when a block fits, and every sound device (SDL, the virtual
// clock, DirectSound) splits its locked ranges with it, so the rule lives
// here once.
//
// The writer never fills the ring completely: one byte always stays free. So
// equal positions always mean an empty ring, never a full one, and a block is
// written only where every byte has been played already.
#pragma once

#include <cstdint>

namespace platform {

// A locked range of a stream: one region, or two when the range wraps round
// the end of the ring (second_bytes 0 otherwise).
struct SoundRegions {
  std::uint8_t* first = nullptr;
  std::uint32_t first_bytes = 0;
  std::uint8_t* second = nullptr;
  std::uint32_t second_bytes = 0;
};

// Bytes written and not yet played: from the play position up to the write
// position, round the ring's end. Equal positions: none.
std::uint32_t ring_unplayed(std::uint32_t play, std::uint32_t write, std::uint32_t size);

// Bytes the writer may add at `write` without touching a byte that has not
// been played: the ring less its unplayed bytes, less the one byte that
// always stays free (size - 1 for an empty ring).
std::uint32_t ring_free(std::uint32_t play, std::uint32_t write, std::uint32_t size);

// The regions of `bytes` bytes from `offset` in a ring of `size` bytes: up to
// the ring's end, and the rest from its start. False (regions untouched) for
// a range that is empty, longer than the ring or starts outside it. Called by
// every device's lock.
bool ring_regions(std::uint8_t* ring, std::uint32_t size, std::uint32_t offset, std::uint32_t bytes,
                  SoundRegions& regions);

// The offset just past the last byte of `regions`, a range of `ring`: where
// the writer goes on. A device that plays only written bytes (SDL) takes it
// from the unlocked regions.
std::uint32_t ring_end(const std::uint8_t* ring, std::uint32_t size, const SoundRegions& regions);

}  // namespace platform
