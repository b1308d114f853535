// SoundOutput on the test backend's virtual-clock device: open and its
// failures, close, the per-voice operations, the mix, and writing blocks into
// the ring with the free-space rule and its pacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "module_builder.h"
#include "platform/test/test_backend.h"
#include "platform/test/test_sound.h"
#include "platform/virtual_time.h"
#include "platform/virtual/virtual_sound.h"
#include "player/sound_output.h"
#include "reference_mixer.h"

namespace backend = platform::test;
namespace vsound = platform::virtual_sound;

namespace {

// Instrument 1: a looping sample at the constant level 218 (90 above zero);
// instrument 2: a synth instrument on table 0.
ModuleBuilder constant_song() {
  ModuleBuilder builder(1, 1, 1);
  builder.slot(0, 0, 1).sample(1, std::vector<std::uint8_t>(64, 218), 0, 32).synth(2, SynthRecord{});
  return builder;
}

// Each test starts from a reset backend and sound device, and TearDown closes the output, so a
// test that leaves the output open still releases its device objects before the next test.
class SoundOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend::reset();
    backend::reset_sound();
    // The module must load with status 0 before any test touches the output.
    ASSERT_EQ(song.loaded, 0);
  }
  void TearDown() override {
    output.close();
    backend::reset_sound();
  }

  // The bytes of the virtual device's ring for the current stream; only meaningful while a stream
  // exists.
  const std::uint8_t* ring() const { return vsound::ring(output.stream); }

  // Keeps the recorded backend calls in their order and returns those that begin with the prefix;
  // rfind from position 0 only matches at the start.
  std::vector<std::string> calls_starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& call : backend::calls())
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
  }

  // song is declared before output, so it is built first and output's pointer to song.module
  // refers to a constructed module.
  LoadedModule song{constant_song()};
  SoundOutput output{nullptr, &song.module};
};

}  // namespace

// The exact order of device calls is checked, not just their presence, so adding, dropping or
// reordering a step in open breaks this test.
TEST_F(SoundOutputTest, OpenCreatesTheDeviceBuffersAndASilentLoopingStream) {
  ASSERT_TRUE(output.open(4, true));
  EXPECT_EQ(calls_starting("sound_"),
            (std::vector<std::string>{"sound_create_device", "sound_initialise", "sound_set_cooperative_level",
                                      "sound_create_primary_buffer", "sound_set_format", "sound_play", "sound_play",
                                      "sound_create_stream", "sound_set_volume", "sound_set_frequency",
                                      "sound_set_pan", "sound_play(looping)"}));
  EXPECT_EQ(output.format.channels, 2);
  EXPECT_EQ(output.format.samples_per_second, 44100u);
  EXPECT_EQ(output.format.bits_per_sample, 8);
  // block_align is channels times bytes per sample (2 x 8 / 8 = 2), and the byte rate is 44100 x 2
  // = 88200.
  EXPECT_EQ(output.format.block_align, 2);
  EXPECT_EQ(output.format.average_bytes_per_second, 88200u);
  ASSERT_NE(output.stream, nullptr);
  EXPECT_EQ(vsound::ring_size(output.stream), STREAM_BYTES);
  // 128 is the zero level of unsigned 8-bit samples, so a freshly opened ring plays silence.
  EXPECT_TRUE(std::all_of(ring(), ring() + STREAM_BYTES, [](std::uint8_t b) { return b == 128; }));
  EXPECT_TRUE(vsound::is_playing(output.stream));
}

// One failure case for open: the backend call to fail, whether open still succeeds, and whether a
// stream is left.
struct OpenFailureRow {
  const char* step;
  bool opens;
  bool has_stream;
};

// Lets gtest name a failing row by its step instead of dumping raw bytes.
void PrintTo(const OpenFailureRow& row, std::ostream* out) { *out << row.step; }

// The fixture's SetUp still runs for each row, so every failure starts from a reset backend.
class OpenFailureTest : public SoundOutputTest, public ::testing::WithParamInterface<OpenFailureRow> {};

TEST_P(OpenFailureTest, FailsOrGoesOnAsItsStepDecides) {
  const OpenFailureRow& row = GetParam();
  // Marks the named backend call to fail during the open that follows.
  backend::fail(row.step);
  EXPECT_EQ(output.open(4, true), row.opens);
  EXPECT_EQ(output.stream != nullptr, row.has_stream);
  if (!row.opens) {
    // Every failure from the device on releases everything it created.
    EXPECT_EQ(vsound::live_objects(), 0);
    EXPECT_EQ(output.device, nullptr);
    EXPECT_EQ(output.primary, nullptr);
  }
}

// The name generator turns each step into the instance's test name.
INSTANTIATE_TEST_SUITE_P(
    Steps, OpenFailureTest,
    ::testing::Values(OpenFailureRow{"sound_create_device", false, false},
                      OpenFailureRow{"sound_initialise", false, false},
                      OpenFailureRow{"sound_set_cooperative_level", false, false},
                      // Without a primary buffer the output runs without a stream.
                      OpenFailureRow{"sound_create_primary_buffer", true, false},
                      OpenFailureRow{"sound_create_stream", false, false},
                      OpenFailureRow{"sound_lock", false, false},
                      // Failures of these are ignored.
                      OpenFailureRow{"sound_set_format", true, true}, OpenFailureRow{"sound_play", true, true},
                      OpenFailureRow{"sound_set_volume", true, true}, OpenFailureRow{"sound_set_pan", true, true}),
    [](const auto& info) { return std::string(info.param.step); });

// A missing module and a voice count of 0 both fail, while a device that reports
// already_initialised counts as a successful initialise.
TEST_F(SoundOutputTest, OpenFailsWithoutModuleOrVoicesAndAcceptsAnInitialisedDevice) {
  SoundOutput without_module(nullptr, nullptr);
  EXPECT_FALSE(without_module.open(4, true));
  EXPECT_FALSE(output.open(0, true));
  backend::set_initialise_result(platform::SoundResult::already_initialised);
  EXPECT_TRUE(output.open(4, true));
}

// The stream's volume, frequency, pan and looping play all come before the first lock, so a
// failing lock still leaves them issued even though open reports failure.
TEST_F(SoundOutputTest, OpenStillStartsTheStreamWhenTheFirstLockFails) {
  backend::fail("sound_lock");
  EXPECT_FALSE(output.open(4, true));
  const auto calls = calls_starting("sound_");
  for (const char* step : {"sound_set_volume", "sound_set_frequency", "sound_set_pan", "sound_play(looping)"})
    EXPECT_NE(std::find(calls.begin(), calls.end(), step), calls.end()) << step;
}

// A failed primary buffer alone lets open succeed without a stream; adding a failed cooperative
// level turns it into a failure that releases every object.
TEST_F(SoundOutputTest, WithPrimaryAndCooperativeLevelBothFailingOpenFails) {
  backend::fail("sound_create_primary_buffer");
  backend::fail("sound_set_cooperative_level");
  EXPECT_FALSE(output.open(4, true));
  EXPECT_EQ(vsound::live_objects(), 0);
}

// close drops the voices and mix buffer but keeps write_offset and voice_count; a second close
// must issue no further release calls.
TEST_F(SoundOutputTest, CloseReleasesOnceAndKeepsTheWriteOffset) {
  ASSERT_TRUE(output.open(4, true));
  output.write_offset = 1234;
  output.close();
  EXPECT_EQ(vsound::live_objects(), 0);
  EXPECT_EQ(output.voices, nullptr);
  EXPECT_EQ(output.mix_buffer, nullptr);
  EXPECT_EQ(output.write_offset, 1234u);
  EXPECT_EQ(output.voice_count, 4);
  const auto released = calls_starting("sound_release").size();
  output.close();
  EXPECT_EQ(calls_starting("sound_release").size(), released);
}

// The live object count after reopening equals the count after the first open, so the earlier
// device objects were released rather than leaked.
TEST_F(SoundOutputTest, OpeningAgainReleasesTheEarlierObjects) {
  ASSERT_TRUE(output.open(4, true));
  const int first = vsound::live_objects();
  ASSERT_TRUE(output.open(2, false));
  EXPECT_EQ(vsound::live_objects(), first);
  EXPECT_EQ(output.voice_count, 2);
}

// With four voices, 4 is one past the last index and -1 is below the first; every per-voice call
// rejects both.
TEST_F(SoundOutputTest, VoiceIndexOutsideTheVoicesChangesNothing) {
  ASSERT_TRUE(output.open(4, true));
  for (std::int16_t index : {std::int16_t{4}, std::int16_t{-1}}) {
    EXPECT_FALSE(output.play_note(index, 1, 4096, 64)) << index;
    EXPECT_FALSE(output.stop_voice(index)) << index;
    EXPECT_FALSE(output.set_pan(index, 10000)) << index;
    EXPECT_FALSE(output.set_rate(index, 4096)) << index;
    EXPECT_FALSE(output.set_volume(index, 10)) << index;
    EXPECT_FALSE(output.set_overlay(index, nullptr, 0, 32)) << index;
  }
  // The voices keep their initial state: inactive and on the left side.
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(output.voices[v].active, 0);
    EXPECT_EQ(output.voices[v].left, 1);
  }
  // Index 3, the last voice, is accepted.
  EXPECT_TRUE(output.set_rate(3, 4096));
}

// Instrument 0 and instrument 16 both fail to start; the song only defines instruments 1 and 2.
TEST_F(SoundOutputTest, PlayNoteStartsSamplesAndSynthWaveforms) {
  ASSERT_TRUE(output.open(4, true));
  EXPECT_FALSE(output.play_note(0, 0, 4096, 64));
  EXPECT_FALSE(output.play_note(0, 16, 4096, 64));

  ASSERT_TRUE(output.play_note(0, 1, 4096, 200));
  const Voice& sample = output.voices[0];
  EXPECT_EQ(sample.active, 1);
  EXPECT_EQ(sample.volume, 64);  // limited
  EXPECT_EQ(sample.length, 64);
  EXPECT_EQ(sample.loop_length, 64);
  // step is the output rate over the note's rate: 44100 / 4096 gives about 10.77 output frames per
  // source sample.
  EXPECT_DOUBLE_EQ(sample.step, 44100.0 / 4096);

  // Instrument 2 is the synth, so the voice plays a 32-byte waveform looped whole, straight from
  // the module's table bank.
  ASSERT_TRUE(output.play_note(1, 2, 0, 30));
  const Voice& synth = output.voices[1];
  EXPECT_EQ(synth.data, song.module.tables);
  EXPECT_EQ(synth.length, 32);
  EXPECT_EQ(synth.loop_start, 0);
  EXPECT_EQ(synth.loop_length, 32);
  EXPECT_EQ(synth.volume, 30);
  EXPECT_DOUBLE_EQ(synth.step, 44100.0);  // rate 0 plays as 1
}

TEST_F(SoundOutputTest, PanPicksASideInStereoAndTheOnlyChannelInMono) {
  ASSERT_TRUE(output.open(4, true));
  // A negative pan selects the left side (left = 1); zero and positive pans select the right.
  const std::pair<std::int32_t, std::uint8_t> stereo_rows[] = {{-10000, 1}, {-1, 1}, {0, 0}, {10000, 0}};
  for (auto [pan, left] : stereo_rows) {
    output.set_pan(0, pan);
    EXPECT_EQ(output.voices[0].left, left) << pan;
  }
  output.close();
  // In mono even a full right pan leaves left at 1.
  ASSERT_TRUE(output.open(4, false));
  output.set_pan(0, 10000);
  EXPECT_EQ(output.voices[0].left, 1);
}

// Rate 44100 gives step 1, one source sample per frame, at the constant level 90 and full volume.
// Voice 0 is on the left, so only even bytes carry sound and odd bytes stay at 128.
TEST_F(SoundOutputTest, MixIsAOnePoleSumRestartedAtEveryBlock) {
  ASSERT_TRUE(output.open(4, true));
  output.play_note(0, 1, 44100, 64);
  output.render_tick();
  output.render_tick();
  const std::uint8_t* bytes = ring();
  // Both blocks rendered by the two ticks must open with the same rising values 22, 28, 29, so the
  // filter state starts afresh at every block.
  for (std::uint32_t block : {0u, MIX_BUFFER_BYTES}) {
    const std::uint8_t expected_left[] = {128 + 22, 128 + 28, 128 + 29, 128 + 29, 128 + 29};
    for (int frame = 0; frame < 5; ++frame) {
      EXPECT_EQ(bytes[block + 2 * frame], expected_left[frame]) << "block at " << block << " frame " << frame;
      EXPECT_EQ(bytes[block + 2 * frame + 1], 128);
    }
    // The last frame of each block holds the settled value 29.
    EXPECT_EQ(bytes[block + MIX_BUFFER_BYTES - 2], 128 + 29);
  }
  EXPECT_EQ(output.write_offset, 2 * MIX_BUFFER_BYTES);
}

// A mono block writes one byte per frame, so write_offset advances by BLOCK_FRAMES rather than the
// stereo block size. Voice 2 is used to show that the side does not matter in mono.
TEST_F(SoundOutputTest, MonoMixWritesOneByteAFrame) {
  ASSERT_TRUE(output.open(4, false));
  output.play_note(2, 1, 44100, 64);
  output.render_tick();
  EXPECT_EQ(ring()[0], 128 + 22);
  EXPECT_EQ(ring()[1], 128 + 28);
  EXPECT_EQ(output.write_offset, static_cast<std::uint32_t>(BLOCK_FRAMES));
}

// Without a primary buffer there is no stream: render_tick still reports success, but no virtual
// time passes and nothing is written.
TEST_F(SoundOutputTest, RenderTickWithoutAStreamReturnsAtOnce) {
  backend::fail("sound_create_primary_buffer");
  ASSERT_TRUE(output.open(4, true));
  const auto before = platform::virtual_time::now();
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(output.render_tick());
  EXPECT_EQ(platform::virtual_time::now(), before);
  EXPECT_EQ(output.write_offset, 0u);
}

// Blocks of 1764 bytes: 18 fit into the empty ring at once; the 19th waits
// 10 ms for the device to play 882 bytes, then wraps round the ring's end
// into two regions.
TEST_F(SoundOutputTest, WriteWaitsForRoomAndWrapsRoundTheRing) {
  ASSERT_TRUE(output.open(4, true));
  std::vector<std::uint8_t> block(MIX_BUFFER_BYTES);
  for (int n = 1; n <= 18; ++n) {
    // Each of the first 18 blocks is filled with its own number, so the bytes that survive the
    // wrap can be traced back to their block.
    std::fill(block.begin(), block.end(), static_cast<std::uint8_t>(n));
    output.write_block(block.data(), MIX_BUFFER_BYTES);
  }
  EXPECT_EQ(platform::virtual_time::now(), 0u);
  EXPECT_EQ(output.write_offset, 18 * MIX_BUFFER_BYTES);

  // A repeating 7-byte pattern shows that both parts of the wrapped block land in order.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(100 + i % 7);
  output.write_block(block.data(), MIX_BUFFER_BYTES);
  // At 88200 bytes per second, 10 ms plays exactly the 882 bytes the 19th block needs.
  EXPECT_EQ(platform::virtual_time::now(), 10u);
  // The offset wraps past the ring's end: 19 blocks minus the ring size.
  EXPECT_EQ(output.write_offset, 19 * MIX_BUFFER_BYTES - STREAM_BYTES);
  // Bytes from the end of block 18 to the ring's end; the rest of the block goes to the start of
  // the ring.
  const std::uint32_t first_part = STREAM_BYTES - 18 * MIX_BUFFER_BYTES;
  EXPECT_TRUE(std::equal(block.begin(), block.begin() + first_part, ring() + 18 * MIX_BUFFER_BYTES));
  EXPECT_TRUE(std::equal(block.begin() + first_part, block.end(), ring()));
  // The byte just after the wrapped part still holds block 1's value.
  EXPECT_EQ(ring()[output.write_offset], 1);  // the rest of the first block is not overwritten
}

// The first virtual second fills the ring and reaches a steady state. In the second, the writer
// must be paced by the device alone: 50 blocks x 1764 bytes = 88200 bytes, one second of 8-bit
// stereo at 44100 Hz.
TEST_F(SoundOutputTest, WritingPacesItselfToFiftyBlocksASecond) {
  ASSERT_TRUE(output.open(4, true));
  std::vector<std::uint8_t> block(MIX_BUFFER_BYTES, 128);
  while (platform::virtual_time::now() < 1000) output.write_block(block.data(), MIX_BUFFER_BYTES);
  int blocks = 0;
  while (platform::virtual_time::now() < 2000) {
    output.write_block(block.data(), MIX_BUFFER_BYTES);
    ++blocks;
  }
  EXPECT_EQ(blocks, 50);
}

// Equal positions mean an empty ring, and the writer never makes them equal
// by filling the ring: a block that would end exactly at the play position
// waits for the device, or the next one would take the full ring for an
// empty one and overwrite what has not been played.
TEST_F(SoundOutputTest, RingIsEmptyAtEqualPositionsAndNeverFilledToThePlayPosition) {
  ASSERT_TRUE(output.open(4, true));
  // 1000 ms at 88200 bytes per second.
  platform::virtual_time::advance(1000);  // the play position moves on 88200 bytes
  std::uint32_t play = 0, write = 0;
  platform::sound_get_position(output.stream, play, write);
  // The device's play position wraps modulo the ring size.
  ASSERT_EQ(play, 88200u % STREAM_BYTES);
  // Setting the writer's offset to the play position makes the ring count as empty.
  output.write_offset = play;
  std::vector<std::uint8_t> block(MIX_BUFFER_BYTES, 7);
  for (int n = 0; n < 18; ++n) output.write_block(block.data(), MIX_BUFFER_BYTES);
  EXPECT_EQ(platform::virtual_time::now(), 1000u) << "18 blocks go into the empty ring at once";

  // A new stream, played for 20 ms: one block (1764 bytes) past the offset
  // the writer is at.
  output.close();
  ASSERT_TRUE(output.open(4, true));
  output.write_offset = 0;
  // 20 ms at 88200 bytes per second is 1764 bytes, one block.
  platform::virtual_time::advance(20);
  platform::sound_get_position(output.stream, play, write);
  ASSERT_EQ(play, MIX_BUFFER_BYTES);
  // The free space from offset 0 up to the play position is exactly one block, and writing it
  // would make the positions equal. So the writer waits: virtual time was 1020 and becomes 1030,
  // 10 ms later.
  output.write_block(block.data(), MIX_BUFFER_BYTES);
  EXPECT_EQ(platform::virtual_time::now(), 1030u) << "the block waited for the device";
}

// When the lock fails, the block is dropped (the ring stays at 128), but write_offset still
// advances one block, so the pacing is unchanged.
TEST_F(SoundOutputTest, FailedLockDropsTheBlockButKeepsTheTiming) {
  ASSERT_TRUE(output.open(4, true));
  backend::fail("sound_lock");
  std::vector<std::uint8_t> block(MIX_BUFFER_BYTES, 9);
  output.write_block(block.data(), MIX_BUFFER_BYTES);
  EXPECT_EQ(output.write_offset, MIX_BUFFER_BYTES);
  EXPECT_EQ(ring()[0], 128);
}

TEST_F(SoundOutputTest, StopRequestEndsTheWaitForRoom) {
  ASSERT_TRUE(output.open(4, true));
  platform::EventHandle stop = platform::create_event(true);
  output.stop_event = stop;
  std::vector<std::uint8_t> block(MIX_BUFFER_BYTES, 9);
  for (int n = 0; n < 18; ++n) output.write_block(block.data(), MIX_BUFFER_BYTES);
  // Once the stop event is set, the 19th block gives up waiting for room: nothing is written, the
  // offset stays at 18 blocks, and no virtual time passes.
  platform::set_event(stop);
  output.write_block(block.data(), MIX_BUFFER_BYTES);
  EXPECT_EQ(output.write_offset, 18 * MIX_BUFFER_BYTES);
  EXPECT_EQ(platform::virtual_time::now(), 0u);
  // Cleared before the event is closed, so the output no longer refers to a closed handle.
  output.stop_event = nullptr;
  platform::close_event(stop);
}

// The fast mix against the plain per-frame reference mixer, block by block,
// from voice states no song reaches as well as ordinary ones: any number of
// voices (the game's four get a division of their own), mono and stereo,
// rates above the output rate, volumes beyond 64, positions past a loop's
// end, silent and ended voices.
TEST_F(SoundOutputTest, MixBlockMakesTheBytesOfThePerFrameMix) {
  // A fixed seed keeps the random voice states the same on every run.
  std::mt19937 random(7);
  std::vector<std::uint8_t> data(512);
  for (auto& b : data) b = static_cast<std::uint8_t>(random());
  // The steps span rates above the output rate (0.37), equal to it (1.0), in between, the note
  // rates 4096 and 8363, and rate 1 (44100).
  const double steps[] = {0.37, 1.0, 2.5, 44100.0 / 4096, 44100.0 / 8363, 44100.0};
  for (int voices = 1; voices <= 5; ++voices) {
    for (bool stereo : {true, false}) {
      // A second output with the same module, mixed by the reference mixer from identical voice
      // states.
      SoundOutput plain(nullptr, &song.module);
      ASSERT_TRUE(output.open(static_cast<std::int16_t>(voices), stereo));
      ASSERT_TRUE(plain.open(static_cast<std::int16_t>(voices), stereo));
      for (int v = 0; v < voices; ++v) {
        Voice& voice = output.voices[v];
        const auto length = static_cast<std::uint16_t>(random() % 513);
        // One draw in four gives a loop of 0 to 3 bytes; the rest give up to 299.
        const auto loop_length = static_cast<std::uint16_t>(random() % 4 == 0 ? random() % 4 : random() % 300);
        // The loop start is kept at or below 512 minus the loop length, so the loop's end stays
        // inside the 512-byte data.
        voice.start(data.data(), length, static_cast<std::uint16_t>(random() % (513 - loop_length)), loop_length);
        // Half of the voices get a 32-byte overlay at data + 100, placed at a random position from
        // 0 to 63.
        if (random() % 2 == 0) voice.set_overlay(data.data() + 100, static_cast<std::uint16_t>(random() % 64), 32);
        voice.step = steps[random() % std::size(steps)];
        voice.phase = voice.step * static_cast<double>(random() % 1000) / 1000.0;
        // Volumes range from -10 to 79, outside the 0-to-64 range a note can set.
        voice.volume = static_cast<std::int32_t>(random() % 90) - 10;
        // Positions up to 399 can lie past the sample's length or its loop's end.
        voice.position = static_cast<std::uint16_t>(random() % 400);
        voice.active = random() % 5 != 0 ? 1 : 0;
        voice.left = static_cast<std::uint8_t>(random() % 2);
        // plain receives a copy, so both mixers start from the same state.
        plain.voices[v] = voice;
      }
      // Six blocks in a row also check the position, phase and active state that each block
      // carries into the next.
      for (int block = 0; block < 6; ++block) {
        const std::uint32_t bytes = output.mix_block();
        ASSERT_EQ(reference::mix_block(plain), bytes);
        ASSERT_TRUE(std::equal(output.mix_buffer, output.mix_buffer + bytes, plain.mix_buffer))
            << voices << " voices, stereo " << stereo << ", block " << block;
        for (int v = 0; v < voices; ++v) {
          EXPECT_EQ(output.voices[v].position, plain.voices[v].position) << v;
          EXPECT_EQ(output.voices[v].phase, plain.voices[v].phase) << v;
          EXPECT_EQ(output.voices[v].active, plain.voices[v].active) << v;
        }
      }
      output.close();
    }
  }
}
