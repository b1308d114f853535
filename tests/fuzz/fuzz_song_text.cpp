// libFuzzer target: compiles arbitrary bytes as song text. The compiler must
// reject or accept without a crash; whatever it accepts must pass the
// loader's check, and its dump must compile to the same bytes again. Inputs
// that name sample files are skipped: the fuzzer is not to read the disk.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "song/module_check.h"
#include "tools/songc/song_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(input), size);
  if (text.find("file") != std::string::npos) return 0;
  std::vector<std::uint8_t> module;
  SongTextError error;
  if (!compile_song(text, "fuzz.txt", "", module, error)) {
    if (!module.empty() || error.reason.empty()) std::abort();
    return 0;
  }
  if (check_module(module.data(), module.size()).problem != nullptr) std::abort();
  std::string dumped, reason;
  if (!dump_song(module.data(), module.size(), dumped, reason)) std::abort();
  std::vector<std::uint8_t> again;
  if (!compile_song(dumped, "dump.txt", "", again, error) || again != module) std::abort();
  return 0;
}
