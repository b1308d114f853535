// The offline renderer: regression hashes of whole renders of the fixture
// song, the loop count, the stream's layout, exactly the ticks a render
// needs, and the WAV header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "module_builder.h"
#include "render_song.h"

namespace {

// Bytes one tick of sound fills. The header checked below gives 44100 stereo 8-bit frames a
// second, 88200 bytes, so 1764 bytes are 882 frames, a fiftieth of a second; every size here is a
// count of ticks times this.
constexpr std::size_t BLOCK = 1764;

// Reads the whole file as raw bytes; a path that cannot be opened gives an empty vector, which
// then fails to load.
std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// 64-bit FNV-1a with the standard offset basis and prime; an empty input hashes to the basis
// itself.
std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
  return hash;
}

// A module read from a file and loaded, kept alive with its bytes.
struct FileModule {
  // bytes is declared before module, so it is filled before module is built from its data pointer;
  // reordering the members would hand module a pointer into an empty vector. loaded keeps load()'s
  // result, 0 when the module loaded.
  explicit FileModule(const std::string& path) : bytes(read_file(path)), module(bytes.data(), bytes.size()) {
    loaded = module.load();
  }
  std::vector<std::uint8_t> bytes;
  SongModule module;
  int loaded;
};

}  // namespace

// One loop is 21 + 192 = 213 ticks; each further loop adds 192, so three loops are 21 + 576 = 597.
TEST(Render, LoopOfTheFixtureSongEndsBeforeItsFirstRowComesRound) {
  FileModule song(REPLAY_EFFECTS_MODULE);
  ASSERT_EQ(song.loaded, 0);
  // 21 ticks before the first row, then 48 rows of 4 ticks; the jump back
  // to position 0 closes each loop.
  EXPECT_EQ(render::ticks_for_loops(song.module, 1), 21 + 48 * 4);
  EXPECT_EQ(render::ticks_for_loops(song.module, 3), 21 + 3 * 48 * 4);
}

TEST(Render, JumpBackToTheSamePositionCountsAsALoop) {
  // Position 0 jumps forward to position 1 (no loop), which jumps to itself.
  ModuleBuilder builder(2, 1, 1);
  // Both positions play pattern 1, whose row 15 has effect 7 with parameter 1, a jump to position
  // 1. A one-word-looped sample of 200s keeps the channel sounding.
  builder.slot(0, 0, 1).slot(1, 0, 1).sample(1, std::vector<std::uint8_t>(8, 200), 0, 4).step(1, 15, 0, 0, 7, 1);
  LoadedModule looping(builder);
  ASSERT_EQ(looping.loaded, 0);
  // At the default speed of 6, positions 0 and 1 take 16 rows of 6 ticks each before the loop
  // closes: 21 + 192 = 213.
  EXPECT_EQ(render::ticks_for_loops(looping.module, 1), 21 + 2 * 16 * 6);
}

struct HashRow {
  int loops;
  std::size_t bytes;
  std::uint64_t hash;
};

TEST(Render, WholeRendersOfTheFixtureSongKeepTheirBytes) {
  // The byte counts are the tick counts of one and two loops times BLOCK, as ticks_for_loops gives
  // above.
  const HashRow rows[] = {
      {1, (21 + 192) * BLOCK, 0xc622207ef8c7bbdeull},
      {2, (21 + 2 * 192) * BLOCK, 0x5eb35a1c57473501ull},
  };
  for (const HashRow& row : rows) {
    FileModule song(REPLAY_EFFECTS_MODULE);
    ASSERT_EQ(song.loaded, 0);
    const auto bytes = render::render_bytes(song.module, row.bytes);
    ASSERT_EQ(bytes.size(), row.bytes);
    // On a mismatch the actual hash is printed in hex, ready to compare with the table.
    EXPECT_EQ(fnv1a(bytes), row.hash) << "loops " << row.loops << std::hex << " hash 0x" << fnv1a(bytes);
  }
}

TEST(Render, SameSongRendersTheSameBytesEveryTime) {
  FileModule first(EMBEDDED_SONG_MODULE);
  FileModule second(EMBEDDED_SONG_MODULE);
  ASSERT_EQ(first.loaded, 0);
  // Seven bytes into a 501st tick, so the last block is a partial one. Two separately loaded
  // copies must render alike, so nothing carries over between renders.
  const auto a = render::render_bytes(first.module, 500 * BLOCK + 7);
  const auto b = render::render_bytes(second.module, 500 * BLOCK + 7);
  EXPECT_EQ(a.size(), 500 * BLOCK + 7);
  EXPECT_EQ(a, b);
  // 128 is silence in unsigned 8-bit PCM; no voice plays during the 21 ticks before the first row.
  EXPECT_TRUE(std::all_of(a.begin(), a.begin() + 21 * BLOCK, [](std::uint8_t x) { return x == 128; }));
  // Guards against a renderer that only ever writes silence.
  EXPECT_FALSE(std::all_of(a.begin(), a.end(), [](std::uint8_t x) { return x == 128; }));
}

TEST(Render, ChannelsZeroAndThreeSoundLeftOneAndTwoRight) {
  for (int ch = 0; ch < 4; ++ch) {
    ModuleBuilder builder(1, 1, 1);
    // Only channel ch plays pattern 1; pattern 0 plays silent rows on the other three.
    for (int c = 0; c < 4; ++c) builder.slot(0, c, c == ch ? 1 : 0);
    // Note 1 of instrument 1 on row 0; the sample loops over all 32 words, so it sounds for the
    // whole render.
    builder.sample(1, std::vector<std::uint8_t>(64, 250), 0, 32).step(1, 0, 1, 1, 0, 0);
    LoadedModule song(builder);
    ASSERT_EQ(song.loaded, 0);
    const auto bytes = render::render_bytes(song.module, 30 * BLOCK);
    const bool left = ch == 0 || ch == 3;
    bool left_sounds = false, right_sounds = false;
    // Frames are interleaved, left byte first; 30 * BLOCK is even, so i + 1 stays inside.
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
      left_sounds |= bytes[i] != 128;
      right_sounds |= bytes[i + 1] != 128;
    }
    EXPECT_EQ(left_sounds, left) << "channel " << ch;
    EXPECT_EQ(right_sounds, !left) << "channel " << ch;
  }
}

TEST(Render, WavFileHeader) {
  const auto wav = render::wav_header(4);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  // The RIFF size is the data size plus 36: 4 + 36 = 40.
  EXPECT_EQ(wav[4], 40);
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  // fmt chunk of 16 bytes: PCM format 1, 2 channels, 44100 Hz (0xAC44), 88200 bytes a second
  // (0x015888), 2 bytes a frame, 8 bits a sample, all little-endian.
  const std::uint8_t format[] = {16, 0, 0, 0, 1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 0x01, 0, 2, 0, 8, 0};
  EXPECT_TRUE(std::equal(std::begin(format), std::end(format), wav.begin() + 16));
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  const std::uint8_t sizes[] = {4, 0, 0, 0};
  EXPECT_TRUE(std::equal(std::begin(sizes), std::end(sizes), wav.begin() + 40));
  // An hour of sound: 635,040,000 bytes, and the RIFF size 36 more.
  const auto hour = render::wav_header(635040000u);
  // 635040000 is 0x25D9F100, and 0x25D9F124 is 36 more, stored low byte first.
  const std::uint8_t riff[] = {0x24, 0xF1, 0xD9, 0x25};
  const std::uint8_t data[] = {0x00, 0xF1, 0xD9, 0x25};
  EXPECT_TRUE(std::equal(std::begin(riff), std::end(riff), hour.begin() + 4));
  EXPECT_TRUE(std::equal(std::begin(data), std::end(data), hour.begin() + 40));
}

// The renderer runs exactly the ticks the bytes need: a part of a block
// costs a whole tick, and nothing runs ahead of what was asked.
TEST(Render, RunsExactlyTheTicksItNeeds) {
  const struct {
    std::uint64_t bytes;
    int blocks;
  } rows[] = {{0, 0}, {1, 1}, {BLOCK, 1}, {BLOCK + 1, 2}, {10 * BLOCK, 10}};
  for (const auto& row : rows) {
    FileModule song(REPLAY_EFFECTS_MODULE);
    int blocks = 0;
    std::uint64_t received = 0;
    const auto result = render::render_stream(song.module, row.bytes, [&](const std::uint8_t*, std::size_t count) {
      ++blocks;
      received += count;
      return true;
    });
    EXPECT_EQ(result, render::RenderResult::done);
    EXPECT_EQ(blocks, row.blocks) << row.bytes;
    // The blocks together hold exactly the bytes asked for, so the last one is cut short.
    EXPECT_EQ(received, row.bytes);
  }
}

TEST(Render, SinkThatRefusesEndsTheRender) {
  FileModule song(REPLAY_EFFECTS_MODULE);
  int blocks = 0;
  const auto result = render::render_stream(song.module, 100 * BLOCK, [&](const std::uint8_t*, std::size_t) {
    // Returns true on the first two calls and false on the third; no fourth call may follow.
    return ++blocks < 3;
  });
  EXPECT_EQ(result, render::RenderResult::sink_refused);
  EXPECT_EQ(blocks, 3);
}

TEST(Render, ModuleThatDoesNotLoadCannotStart) {
  // 700 bytes of 'x' do not load, so render_stream must report cannot_start without calling the
  // sink.
  std::vector<std::uint8_t> junk(700, 'x');
  SongModule module(junk.data(), junk.size());
  bool called = false;
  EXPECT_EQ(render::render_stream(module, BLOCK, [&](const std::uint8_t*, std::size_t) { return called = true; }),
            render::RenderResult::cannot_start);
  EXPECT_FALSE(called);
}
