// The synthesizer: note start, the five modulators, their countdowns and
// modes, smoothing and morphing of the channel's wave buffer.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "player_fixture.h"

namespace {

// The uint8 cast wraps each value modulo 256; ramp(255, -4) runs 255, 251, ..., 3.
std::array<std::uint8_t, 64> ramp(int first, int step) {
  std::array<std::uint8_t, 64> t{};
  for (int i = 0; i < 64; ++i) t[i] = static_cast<std::uint8_t>(first + step * i);
  return t;
}

// Table 0: the waveform 0, 8, 16, ...; table 1: a ramp 255, 251, ...;
// table 2: the waveform's morph target (all 200); further tables as given.
ModuleBuilder synth_song(const SynthRecord& record, int table_count = 4) {
  ModuleBuilder builder(1, 1, table_count);
  builder.slot(0, 0, 1)
      .table(0, ramp(0, 4))
      .table(1, ramp(255, -4))
      .table_fill(2, 200)
      .synth(1, record)
      .step(1, 0, 1, 1, 2, 1);
  return builder;
}

// The channel's wave buffer; the comparisons against 32-element vectors depend on WAVE_BYTES being
// 32.
std::vector<std::uint8_t> wave(const MusicPlayer& player, int ch) {
  return std::vector<std::uint8_t>(player.waves[ch], player.waves[ch] + WAVE_BYTES);
}

}  // namespace

class SynthTest : public PlayerTest {};

TEST_F(SynthTest, NoteStartCopiesTheWaveformAndArmsTheCountdowns) {
  SynthRecord r;
  r.env_control = 1;
  r.env_table = 1;
  r.env_length = 64;
  r.env_speed = 5;
  r.vib_delay = 3;
  r.inv_delay = 255;
  r.morph_delay = 0;
  r.poke_delay = 9;
  r.volume = 60;
  play(synth_song(r));
  to_first_row();
  const Channel& c = channel(0);
  // At note start the buffer holds the first 32 bytes of table 0.
  EXPECT_EQ(wave(*player, 0), std::vector<std::uint8_t>(song->module.tables, song->module.tables + 32));
  // The overlay start_synth points at the waveform is cleared again by the
  // voice's start; the voice plays the waveform itself until a modulator
  // changes the buffer.
  EXPECT_EQ(voice(0).data, song->module.tables);
  EXPECT_EQ(voice(0).overlay, nullptr);
  // Each delay arms its countdown at delay plus 1 in 8 bits: 3 gives 4, 0 gives 1, 9 gives 10, and
  // 255 wraps to 0.
  EXPECT_EQ(c.vib_count, 4);
  EXPECT_EQ(c.inv_count, 0) << "delay 255 wraps to a count of 0: 256 ticks";
  EXPECT_EQ(c.morph_count, 1);
  EXPECT_EQ(c.poke_count, 10);
  EXPECT_EQ(c.env_count, 5) << "the envelope speed, not plus 1";
  EXPECT_EQ(c.env_control, 1);
  // The volume is the envelope's first byte (255) times 60, shifted right by 8: 15300 >> 8 = 59.
  EXPECT_EQ(voice(0).volume, (255 * 60) >> 8);
}

TEST_F(SynthTest, EnvelopeOneShotHoldsItsLastValueAndRepeatModeStartsAgain) {
  // play builds a fresh player for each mode, so the two modes do not share state.
  for (std::uint8_t mode : {1, 2}) {
    SynthRecord r;
    r.env_control = mode;
    r.env_table = 1;
    r.env_length = 64;
    r.env_speed = 1;
    r.volume = 64;
    play(synth_song(r));
    to_first_row();
    for (int step = 0; step < 64; ++step) {
      player->modulate_synth(0);
      // Speed 1 steps the envelope on every call; step 0 reads 255, giving (255 x 64) >> 8 = 63.
      EXPECT_EQ(voice(0).volume, ((255 - 4 * step) * 64) >> 8) << "step " << step;
    }
    EXPECT_EQ(channel(0).env_control, mode == 1 ? 0 : 2);
    player->modulate_synth(0);
    // Mode 1 holds the last byte, 3, giving (3 x 64) >> 8 = 0; mode 2 starts again at 255, giving
    // 63.
    EXPECT_EQ(voice(0).volume, mode == 1 ? ((255 - 4 * 63) * 64) >> 8 : (255 * 64) >> 8) << "mode " << int(mode);
  }
}

TEST_F(SynthTest, EffectFourteenRestartsAFinishedEnvelopeAsOneShot) {
  SynthRecord r;
  r.env_control = 1;
  r.env_table = 1;
  r.env_length = 4;
  r.env_speed = 1;
  ModuleBuilder builder = synth_song(r);
  builder.step(1, 10, 0, 0, 14, 0);
  play(builder);
  to_first_row();
  ticks(9);  // rows 1..9: the 4-step envelope has long finished
  EXPECT_EQ(channel(0).env_control, 0);
  const auto finished = voice(0).volume;
  // The last of the four steps reads 255 - 12 = 243: (243 x 64) >> 8 = 60.
  EXPECT_EQ(finished, ((255 - 12) * 64) >> 8);
  ticks(1);  // row 10: effect 14
  EXPECT_EQ(channel(0).env_control, 1);
  EXPECT_EQ(voice(0).volume, finished) << "the step comes on the next tick";
  ticks(1);
  // The restart reads position 0 again (255, giving volume 63) and moves env_pos to 1.
  EXPECT_EQ(voice(0).volume, (255 * 64) >> 8);
  EXPECT_EQ(channel(0).env_pos, 1);
}

// A speed of 0 arms a countdown that wraps through 256 ticks, so 255 calls leave the position at 0
// and the 256th advances it.
TEST_F(SynthTest, SpeedZeroStepsAfter256Ticks) {
  SynthRecord r;
  r.env_control = 2;
  r.env_table = 1;
  r.env_length = 64;
  r.env_speed = 0;
  play(synth_song(r));
  to_first_row();
  for (int i = 0; i < 255; ++i) player->modulate_synth(0);
  EXPECT_EQ(channel(0).env_pos, 0);
  player->modulate_synth(0);
  EXPECT_EQ(channel(0).env_pos, 1);
}

// Depth 0 divides like depth 1. For example, depth 10 at step 0 gives (255 - 128) / 10 = 12, so
// the voice plays period 868 while the channel keeps 856.
TEST_F(SynthTest, PitchModulationDividesByDepthAndLeavesThePeriod) {
  const std::pair<std::uint8_t, int> depths[] = {{0, 1}, {1, 1}, {10, 10}};
  for (auto [depth, divisor] : depths) {
    SynthRecord r;
    r.vib_control = 2;
    r.vib_table = 1;
    r.vib_length = 64;
    r.vib_depth = depth;
    r.vib_speed = 1;
    play(synth_song(r));
    to_first_row();
    for (int i = 0; i < 3; ++i) {
      player->modulate_synth(0);
      const int offset = (255 - 4 * i - 128) / divisor;
      EXPECT_DOUBLE_EQ(step_of(0), step_for_period(static_cast<std::uint16_t>(856 + offset)))
          << "depth " << int(depth) << " step " << i;
      EXPECT_EQ(channel(0).period, 856);
    }
  }
}

TEST_F(SynthTest, InversionOf255InvertsBytesZeroToThirty) {
  SynthRecord r;
  r.inv_control = 2;
  r.inv_table = 3;
  r.inv_length = 2;
  ModuleBuilder builder = synth_song(r);
  builder.table_byte(3, 0, 255).table_byte(3, 1, 16);
  play(builder);
  to_first_row();
  player->modulate_synth(0);
  std::vector<std::uint8_t> expected(32);
  // 255 >> 3 = 31, so bytes 0 to 30 are inverted (255 minus the waveform's 4 x i) and byte 31
  // keeps 124.
  for (int i = 0; i < 32; ++i) expected[i] = static_cast<std::uint8_t>(i < 31 ? 255 - 4 * i : 4 * i);
  EXPECT_EQ(wave(*player, 0), expected);
  EXPECT_EQ(voice(0).overlay, player->waves[0]);
  player->modulate_synth(0);  // k = 16 >> 3 = 2, from the waveform afresh
  for (int i = 0; i < 32; ++i) expected[i] = static_cast<std::uint8_t>(i < 2 ? 255 - 4 * i : 4 * i);
  EXPECT_EQ(wave(*player, 0), expected);
}

// A buffer that alternates 0 and 100, so every kind changes it visibly.
void alternate(MusicPlayer& player) {
  for (int i = 0; i < WAVE_BYTES; ++i) player.waves[0][i] = static_cast<std::uint8_t>(i % 2 == 0 ? 0 : 100);
}

std::uint8_t alternating(int i) { return static_cast<std::uint8_t>(i % 2 == 0 ? 0 : 100); }

TEST_F(SynthTest, SmoothUsesTheAlreadySmoothedLeftNeighbour) {
  play(synth_song(SynthRecord{}));
  to_first_row();
  alternate(*player);
  player->smooth_wave(0);
  std::vector<std::uint8_t> expected(32);
  expected[0] = 0;
  // Each inner byte is the mean of its already-smoothed left neighbour and its original right
  // neighbour; the two end bytes keep their values. For example, byte 2 is (0 + 100) / 2 = 50.
  for (int k = 1; k < 31; ++k) expected[k] = static_cast<std::uint8_t>((expected[k - 1] + alternating(k + 1)) / 2);
  expected[31] = 100;
  EXPECT_EQ(wave(*player, 0), expected);
  EXPECT_EQ(expected[1], 0);
  EXPECT_EQ(expected[2], 50);
}

// One morph step of each kind on the alternating buffer, morph speed 10. The
// waveform is table 0 (4 x i), table 1 holds 255 - 4 x i.
TEST_F(SynthTest, MorphKindsOneToSix) {
  // One morph step moves each byte by the speed of 10 towards its target.
  auto towards = [](int i, int target) {
    const int w = alternating(i);
    return static_cast<std::uint8_t>(w < target ? w + 10 : w - 10);
  };
  for (std::uint8_t kind = 1; kind <= 6; ++kind) {
    SynthRecord r;
    r.morph_control = kind;
    r.morph_speed = 10;
    play(synth_song(r));
    to_first_row();
    alternate(*player);
    player->modulate_synth(0);
    std::vector<std::uint8_t> expected(32);
    for (int i = 0; i < 32; ++i) {
      // Kinds 2 and 4 target table 1, kinds 3 and 5 target the waveform, kind 6 leaves the buffer
      // as it is, and kind 1 smooths it.
      switch (kind) {
        case 2: expected[i] = towards(i, 255 - 4 * i); break;
        case 3: case 5: expected[i] = towards(i, 4 * i); break;
        case 4: expected[i] = towards(i, 255 - 4 * i); break;
        default: expected[i] = alternating(i); break;
      }
    }
    if (kind == 1) {
      for (int k = 1; k < 31; ++k) expected[k] = static_cast<std::uint8_t>((expected[k - 1] + alternating(k + 1)) / 2);
    }
    EXPECT_EQ(wave(*player, 0), expected) << "kind " << int(kind);
    // Only kind 1 rearms the countdown at the speed of 10; the other kinds count 1.
    EXPECT_EQ(channel(0).morph_count, kind == 1 ? 10 : 1) << "kind " << int(kind);
    EXPECT_EQ(voice(0).overlay, player->waves[0]) << "kind " << int(kind);
  }
}

TEST_F(SynthTest, MorphTowardsAMissingTableLeavesTheBuffer) {
  // The waveform is the last table; effect 11 asks for kind 4, whose target
  // (the table after it) does not exist.
  SynthRecord r;
  r.wave_table = 3;
  ModuleBuilder builder = synth_song(r);
  // Effect 11 with parameter 4 switches the morph to kind 4.
  builder.step(1, 1, 0, 0, 11, 4);
  play(builder);
  to_first_row();
  ticks(1);
  ASSERT_EQ(channel(0).morph_control, 4);
  alternate(*player);
  for (int i = 0; i < 3; ++i) player->modulate_synth(0);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(player->waves[0][i], alternating(i)) << i;
}

TEST_F(SynthTest, PokeWritesTheLastByteAndOneShotStops) {
  SynthRecord r;
  r.poke_control = 1;
  r.poke_table = 3;
  r.poke_length = 2;
  r.poke_speed = 2;
  ModuleBuilder builder = synth_song(r);
  builder.table_byte(3, 0, 17).table_byte(3, 1, 33);
  play(builder);
  to_first_row();
  // With a delay of 0 the first poke writes table byte 17 into the last byte at once.
  player->modulate_synth(0);  // delay 0: the first step at once
  EXPECT_EQ(player->waves[0][31], 17);
  EXPECT_EQ(voice(0).overlay, player->waves[0]);
  player->modulate_synth(0);
  // Speed 2: the next byte, 33, arrives two calls later.
  EXPECT_EQ(player->waves[0][31], 17);
  player->modulate_synth(0);
  EXPECT_EQ(player->waves[0][31], 33);
  EXPECT_EQ(channel(0).poke_control, 0);
  // Poking touches only byte 31; byte 30 keeps the waveform's 120.
  EXPECT_EQ(player->waves[0][30], 4 * 30);
}

TEST_F(SynthTest, TableReadsBeyondTheBankGiveTheZeroLevel) {
  play(synth_song(SynthRecord{}));
  EXPECT_EQ(player->table_byte(0, 1), 4);
  // The bank is read as one flat array, so index 64 of table 0 is the first byte of table 1.
  EXPECT_EQ(player->table_byte(0, 64), 255) << "index 64 runs on into table 1";
  EXPECT_EQ(player->table_byte(3, 63), 128);
  // A read at table 4 or later, or past the end of the bank, gives 128.
  EXPECT_EQ(player->table_byte(4, 0), 128);
  EXPECT_EQ(player->table_byte(0, 70000), 128);
  EXPECT_EQ(player->table_byte(255, 65535), 128);
}

TEST_F(SynthTest, EnvelopeSwitchedOnByEffectWithoutValidTableReadsSilence) {
  // The instrument's envelope is off, with a table that does not exist and
  // length 0; effect 14 switches it on and it must stay inside the module.
  SynthRecord r;
  r.env_table = 200;
  r.env_length = 0;
  ModuleBuilder builder = synth_song(r);
  builder.step(1, 1, 0, 0, 14, 0);
  play(builder);
  to_first_row();
  ticks(1);
  ASSERT_EQ(channel(0).env_control, 1);
  for (int i = 0; i < 300; ++i) player->modulate_synth(0);
  // With no valid table the envelope reads 128: (128 x 64) >> 8 = 32.
  EXPECT_EQ(voice(0).volume, (128 * 64) >> 8);
  // With length 0 the position never wraps and counts up to 300.
  EXPECT_EQ(channel(0).env_pos, 300);
}
