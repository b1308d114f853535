// libFuzzer target: the song compiler's dump of arbitrary bytes as a song
// module. The dump and the loader must judge every block alike, and the
// dump of a usable module must compile back to exactly its bytes. Each
// usable input is written out as text and parsed again, which costs far more
// than loading, so this runs apart from fuzz_song_load.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "song/song_module.h"
#include "tools/songc/song_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
  std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[size == 0 ? 1 : size]);
  if (size != 0) std::memcpy(block.get(), input, size);

  std::string text, reason;
  const bool dumped = dump_song(block.get(), size, text, reason);
  SongModule module(block.get(), size);
  if (dumped != (module.load() == 0)) std::abort();  // the dump and the loader judge alike
  if (!dumped) {
    if (reason.empty()) std::abort();
    return 0;
  }
  std::vector<std::uint8_t> again;
  SongTextError error;
  if (!compile_song(text, "fuzz.txt", "", again, error)) std::abort();
  if (again.size() != size || std::memcmp(again.data(), input, size) != 0) std::abort();
  return 0;
}
