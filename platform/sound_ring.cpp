// The sound ring's arithmetic (sound_ring.h).
#include "platform/sound_ring.h"

namespace platform {

// Size is added before play is subtracted so the unsigned difference cannot go below zero; size 8,
// play 6, write 2 gives (2 + 8 - 6) % 8 = 4.
std::uint32_t ring_unplayed(std::uint32_t play, std::uint32_t write, std::uint32_t size) {
  if (size == 0) return 0;
  return (write % size + size - play % size) % size;
}

std::uint32_t ring_free(std::uint32_t play, std::uint32_t write, std::uint32_t size) {
  if (size == 0) return 0;
  return size - 1 - ring_unplayed(play, write, size);
}

bool ring_regions(std::uint8_t* ring, std::uint32_t size, std::uint32_t offset, std::uint32_t bytes,
                  SoundRegions& regions) {
  if (offset >= size || bytes == 0 || bytes > size) return false;
  regions.first = ring + offset;
  // Offset 6, 4 bytes, size 8: the first region is 2 bytes at offset 6, the second is 2 bytes at
  // the ring's start.
  regions.first_bytes = bytes < size - offset ? bytes : size - offset;
  regions.second_bytes = bytes - regions.first_bytes;
  regions.second = regions.second_bytes != 0 ? ring : nullptr;
  return true;
}

std::uint32_t ring_end(const std::uint8_t* ring, std::uint32_t size, const SoundRegions& regions) {
  if (size == 0) return 0;
  if (regions.second_bytes != 0) return static_cast<std::uint32_t>(regions.second - ring) + regions.second_bytes;
  const auto end = static_cast<std::uint32_t>(regions.first - ring) + regions.first_bytes;
  // A range that ends exactly at the ring's end gives 0, not size.
  return end % size;
}

}  // namespace platform
