// Facts about the game's embedded song, checked by playing it through the
// replayer's own sequencer and voices up to the moment it first loops: how
// long it runs, which instruments, effects and synthesizer modulators it
// really uses, and that no channel and neither side falls silent once the
// intro is over. The song's bytes may change freely as long as these hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "player/music_player.h"
#include "player/sound_output.h"
#include "platform/test/test_sound.h"
#include "song/format.h"
#include "song/song_module.h"

extern unsigned char zorvanth_song[];
extern const unsigned long zorvanth_song_size;

namespace {

constexpr int TICKS_PER_SECOND = 50;
// The intro is the first eight bars (positions 0 to 7); from position 8 on
// every channel plays.
constexpr int INTRO_POSITIONS = 8;
constexpr double LONGEST_SILENCE_SECONDS = 8.0;

// Everything observed while the song plays once through.
struct SongRun {
  int loop_ticks = 0;           // from the first row to the first return to a played position
  int loop_target = -1;         // the position the song returns to
  std::set<int> played_instruments;
  std::bitset<16> effects;      // effects of the rows played; effect 0 only with a parameter
  int longest_silence_ticks[CHANNEL_COUNT] = {};   // voice inactive or at volume 0
  int longest_without_note_ticks[CHANNEL_COUNT] = {};  // no new note: a silence or one held drone
  double side_level[2] = {};    // mean absolute voice amplitude per side after the intro
};

// A private copy of the embedded module, so each test loads its own bytes.
class EmbeddedSong {
 public:
  EmbeddedSong() : bytes_(zorvanth_song, zorvanth_song + zorvanth_song_size), module_(bytes_.data(), bytes_.size()) {}
  SongModule& module() { return module_; }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
  SongModule module_;
};

// Plays the song from its start until a row is about to be read at the start
// of a position that has been played before. Runs the sequencer and renders
// each tick's frames through the voices, as the player thread does, without
// waiting for a sound device.
SongRun play_once(SongModule& module) {
  SongRun run;
  platform::test::reset_sound();
  MusicPlayer player(&module, nullptr, true);
  EXPECT_TRUE(player.output->open(CHANNEL_COUNT, true));
  player.output->set_pan(0, -10000);
  player.output->set_pan(1, 10000);
  player.output->set_pan(2, 10000);
  player.output->set_pan(3, -10000);
  Voice* voices = player.output->voices;

  std::vector<bool> position_played(module.song_length, false);
  int first_row_tick = -1;
  int intro_end_tick = -1;
  int last_sounding[CHANNEL_COUNT] = {};
  int last_note[CHANNEL_COUNT] = {};
  double side_sum[2] = {};
  long side_frames = 0;

  for (int tick = 0; tick < 60 * 60 * TICKS_PER_SECOND; ++tick) {
    const bool row_due = player.tick_count + 1 >= player.speed;
    if (row_due && player.row == 0) {
      if (position_played[player.position]) {
        run.loop_ticks = tick - first_row_tick;
        run.loop_target = player.position;
        break;
      }
      position_played[player.position] = true;
      if (player.position == INTRO_POSITIONS && intro_end_tick < 0) {
        intro_end_tick = tick;
        std::fill(std::begin(last_sounding), std::end(last_sounding), tick);
        std::fill(std::begin(last_note), std::end(last_note), tick);
      }
    }
    if (row_due && first_row_tick < 0) first_row_tick = tick;

    player.tick();

    for (int ch = 0; ch < CHANNEL_COUNT; ++ch) {
      const Channel& channel = player.channels[ch];
      if (row_due) {
        if (channel.effect != 0 || channel.param != 0) run.effects.set(channel.effect);
        if (channel.note_on) {
          run.played_instruments.insert(channel.instrument);
          last_note[ch] = tick;
        }
      }
      const Voice& voice = voices[ch];
      if (voice.active && voice.volume > 0) last_sounding[ch] = tick;
      if (intro_end_tick >= 0) {
        run.longest_silence_ticks[ch] = std::max(run.longest_silence_ticks[ch], tick - last_sounding[ch]);
        run.longest_without_note_ticks[ch] = std::max(run.longest_without_note_ticks[ch], tick - last_note[ch]);
      }
    }
    for (int ch = 0; ch < CHANNEL_COUNT; ++ch) {
      std::int32_t values[BLOCK_FRAMES] = {};
      voices[ch].mix(values, BLOCK_FRAMES);
      if (intro_end_tick >= 0)
        for (std::int32_t value : values) side_sum[voices[ch].left != 0 ? 0 : 1] += std::abs(value);
    }
    if (intro_end_tick >= 0) side_frames += BLOCK_FRAMES;
  }
  if (side_frames > 0) {
    run.side_level[0] = side_sum[0] / side_frames;
    run.side_level[1] = side_sum[1] / side_frames;
  }
  return run;
}

class SongFacts : public ::testing::Test {
 protected:
  // The song is played once for all the facts below.
  static void SetUpTestSuite() {
    song_ = new EmbeddedSong();
    load_result_ = song_->module().load();
    if (load_result_ == 0) run_ = new SongRun(play_once(song_->module()));
  }
  void SetUp() override {
    ASSERT_EQ(load_result_, 0) << "the embedded song is refused by the loader";
    ASSERT_NE(run_, nullptr);
  }
  static void TearDownTestSuite() {
    delete run_;
    delete song_;
    run_ = nullptr;
    song_ = nullptr;
  }
  static EmbeddedSong* song_;
  static int load_result_;
  static SongRun* run_;
};

EmbeddedSong* SongFacts::song_ = nullptr;
int SongFacts::load_result_ = 1;
SongRun* SongFacts::run_ = nullptr;

TEST_F(SongFacts, IsATitledV3ModuleUnder32KiB) {
  const SongModule& module = song_->module();
  const std::uint8_t* tag = module.data + song_format::VERSION_OFFSET;
  EXPECT_EQ(std::string(tag, tag + song_format::TAG_SIZE), song_format::TAG_V3);
  EXPECT_LT(song_->size(), 32u * 1024u);
  EXPECT_GT(std::string(module.title).size(), 0u);
}

TEST_F(SongFacts, PlaysAtLeastTwoAndAHalfMinutesBeforeItLoopsBackPastTheIntro) {
  EXPECT_GE(run_->loop_ticks, 150 * TICKS_PER_SECOND) << run_->loop_ticks / double(TICKS_PER_SECOND) << " s";
  // The loop is a jump back, not the wrap at the end, and it skips the quiet
  // first half of the intro.
  EXPECT_GT(run_->loop_target, 0);
  EXPECT_LE(run_->loop_target, INTRO_POSITIONS);
  EXPECT_TRUE(run_->effects.test(7));
}

TEST_F(SongFacts, EveryInstrumentItDefinesIsPlayed) {
  const SongModule& module = song_->module();
  int synths = 0, samples = 0;
  for (int n = 1; n <= 15; ++n) {
    const Instrument& instrument = module.instruments[n - 1];
    std::uint16_t length = 0, loop_start = 0, loop_length = 0, volume = 0;
    std::uint8_t* data = nullptr;
    const bool defined = instrument.is_synth() ||
                         (module.get_sample(static_cast<std::int16_t>(n), length, loop_start, loop_length, volume, data) &&
                          length > 0);
    if (!defined) continue;
    (instrument.is_synth() ? synths : samples) += 1;
    EXPECT_TRUE(run_->played_instruments.count(n)) << "instrument " << n << " is never played";
  }
  EXPECT_GE(synths, 6);
  EXPECT_EQ(samples, 3);
  for (int n : run_->played_instruments) EXPECT_TRUE(n >= 1 && n <= 15) << "a note names instrument " << n;
}

TEST_F(SongFacts, PlayedInstrumentsUseEverySynthModulator) {
  const SongModule& module = song_->module();
  bool envelope = false, pitch = false, inversion = false, poke = false;
  std::set<int> morph_kinds;
  for (int n : run_->played_instruments) {
    std::uint8_t env = 0, vib = 0, inv = 0, morph = 0, pk = 0;
    if (!module.get_controls(static_cast<std::int16_t>(n), env, vib, inv, morph, pk)) continue;
    envelope |= env != 0;
    pitch |= vib != 0;
    inversion |= inv != 0;
    poke |= pk != 0;
    if (morph != 0) morph_kinds.insert(morph);
  }
  EXPECT_TRUE(envelope);
  EXPECT_TRUE(pitch);
  EXPECT_TRUE(inversion);
  EXPECT_TRUE(poke);
  for (int kind : {1, 2, 3, 4}) EXPECT_TRUE(morph_kinds.count(kind)) << "morph kind " << kind;
}

TEST_F(SongFacts, UsesTheTrackerEffects) {
  struct Case {
    int effect;
    const char* name;
  };
  const Case cases[] = {{0, "row arpeggio"},      {1, "set volume"},       {2, "set speed"},
                        {4, "period bend up"},    {5, "period bend down"}, {6, "vibrato"},
                        {7, "position jump"},     {8, "slide"},            {9, "lasting arpeggio"},
                        {10, "transpose mask"},   {13, "legato, morph"},   {14, "legato, envelope"},
                        {15, "legato"}};
  for (const Case& c : cases) EXPECT_TRUE(run_->effects.test(c.effect)) << "effect " << c.effect << ", " << c.name;
}

// A synth voice sounds on after its last note, so a channel without notes is
// either silent or a drone: both are checked.
TEST_F(SongFacts, NoChannelFallsSilentOrDronesAfterTheIntro) {
  for (int ch = 0; ch < CHANNEL_COUNT; ++ch) {
    EXPECT_LE(run_->longest_silence_ticks[ch], LONGEST_SILENCE_SECONDS * TICKS_PER_SECOND)
        << "channel " << ch << " is silent for " << run_->longest_silence_ticks[ch] / double(TICKS_PER_SECOND) << " s";
    EXPECT_LE(run_->longest_without_note_ticks[ch], LONGEST_SILENCE_SECONDS * TICKS_PER_SECOND)
        << "channel " << ch << " plays no note for " << run_->longest_without_note_ticks[ch] / double(TICKS_PER_SECOND)
        << " s";
  }
}

TEST_F(SongFacts, BothSidesCarryComparableSound) {
  const double left = run_->side_level[0], right = run_->side_level[1];
  EXPECT_GT(left, 0.0);
  EXPECT_GT(right, 0.0);
  EXPECT_GE(std::min(left, right), 0.5 * std::max(left, right)) << "left " << left << ", right " << right;
}

}  // namespace
