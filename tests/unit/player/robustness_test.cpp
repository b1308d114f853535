// Modules that load but ask odd things of the player at play time: random
// bytes written over a module that uses every modulator, every effect and
// both kinds of instrument. Whatever loads must play without reading or
// writing outside the module (run under AddressSanitizer and UBSan).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "module_builder.h"
#include "platform/test/test_backend.h"
#include "platform/test/test_sound.h"
#include "player/music_player.h"

namespace {

ModuleBuilder busy_song() {
  ModuleBuilder builder(3, 3, 3);
  builder.slot(0, 0, 1).slot(0, 1, 2).slot(0, 2, 3).slot(0, 3, 1, 0, -12);
  builder.slot(1, 0, 2, 1, 5).slot(1, 1, 3).slot(1, 2, 0).slot(1, 3, 1);
  builder.slot(2, 0, 3).slot(2, 1, 1, 255).slot(2, 2, 2).slot(2, 3, 3);
  for (int t = 0; t < 3; ++t)
    for (int i = 0; i < 64; ++i) builder.table_byte(t, i, static_cast<std::uint8_t>(i * (t + 3) * 7));
  SynthRecord all;
  all.wave_table = 0;
  all.wave_length = 48;
  all.env_control = 1, all.env_table = 1, all.env_length = 64, all.env_speed = 2;
  all.vib_control = 2, all.vib_table = 2, all.vib_length = 30, all.vib_depth = 3;
  all.inv_control = 2, all.inv_table = 0, all.inv_length = 100, all.inv_speed = 3;
  all.morph_control = 4, all.morph_speed = 7;
  all.poke_control = 2, all.poke_table = 1, all.poke_length = 64;
  builder.synth(1, all);
  SynthRecord small;
  small.wave_table = 2;
  small.wave_length = 1;
  small.morph_control = 1;
  builder.synth(2, small);
  builder.sample(3, std::vector<std::uint8_t>(40, 190), 6, 10);
  builder.sample(4, std::vector<std::uint8_t>(10, 60));
  builder.sample(5, {});
  for (int p = 1; p <= 3; ++p)
    for (int r = 0; r < 16; ++r)
      builder.step(p, r, static_cast<std::int8_t>((r * 7 + p) % 50 - 10), static_cast<std::uint8_t>((r + p) % 6),
                   static_cast<std::uint8_t>((r + 5 * p) % 16), static_cast<std::uint8_t>(r * 37 + p));
  return builder;
}

}  // namespace

TEST(Robustness, MutatedModulesThatLoadPlayInsideTheirBytes) {
  platform::test::reset();
  platform::test::reset_sound();
  const std::vector<std::uint8_t> base = busy_song().bytes();
  std::mt19937 random(20261212);
  int played = 0;
  for (int variant = 0; variant < 400; ++variant) {
    std::vector<std::uint8_t> bytes = base;
    const int changes = 1 + static_cast<int>(random() % 24);
    for (int c = 0; c < changes; ++c) bytes[32 + random() % (bytes.size() - 32)] = static_cast<std::uint8_t>(random());
    // An exact-size copy, so that any read past the module is caught.
    std::vector<std::uint8_t> block(bytes);
    SongModule module(block.data(), block.size());
    if (module.load() != 0) continue;
    ++played;
    MusicPlayer player(&module, nullptr, true);
    ASSERT_TRUE(player.output->open(4, true));
    for (int tick = 0; tick < 200; ++tick) {
      player.tick();
      player.output->render_tick();
    }
    EXPECT_GE(player.position, 0);
    EXPECT_LT(player.position, module.song_length);
  }
  EXPECT_GT(played, 100) << "most variants must load to be worth playing";
  platform::test::reset_sound();
}
