// libFuzzer target: loads arbitrary bytes as a song module and, when the
// loader accepts them, plays the first seconds through the game's own
// replayer on the virtual-clock sound device. The block is a heap copy of
// exactly the input's size, so the address sanitizer reports any read of the
// sequencer, the effects, the synthesis or the voices outside it, whatever
// positions, patterns, effects and modulators the bytes ask for.
#include <cstdint>
#include <cstring>
#include <memory>

#include "render_song.h"
#include "song/song_module.h"

namespace {

// Two seconds of stereo: the 21 silent ticks and about 80 ticks of song.
constexpr std::size_t PLAYED_BYTES = 2 * render::RENDER_RATE * render::RENDER_CHANNELS;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
  std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[size == 0 ? 1 : size]);
  if (size != 0) std::memcpy(block.get(), input, size);
  SongModule module(block.get(), size);
  if (module.load() != 0) return 0;
  render::render_bytes(module, PLAYED_BYTES);
  return 0;
}
