// The offline renderer: regression hashes of whole renders of the fixture
// song, the loop count, the stream's layout, the WAV file and the tool's
// command line.
#include <gtest/gtest.h>

#include <sys/wait.h>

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

constexpr std::size_t BLOCK = 1764;

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
  return hash;
}

// A module read from a file and loaded, kept alive with its bytes.
struct FileModule {
  explicit FileModule(const std::string& path) : bytes(read_file(path)), module(bytes.data(), bytes.size()) {
    loaded = module.load();
  }
  std::vector<std::uint8_t> bytes;
  SongModule module;
  int loaded;
};

// A scratch file of the running test: CTest runs the tests as processes of
// their own at the same time, so no two tests may share a file.
std::string scratch(const std::string& name) {
  return ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
}

int run_tool(const std::string& arguments) {
  const std::string command = std::string(RENDER_TOOL) + " " + arguments + " >/dev/null 2>" + scratch("stderr.txt");
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string tool_stderr() {
  const auto bytes = read_file(scratch("stderr.txt"));
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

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
  builder.slot(0, 0, 1).slot(1, 0, 1).sample(1, std::vector<std::uint8_t>(8, 200), 0, 4).step(1, 15, 0, 0, 7, 1);
  LoadedModule looping(builder);
  ASSERT_EQ(looping.loaded, 0);
  EXPECT_EQ(render::ticks_for_loops(looping.module, 1), 21 + 2 * 16 * 6);
}

struct HashRow {
  int loops;
  std::size_t bytes;
  std::uint64_t hash;
};

TEST(Render, WholeRendersOfTheFixtureSongKeepTheirBytes) {
  const HashRow rows[] = {
      {1, (21 + 192) * BLOCK, 0xc622207ef8c7bbdeull},
      {2, (21 + 2 * 192) * BLOCK, 0x5eb35a1c57473501ull},
  };
  for (const HashRow& row : rows) {
    FileModule song(REPLAY_EFFECTS_MODULE);
    ASSERT_EQ(song.loaded, 0);
    const auto bytes = render::render_bytes(song.module, row.bytes);
    ASSERT_EQ(bytes.size(), row.bytes);
    EXPECT_EQ(fnv1a(bytes), row.hash) << "loops " << row.loops << std::hex << " hash 0x" << fnv1a(bytes);
  }
}

TEST(Render, SameSongRendersTheSameBytesEveryTime) {
  FileModule first(EMBEDDED_SONG_MODULE);
  FileModule second(EMBEDDED_SONG_MODULE);
  ASSERT_EQ(first.loaded, 0);
  const auto a = render::render_bytes(first.module, 500 * BLOCK + 7);
  const auto b = render::render_bytes(second.module, 500 * BLOCK + 7);
  EXPECT_EQ(a.size(), 500 * BLOCK + 7);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(std::all_of(a.begin(), a.begin() + 21 * BLOCK, [](std::uint8_t x) { return x == 128; }));
  EXPECT_FALSE(std::all_of(a.begin(), a.end(), [](std::uint8_t x) { return x == 128; }));
}

TEST(Render, ChannelsZeroAndThreeSoundLeftOneAndTwoRight) {
  for (int ch = 0; ch < 4; ++ch) {
    ModuleBuilder builder(1, 1, 1);
    for (int c = 0; c < 4; ++c) builder.slot(0, c, c == ch ? 1 : 0);
    builder.sample(1, std::vector<std::uint8_t>(64, 250), 0, 32).step(1, 0, 1, 1, 0, 0);
    LoadedModule song(builder);
    ASSERT_EQ(song.loaded, 0);
    const auto bytes = render::render_bytes(song.module, 30 * BLOCK);
    const bool left = ch == 0 || ch == 3;
    bool left_sounds = false, right_sounds = false;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
      left_sounds |= bytes[i] != 128;
      right_sounds |= bytes[i + 1] != 128;
    }
    EXPECT_EQ(left_sounds, left) << "channel " << ch;
    EXPECT_EQ(right_sounds, !left) << "channel " << ch;
  }
}

TEST(Render, WavFileHeader) {
  const std::vector<std::uint8_t> pcm = {1, 2, 3, 4};
  const auto wav = render::wav_file(pcm);
  ASSERT_EQ(wav.size(), 48u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(wav[4], 40);
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  const std::uint8_t format[] = {16, 0, 0, 0, 1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 0x01, 0, 2, 0, 8, 0};
  EXPECT_TRUE(std::equal(std::begin(format), std::end(format), wav.begin() + 16));
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  EXPECT_EQ(wav[40], 4);
  EXPECT_EQ(std::vector<std::uint8_t>(wav.begin() + 44, wav.end()), pcm);
}

struct ToolRow {
  std::string arguments;
  int code;
};

TEST(RenderTool, ExitCodes) {
  const std::string out = scratch("out.wav");
  const std::string song = REPLAY_EFFECTS_MODULE;
  const ToolRow rows[] = {
      {"--help", 0},
      {"", 2},
      {song, 2},
      {song + " -o", 2},
      {song + " -o " + out + " --seconds x", 2},
      {song + " -o " + out + " --seconds -1", 2},
      {song + " -o " + out + " --loops 0", 2},
      {song + " -o " + out + " --seconds 1 --loops 1", 2},
      {song + " -o " + out + " --bogus", 2},
      {"/nonexistent/song.kx -o " + out, 1},
      {song + " -o /nonexistent/dir/out.wav --seconds 0.1", 1},
  };
  for (const ToolRow& row : rows) EXPECT_EQ(run_tool(row.arguments), row.code) << row.arguments;
}

TEST(RenderTool, RefusesABlockThatIsNotAModule) {
  const std::string path = scratch("not_a_module.kx");
  std::ofstream(path, std::ios::binary) << std::string(700, 'x');
  EXPECT_EQ(run_tool(path + " -o " + scratch("never.wav")), 1);
  EXPECT_EQ(tool_stderr(), "No KX module\n");
}

TEST(RenderTool, WritesTheRequestedSecondsOrLoops) {
  const std::string out = scratch("out.wav");
  ASSERT_EQ(run_tool(std::string(REPLAY_EFFECTS_MODULE) + " -o " + out + " --seconds 1.5"), 0);
  EXPECT_EQ(read_file(out).size(), 44u + 2 * 66150);
  ASSERT_EQ(run_tool(std::string(REPLAY_EFFECTS_MODULE) + " -o " + out + " --loops 2"), 0);
  const auto wav = read_file(out);
  ASSERT_EQ(wav.size(), 44u + (21 + 2 * 192) * BLOCK);
  FileModule song(REPLAY_EFFECTS_MODULE);
  EXPECT_EQ(std::vector<std::uint8_t>(wav.begin() + 44, wav.end()),
            render::render_bytes(song.module, (21 + 2 * 192) * BLOCK));
}
