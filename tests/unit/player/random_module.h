// Random valid song modules for the byte-identity tests of the mixer: every
// instrument kind, modulator, loop, effect, jump and transpose the loader
// accepts, chosen by a seeded generator, so the same seed always builds the
// same module on every system.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "module_builder.h"

class RandomModule {
 public:
  explicit RandomModule(std::uint32_t seed) : random_(seed) {}

  ModuleBuilder build() {
    const int table_count = between(2, 6);
    const int pattern_count = between(1, 4);
    const int song_length = between(1, 6);
    ModuleBuilder builder(song_length, pattern_count, table_count);
    for (int t = 0; t < table_count; ++t)
      for (int i = 0; i < 64; ++i) builder.table_byte(t, i, byte());
    for (int n = 1; n <= 15; ++n) {
      const int kind = between(0, 2);
      if (kind == 1) builder.synth(n, synth(table_count));
      if (kind == 2) sample(builder, n);
    }
    for (int p = 0; p < song_length; ++p)
      for (int ch = 0; ch < 4; ++ch)
        builder.slot(p, ch, static_cast<std::uint16_t>(between(0, pattern_count)), static_cast<std::uint8_t>(between(0, 3)),
                     static_cast<std::int8_t>(between(-6, 6)));
    for (int pattern = 1; pattern <= pattern_count; ++pattern)
      for (int row = 0; row < 16; ++row) {
        const bool note = between(0, 2) != 0;
        builder.step(pattern, row, static_cast<std::int8_t>(note ? between(-3, 40) : 0),
                     static_cast<std::uint8_t>(between(0, 15)), static_cast<std::uint8_t>(between(0, 15)), byte());
      }
    return builder;
  }

 private:
  int between(int low, int high) { return low + static_cast<int>(random_() % static_cast<std::uint32_t>(high - low + 1)); }
  std::uint8_t byte() { return static_cast<std::uint8_t>(random_() & 0xFF); }

  // A modulator's table and a length that stays within the tables.
  void modulator(int table_count, std::uint8_t& control, std::uint8_t& table, std::uint16_t& length) {
    control = static_cast<std::uint8_t>(between(0, 3));
    table = static_cast<std::uint8_t>(between(0, table_count - 1));
    length = static_cast<std::uint16_t>(between(1, 64 * (table_count - table)));
  }

  SynthRecord synth(int table_count) {
    SynthRecord r;
    // Below the last table, so that a morph towards the next table has one.
    r.wave_table = static_cast<std::uint8_t>(between(0, table_count - 2));
    r.wave_length = static_cast<std::uint16_t>(between(1, 32 * (table_count - r.wave_table)));
    modulator(table_count, r.env_control, r.env_table, r.env_length);
    modulator(table_count, r.vib_control, r.vib_table, r.vib_length);
    modulator(table_count, r.inv_control, r.inv_table, r.inv_length);
    modulator(table_count, r.poke_control, r.poke_table, r.poke_length);
    r.env_speed = byte() % 8;
    r.vib_depth = byte() % 8;
    r.vib_delay = byte() % 8;
    r.vib_speed = byte() % 8;
    r.inv_delay = byte() % 8;
    r.inv_speed = byte() % 8;
    r.morph_control = static_cast<std::uint8_t>(between(0, 7));
    r.morph_speed = byte() % 16;
    r.morph_delay = byte() % 8;
    r.poke_speed = byte() % 8;
    r.poke_delay = byte() % 8;
    r.volume = static_cast<std::uint8_t>(between(0, 64));
    return r;
  }

  // A sample of 0 to 600 bytes; a loop of 0 to 3 words (no loop, the
  // shortest that does not loop, the shortest that does) or a longer one.
  void sample(ModuleBuilder& builder, int n) {
    const int words = between(0, 300);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(2 * words));
    for (auto& b : bytes) b = byte();
    const int loop_words = std::min(words, between(0, 3) == 0 ? between(0, 2) : between(1, words));
    const int loop_start = between(0, 2 * (words - loop_words));
    builder.sample(n, bytes, static_cast<std::uint16_t>(loop_start), static_cast<std::uint16_t>(loop_words),
                   static_cast<std::uint16_t>(between(0, 64)));
  }

  std::mt19937 random_;
};
