// The sequencer: tick counting, rows, positions, jumps, the loop at the
// song's end, transposes and note starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "player_fixture.h"

namespace {

// Instruments 1 and 2: looping samples of volumes 40 and 50; 3: a synth.
ModuleBuilder instruments(ModuleBuilder builder) {
  // Arguments are instrument number, sample bytes, loop start, loop length in words and volume;
  // both samples loop over all 8 words.
  builder.sample(1, std::vector<std::uint8_t>(16, 200), 0, 8, 40)
      .sample(2, std::vector<std::uint8_t>(16, 100), 0, 8, 50)
      .synth(3, SynthRecord{});
  return builder;
}

}  // namespace

TEST(PeriodTable, NotesAndRates) {
  const std::pair<int, std::uint16_t> periods[] = {{-35, 6848}, {-24, 3616}, {-23, 3424}, {0, 904}, {1, 856},
                                                   {8, 572},    {13, 428},   {48, 57},    {49, 0},  {-36, 0},
                                                   {127, 0},    {-128, 0}};
  // Note 1 is 856 and note 13 is 428, an octave halving the period; notes outside -35 to 48 give
  // period 0.
  for (auto [note, period] : periods) EXPECT_EQ(period_for_note(static_cast<std::int8_t>(note)), period) << note;

  // PERIOD_CLOCK / period, low 16 bits; period 1 gives 3506176 mod 65536.
  const std::pair<std::uint16_t, std::int32_t> rates[] = {{856, 4096}, {57, 61511}, {0, 0}, {1, 32768}, {65535, 53}};
  // 856 * 4096 = 3506176, the clock; 3506176 / 57 is 61511.8 and 3506176 / 65535 is 53.5, both
  // truncated, and period 0 gives rate 0.
  for (auto [period, rate] : rates) EXPECT_EQ(rate_for_period(period), rate) << period;
}

class SequencerTest : public PlayerTest {};

TEST_F(SequencerTest, ConstructionValues) {
  play(instruments(ModuleBuilder(1, 1, 1).slot(0, 0, 1)));
  EXPECT_EQ(player->row, 0);
  EXPECT_EQ(player->position, 0);
  EXPECT_EQ(player->jump_target, -1);
  EXPECT_EQ(player->speed, 6);
  // -16 is 22 ticks short of speed 6, matching the 22 ticks the next test needs to reach the first
  // row. A jump_target of -1 means no jump pending.
  EXPECT_EQ(player->tick_count, -16);
  EXPECT_EQ(player->arp_phase, 0);
  EXPECT_EQ(player->vib_phase, 0);
  EXPECT_EQ(player->timer_id, nullptr);
  EXPECT_EQ(player->timer_event, nullptr);
  EXPECT_EQ(player->thread, nullptr);
  EXPECT_EQ(player->stereo, 1);
}

TEST_F(SequencerTest, FirstRowIsReadOnTheTwentySecondTick) {
  play(instruments(ModuleBuilder(1, 1, 1).slot(0, 0, 1)).step(1, 0, 1, 1, 0, 0));
  ticks(21);
  EXPECT_EQ(channel(0).note_on, 0);
  EXPECT_EQ(voice(0).active, 0);
  // The 22nd tick reads row 0, which leaves row naming the next row, 1, and restarts tick_count at
  // 0.
  ticks(1);
  EXPECT_EQ(channel(0).note_on, 1);
  EXPECT_EQ(voice(0).active, 1);
  EXPECT_EQ(player->row, 1);
  EXPECT_EQ(player->tick_count, 0);
}

TEST_F(SequencerTest, SpeedCountsFromTheRowAfterAndZeroIsLikeOne) {
  const std::pair<std::uint8_t, int> rows[] = {{0, 1}, {1, 1}, {3, 3}, {6, 6}};
  for (auto [speed, ticks_per_row] : rows) {
    // Effect 2 on row 0 sets the speed; the count below shows the new speed already governs the
    // wait after that same row.
    play(instruments(ModuleBuilder(1, 1, 1).slot(0, 0, 1)).step(1, 0, 0, 0, 2, speed));
    to_first_row();
    ASSERT_EQ(player->row, 1);
    int count = 0;
    // Counts ticks until row 1 has been read and row moves on to 2.
    while (player->row == 1) {
      player->tick();
      ++count;
    }
    EXPECT_EQ(count, ticks_per_row) << "speed " << int(speed);
  }
}

TEST_F(SequencerTest, SongOfLengthOnePlaysItsPositionOverAndOver) {
  play(instruments(ModuleBuilder(1, 1, 1).slot(0, 0, 1)).step(1, 0, 1, 1, 2, 1));
  to_first_row();
  // At speed 1, 15 ticks read rows 1 to 15; with one position, the pattern end wraps back to row 0
  // of position 0.
  ticks(15);
  EXPECT_EQ(player->row, 0);
  EXPECT_EQ(player->position, 0);
  ticks(16 * 3);
  EXPECT_EQ(player->position, 0);
}

struct JumpRow {
  std::uint8_t target;
  int position_after;
};

TEST_F(SequencerTest, JumpIsTakenAtThePatternEndAndStaysInsideTheSong) {
  // Three positions; the jump on row 2 of position 0.
  const JumpRow rows[] = {{2, 2}, {0, 0}, {3, 0}, {4, 0}, {200, 0}};
  for (const JumpRow& row : rows) {
    play(instruments(ModuleBuilder(3, 1, 1).slot(0, 0, 1).slot(1, 0, 1).slot(2, 0, 1))
             .step(1, 0, 0, 0, 2, 1)
             .step(1, 2, 0, 0, 7, row.target));
    to_first_row();
    // At speed 1 two ticks read rows 1 and 2; the jump is only recorded. Thirteen more reach the
    // end of the pattern, where it is taken and cleared.
    ticks(2);
    EXPECT_EQ(player->jump_target, row.target);
    EXPECT_EQ(player->position, 0) << "the jump waits for the pattern end";
    ticks(13);
    EXPECT_EQ(player->row, 0);
    EXPECT_EQ(player->position, row.position_after) << "target " << int(row.target);
    EXPECT_EQ(player->jump_target, -1);
  }
}

TEST_F(SequencerTest, SongLoopsToPositionZeroAfterItsLast) {
  play(instruments(ModuleBuilder(2, 1, 1).slot(0, 0, 1).slot(1, 0, 1)).step(1, 0, 0, 0, 2, 1));
  to_first_row();
  // Fifteen ticks finish position 0; sixteen more play position 1 and wrap to 0.
  ticks(15);
  EXPECT_EQ(player->position, 1);
  ticks(16);
  EXPECT_EQ(player->position, 0);
}

struct MaskRow {
  std::uint8_t param;
  std::int8_t note;
  std::uint8_t instrument;
};

TEST_F(SequencerTest, EffectTenMasksThePositionsTransposes) {
  // Note 5 of instrument 1 at a position with note transpose +2 and
  // instrument transpose 1.
  const MaskRow rows[] = {{0x00, 7, 2}, {0x10, 5, 2}, {0x01, 7, 1}, {0x11, 5, 1}};
  for (const MaskRow& row : rows) {
    play(instruments(ModuleBuilder(1, 1, 1).slot(0, 0, 1, 1, 2)).step(1, 0, 5, 1, 10, row.param));
    to_first_row();
    EXPECT_EQ(channel(0).note, row.note) << std::hex << int(row.param);
    EXPECT_EQ(channel(0).instrument, row.instrument) << std::hex << int(row.param);
    // The channel takes the volume of the instrument it ends up with: 40 for 1, 50 for 2.
    EXPECT_EQ(channel(0).volume, row.instrument == 1 ? 40 : 50);
  }
}

TEST_F(SequencerTest, InstrumentTransposedOutOfRangeIsSilent) {
  // Instrument transpose 251 turns instrument 3 into 254 in eight bits; with no such instrument
  // the channel gets volume 0 and its voice stays off.
  play(instruments(ModuleBuilder(1, 1, 1).slot(0, 0, 1, 251, 0)).step(1, 0, 5, 3, 0, 0));
  to_first_row();
  EXPECT_EQ(channel(0).instrument, 254);
  EXPECT_EQ(channel(0).volume, 0);
  EXPECT_EQ(voice(0).active, 0);
}

TEST_F(SequencerTest, NoteTransposedToZeroIsARest) {
  // Position 1 transposes notes by -3, so row 0's note 3 becomes 0; row 1's note 13, played at
  // position 0, is still sounding then.
  play(instruments(ModuleBuilder(2, 1, 1).slot(0, 0, 1).slot(1, 0, 1, 0, -3))
           .step(1, 0, 3, 1, 2, 1)
           .step(1, 1, 13, 1, 0, 0));
  to_first_row();
  ticks(16);  // position 1, row 0: note 3 - 3 = 0
  EXPECT_EQ(player->position, 1);
  EXPECT_EQ(channel(0).note_on, 0);
  EXPECT_EQ(channel(0).restart, 0);
  EXPECT_EQ(channel(0).note, 13) << "the previous note sounds on";
  EXPECT_EQ(voice(0).active, 1);
}

TEST_F(SequencerTest, NoteWithoutInstrumentRestartsThePreviousAtItsOwnVolume) {
  // Row 0 sets speed 1 with instrument 2, row 1 applies effect 1 with 10, which leaves the channel
  // at volume 10, and row 2 has note 8 with no instrument.
  play(instruments(ModuleBuilder(1, 1, 1).slot(0, 0, 1))
           .step(1, 0, 1, 2, 2, 1)
           .step(1, 1, 0, 0, 1, 10)
           .step(1, 2, 8, 0, 0, 0));
  to_first_row();
  ticks(1);
  EXPECT_EQ(channel(0).volume, 10);
  ticks(1);
  EXPECT_EQ(channel(0).instrument, 2);
  EXPECT_EQ(channel(0).volume, 50);
  EXPECT_EQ(voice(0).volume, 50);
  EXPECT_EQ(voice(0).position, 0);
  // 572 is note 8's period; the voice restarts from 0 at instrument 2's volume of 50.
  EXPECT_DOUBLE_EQ(step_of(0), step_for_period(572));
}

TEST_F(SequencerTest, InstrumentOnAStepWithoutNoteIsIgnored) {
  // Row 1 names instrument 2 but no note, so instrument 1 and its volume 40 stay.
  play(instruments(ModuleBuilder(1, 1, 1).slot(0, 0, 1)).step(1, 0, 1, 1, 2, 1).step(1, 1, 0, 2, 0, 0));
  to_first_row();
  ticks(1);
  EXPECT_EQ(channel(0).instrument, 1);
  EXPECT_EQ(channel(0).volume, 40);
}

TEST_F(SequencerTest, PatternZeroPlaysSilentRows) {
  // Channel 0 plays pattern 0 and channel 1 pattern 1, with the same step data on row 0.
  play(instruments(ModuleBuilder(1, 1, 1).slot(0, 0, 0).slot(0, 1, 1)).step(1, 0, 1, 1, 0, 0));
  to_first_row();
  EXPECT_EQ(channel(0).note_on, 0);
  EXPECT_EQ(voice(0).active, 0);
  EXPECT_EQ(channel(1).note_on, 1);
  EXPECT_EQ(voice(1).active, 1);
}

TEST_F(SequencerTest, EffectsThirteenToFifteenRetuneWithoutRestart) {
  for (std::uint8_t effect : {13, 14, 15}) {
    play(instruments(ModuleBuilder(1, 1, 1).slot(0, 0, 1)).step(1, 0, 1, 1, 2, 1).step(1, 1, 13, 2, effect, 0));
    to_first_row();
    // Moving the voice off 0 makes a restart visible: it would reset position to 0.
    voice(0).position = 5;
    ticks(1);
    EXPECT_EQ(channel(0).restart, 0);
    EXPECT_EQ(channel(0).note_on, 1);
    EXPECT_EQ(channel(0).instrument, 2);
    EXPECT_EQ(channel(0).volume, 50);
    // Effects 13 to 15 give the channel instrument 2 and volume 50, yet the voice keeps its place
    // and volume 40 and only takes note 13's period, 428.
    EXPECT_EQ(voice(0).position, 5) << "effect " << int(effect) << " keeps the voice running";
    EXPECT_EQ(voice(0).volume, 40);
    EXPECT_DOUBLE_EQ(step_of(0), step_for_period(428));
  }
}

TEST_F(SequencerTest, ChannelsDriveTheirVoicesLeftAndRight) {
  ModuleBuilder builder = instruments(ModuleBuilder(1, 1, 1));
  for (int ch = 0; ch < 4; ++ch) builder.slot(0, ch, 1);
  play(builder.step(1, 0, 1, 1, 0, 0));
  to_first_row();
  for (int v = 0; v < 4; ++v) EXPECT_EQ(voice(v).active, 1) << v;
  EXPECT_EQ(voice(0).left, 1);
  EXPECT_EQ(voice(1).left, 0);
  EXPECT_EQ(voice(2).left, 0);
  // Voices 0 and 3 are left and 1 and 2 right, the same split the render test hears.
  EXPECT_EQ(voice(3).left, 1);
}
