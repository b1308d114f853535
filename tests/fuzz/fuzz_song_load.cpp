// libFuzzer target: loads arbitrary bytes as a song module and reads every
// byte the replayer could reach through the module's sections, pointers and
// accessors. The block is a heap copy of exactly the input's size, so the
// address sanitizer reports any read outside it. Also checks that a refused
// block stays as it was and that a second load changes nothing. Only the
// loader runs here, so one input costs microseconds; the song compiler's
// dump of the same blocks has its own target (fuzz_song_dump.cpp).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "song/format.h"
#include "song/song_module.h"

namespace {

volatile std::uint32_t sink;

void touch(const std::uint8_t* bytes, std::size_t count) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
  sink = sink + sum;
}

// A switched-on modulator reads `length` entries from the start of its table.
void touch_table(const SongModule& module, std::uint8_t control, std::uint8_t table, std::uint16_t length) {
  if (control != 0) touch(module.tables + song_format::TABLE_SIZE * table, length);
}

void read_everything(const SongModule& module) {
  using namespace song_format;
  for (std::uint16_t p = 0; p < module.song_length; ++p) {
    for (std::uint16_t c = 0; c < CHANNEL_COUNT; ++c) {
      const std::uint16_t pattern = module.pattern_at(p, c);
      touch(module.positions + POSITION_SIZE * p + SLOT_SIZE * c, SLOT_SIZE);
      if (pattern != 0 && pattern <= module.pattern_count) touch(module.patterns + PATTERN_SIZE * (pattern - 1), PATTERN_SIZE);
    }
  }
  touch(module.tables, TABLE_SIZE * module.table_count);
  for (std::int16_t n = -1; n <= INSTRUMENT_COUNT + 1; ++n) {
    std::uint16_t length, loop_start, loop_length, volume;
    std::uint8_t* data;
    if (module.get_sample(n, length, loop_start, loop_length, volume, data)) {
      touch(data, length);
      if (loop_length > 2) touch(data + loop_start, loop_length);
    }
    std::uint16_t wave_length;
    if (module.get_waveform(n, data, wave_length)) {
      touch(data, wave_length);
      touch(data, 32);
    }
    std::uint8_t env, vib, inv, morph, poke, table, speed, depth, d1, d2, d3, d4;
    std::uint16_t table_length;
    if (!module.get_controls(n, env, vib, inv, morph, poke)) continue;
    module.get_delays(n, d1, d2, d3, d4);
    if (module.get_envelope(n, table, table_length, speed)) touch_table(module, env, table, table_length);
    if (module.get_vibrato(n, table, table_length, speed, depth)) touch_table(module, vib, table, table_length);
    if (module.get_inversion(n, table, table_length, speed)) touch_table(module, inv, table, table_length);
    if (module.get_poke(n, table, table_length, speed)) touch_table(module, poke, table, table_length);
    if (module.get_morph(n, table, speed) && morph >= 2 && morph <= 5)
      touch(module.tables + TABLE_SIZE * (morph == 4 ? table + 1 : table), 32);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
  std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[size == 0 ? 1 : size]);
  if (size != 0) std::memcpy(block.get(), input, size);

  SongModule module(block.get(), size);
  if (module.load() != 0) {
    if (size != 0 && std::memcmp(block.get(), input, size) != 0) std::abort();  // refused blocks stay as they were
    return 0;
  }
  read_everything(module);
  const std::vector<std::uint8_t> after_first(block.get(), block.get() + size);
  if (module.load() != 0) std::abort();
  if (std::memcmp(after_first.data(), block.get(), size) != 0) std::abort();
  return 0;
}
