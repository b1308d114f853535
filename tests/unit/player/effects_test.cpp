// The effect commands at row time and per tick: arpeggio, slide, vibrato,
// volume, period changes, and the effects that switch each other off.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "player_fixture.h"

namespace {

// Instrument 1: a looping sample; one pattern at speed 1 from row 0 on.
ModuleBuilder song_with(std::vector<std::array<int, 5>> steps) {
  // One position, one pattern, one table: slot 0 puts pattern 1 on channel 0, instrument 1 is a
  // 16-byte sample of 200 that loops from byte 0 over 8 words at volume 40, and row 0 holds effect
  // 2 (speed) with parameter 1.
  ModuleBuilder builder(1, 1, 1);
  builder.slot(0, 0, 1).sample(1, std::vector<std::uint8_t>(16, 200), 0, 8, 40).step(1, 0, 0, 0, 2, 1);
  // Each step is {row, note, instrument, effect, param}, all written into pattern 1 and narrowed
  // to the builder's types.
  for (const auto& s : steps)
    builder.step(1, s[0], static_cast<std::int8_t>(s[1]), static_cast<std::uint8_t>(s[2]),
                 static_cast<std::uint8_t>(s[3]), static_cast<std::uint8_t>(s[4]));
  return builder;
}

}  // namespace

class EffectsTest : public PlayerTest {};

TEST_F(EffectsTest, ArpeggioCyclesBaseLowNibbleHighNibbleByTheSharedPhase) {
  // Row 1: note 1 with the lasting arpeggio 0x37.
  play(song_with({{1, 1, 1, 9, 0x37}}));
  to_first_row();
  // One tick past the row read, so the loop checks only ticks where the arpeggio already acts.
  ticks(1);
  for (int i = 0; i < 6; ++i) {
    ticks(1);
    // Phase 0 keeps note 1's period 856; phase 1 applies the low nibble 7 (572); phase 2 applies
    // the high nibble 3 (720).
    const std::uint16_t expected[] = {856, 572, 720};
    EXPECT_EQ(channel(0).period, expected[player->arp_phase]) << "phase " << player->arp_phase;
    // The voice's step follows the changed period on the same tick: 44100 divided by the period's
    // rate.
    EXPECT_DOUBLE_EQ(step_of(0), step_for_period(channel(0).period));
  }
}

TEST_F(EffectsTest, PhasesRunFromTheFirstTick) {
  play(song_with({}));
  // After n ticks the arpeggio phase is n mod 3 and the vibrato phase is n mod 8. Tick 3 gives {0,
  // 3}; ticks(4) then brings the total to 8 and the vibrato phase back to 0.
  const std::pair<int, int> phases[] = {{1, 1}, {2, 2}, {0, 3}, {1, 4}};
  for (auto [arp, vib] : phases) {
    ticks(1);
    EXPECT_EQ(player->arp_phase, arp);
    EXPECT_EQ(player->vib_phase, vib);
  }
  ticks(4);
  EXPECT_EQ(player->vib_phase, 0);
}

TEST_F(EffectsTest, LastingArpeggioOutranksTheRowArpeggioUntilANoteClearsIt) {
  // Row 1 starts effect 9; row 2 has effect 0 with a parameter and no note;
  // row 3 has a note with effect 0's arpeggio.
  play(song_with({{1, 1, 1, 9, 0x37}, {2, 0, 0, 0, 0x02}, {3, 1, 1, 0, 0x05}}));
  to_first_row();
  ticks(2);  // row 2 read
  // Row 2 has no note, so its effect 0 with 0x02 leaves row 1's lasting arpeggio 0x37 in place.
  EXPECT_EQ(channel(0).arpeggio, 0x37);
  ticks(1);  // per-tick work of row 2, then row 3 read
  EXPECT_EQ(channel(0).arpeggio, 0);
  EXPECT_EQ(channel(0).param, 0x05);
  ticks(1);
  // With the lasting arpeggio cleared, row 3's parameter 0x05 drives the arpeggio: phase 1 adds
  // the low nibble 5 (856 to 640) and phase 2 adds the high nibble 0.
  const std::uint16_t expected[] = {856, 640, 856};  // + 5 on phase 1, + 0 on phase 2
  EXPECT_EQ(channel(0).period, expected[player->arp_phase]);
}

TEST_F(EffectsTest, RowArpeggioActsOnTheFirstTickOfTheNextRow) {
  ModuleBuilder builder = song_with({{1, 1, 1, 0, 0x77}});
  // Rewrites row 0, so its speed effect sets 3 instead of 1.
  builder.step(1, 0, 0, 0, 2, 3);  // speed 3
  play(builder);
  to_first_row();
  ticks(3);  // row 1 read on the third tick
  ASSERT_EQ(player->row, 2);
  const std::uint16_t base = channel(0).period;
  ticks(1);  // row 2's first tick, still with row 1's effect
  EXPECT_NE(channel(0).period, base);
}

TEST_F(EffectsTest, SlideMinusOnePassesThroughZeroToTheLowestPitch) {
  // Note 1 then period 856 - 854 = 2 with effect 4, then slide -1.
  play(song_with({{1, 1, 1, 0, 0}, {2, 0, 0, 4, 254}, {3, 0, 0, 8, 255}}));
  to_first_row();
  ticks(2);
  EXPECT_EQ(channel(0).period, 856 - 254);
  // The period is forced down to 2 so the slide from row 3 can be followed through zero.
  channel(0).period = 2;
  ticks(1);  // row 3 read: slide set
  EXPECT_EQ(channel(0).slide, -1);
  // Each tick subtracts 1 in 16 bits: 2, 1, 0, then 65535 and 65534. At period 0 the voice's step
  // is 44100.
  const std::pair<std::uint16_t, double> steps[] = {
      {1, step_for_period(1)}, {0, 44100.0}, {65535, step_for_period(65535)}, {65534, step_for_period(65534)}};
  for (auto [period, step] : steps) {
    ticks(1);
    EXPECT_EQ(channel(0).period, period);
    EXPECT_DOUBLE_EQ(step_of(0), step);
  }
}

TEST_F(EffectsTest, VibratoDividesTheSwingAndLeavesThePeriod) {
  const std::uint8_t divisors[] = {1, 3, 16};
  for (std::uint8_t divisor : divisors) {
    play(song_with({{1, 1, 1, 6, divisor}}));
    to_first_row();
    ticks(1);
    const std::int16_t table[] = {0, 64, 128, 64, 0, -64, -128, -64};
    for (int i = 0; i < 8; ++i) {
      ticks(1);
      // Integer division of the table's swing by the parameter: at phase 2 with divisor 3 the
      // offset is 128 / 3 = 42. Only the voice's step moves; the channel's period stays 856.
      const int offset = table[player->vib_phase] / divisor;
      EXPECT_EQ(channel(0).period, 856);
      EXPECT_DOUBLE_EQ(step_of(0), step_for_period(static_cast<std::uint16_t>(856 + offset)))
          << "divisor " << int(divisor) << " phase " << player->vib_phase;
    }
  }
}

TEST_F(EffectsTest, VolumeEffectSetsChannelAndLimitedVoiceVolume) {
  play(song_with({{1, 1, 1, 0, 0}, {2, 0, 0, 1, 100}, {3, 0, 0, 1, 20}}));
  to_first_row();
  ticks(2);
  EXPECT_EQ(channel(0).volume, 100);
  // The channel keeps 100 while the voice's volume is limited to 64; a later 20 passes through
  // unchanged.
  EXPECT_EQ(voice(0).volume, 64);
  ticks(1);
  EXPECT_EQ(voice(0).volume, 20);
}

TEST_F(EffectsTest, PeriodUpAndDownRetuneAtRowTime) {
  play(song_with({{1, 1, 1, 0, 0}, {2, 0, 0, 4, 6}, {3, 0, 0, 5, 20}}));
  to_first_row();
  ticks(2);
  // Effect 4 with 6 lowers the period by 6 (856 to 850) and effect 5 with 20 raises it by 20 (850
  // to 870).
  EXPECT_EQ(channel(0).period, 850);
  EXPECT_DOUBLE_EQ(step_of(0), step_for_period(850));
  ticks(1);
  EXPECT_EQ(channel(0).period, 870);
}

TEST_F(EffectsTest, SlideArpeggioAndVibratoSwitchEachOtherOff) {
  struct Row {
    std::uint8_t effect;
    std::int8_t slide;
    std::uint8_t arpeggio;
    std::uint8_t vibrato;
  };
  // Each row gives row 2's effect (always with parameter 9) and the slide, arpeggio and vibrato
  // expected after them. Effects 6, 8 and 9 set their own value to 9 and clear the other two;
  // effects 15 and 14 keep slide and vibrato and set the arpeggio to 9.
  const Row rows[] = {{6, 0, 0, 9}, {8, 9, 0, 0}, {9, 0, 9, 0}, {15, 3, 9, 4}, {14, 3, 9, 4}};
  for (const Row& row : rows) {
    play(song_with({{1, 1, 1, 0, 0}, {2, 0, 0, row.effect, 9}}));
    to_first_row();
    ticks(1);
    // Set by hand after row 1 is read, so only row 2's effect can change them.
    channel(0).slide = 3;
    channel(0).arpeggio = 7;
    channel(0).vibrato = 4;
    ticks(1);
    EXPECT_EQ(channel(0).slide, row.slide) << "effect " << int(row.effect);
    EXPECT_EQ(channel(0).arpeggio, row.arpeggio) << "effect " << int(row.effect);
    EXPECT_EQ(channel(0).vibrato, row.vibrato) << "effect " << int(row.effect);
  }
}

TEST_F(EffectsTest, MorphAndEnvelopeEffects) {
  play(song_with({{1, 0, 0, 11, 4}, {2, 0, 0, 13, 0x21}, {3, 0, 0, 14, 0x05}}));
  to_first_row();
  ticks(1);
  EXPECT_EQ(channel(0).morph_control, 4);
  channel(0).env_pos = 9;
  channel(0).env_count = 7;
  ticks(1);
  // Effect 13 restarts the envelope at position 0 with count 1 and mode 1, and sets the lasting
  // arpeggio to its parameter.
  EXPECT_EQ(channel(0).morph_control, 5);
  EXPECT_EQ(channel(0).env_pos, 0);
  EXPECT_EQ(channel(0).env_count, 1);
  EXPECT_EQ(channel(0).env_control, 1);
  EXPECT_EQ(channel(0).arpeggio, 0x21);
  // Mode 2 is set so row 3's effect 14 shows that a running envelope keeps its mode.
  channel(0).env_control = 2;
  ticks(1);
  EXPECT_EQ(channel(0).env_control, 2) << "a running envelope keeps its mode";
  EXPECT_EQ(channel(0).arpeggio, 0x05);
  EXPECT_EQ(channel(0).morph_control, 5);
}

TEST_F(EffectsTest, SampleChannelNeverRunsTheModulators) {
  play(song_with({{1, 1, 1, 0, 0}}));
  to_first_row();
  ticks(1);
  // The modulator counters are set by hand. On a sample instrument three ticks leave both counts
  // at 1 and the voice at the sample's volume 40.
  channel(0).env_control = 2;
  channel(0).env_count = 1;
  channel(0).inv_control = 2;
  channel(0).inv_count = 1;
  ticks(3);
  EXPECT_EQ(channel(0).env_count, 1);
  EXPECT_EQ(channel(0).inv_count, 1);
  EXPECT_EQ(voice(0).volume, 40);
}
