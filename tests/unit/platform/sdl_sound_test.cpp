// The SDL sound backend as it plays: sdl_stream_player runs the game's
// player on the real SDL device with SDL's disk audio driver, which writes
// every byte the device plays to a file, and the file is compared with what
// was meant to be played, byte for byte.
//
// The disk driver hands the callback one buffer (8192 frames, 16384 bytes)
// and then sleeps SDL_DISKAUDIODELAY milliseconds, so it plays at most 16384
// bytes per delay. The player writes at most one 1764-byte block per 10 ms
// timer period: 176.4 bytes a millisecond. A delay of 128 ms plays 128 bytes
// a millisecond (1.45 times real time): fast enough for a short test, slow
// enough that the player stays ahead of the device with a third to spare,
// so the ring never runs dry once the music has begun and the played file
// must be exact. (At real speed the device takes 88.2 bytes a millisecond.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render_song.h"
#include "song/song_module.h"

namespace {

constexpr int DISK_DELAY_MS = 128;
constexpr std::uint8_t SILENCE = 128;
constexpr unsigned long long BYTES_PER_SECOND = 44100 * 2;

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

struct Played {
  bool ran = false;
  std::string output;
  unsigned long long from_ring = 0, silence = 0;
  std::vector<std::uint8_t> file;
};

// Runs sdl_stream_player with the disk driver writing to a scratch file
// named after the test.
Played run_player(const std::string& arguments) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     (std::string("zorvanth-") + test->name() + "-" + std::to_string(getpid()) + ".raw");
  const std::string command = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + file.string() +
                              "' SDL_DISKAUDIODELAY=" + std::to_string(DISK_DELAY_MS) + " '" SDL_STREAM_PLAYER "' " +
                              arguments;
  Played played;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) played.output += line;
    played.ran = pclose(pipe) == 0;
  }
  std::sscanf(played.output.c_str(), "ring %llu silence %llu", &played.from_ring, &played.silence);
  played.file = read_file(file);
  std::filesystem::remove(file);
  return played;
}

// Bytes SDL hands the device per callback: 8192 frames of 2 bytes.
constexpr std::size_t DEVICE_BUFFER_BYTES = 16384;

// Offset of the first byte that is not silence (the size when there is none).
std::size_t onset(const std::vector<std::uint8_t>& bytes) {
  return static_cast<std::size_t>(
      std::find_if(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != SILENCE; }) - bytes.begin());
}

TEST(SdlSound, PlaysTheSongAsTheOfflineRenderByteForByte) {
  // 31 s of the ring: the song's 0.42 s of silence before its first row and
  // 30 s of music.
  const unsigned long long bytes = 31 * BYTES_PER_SECOND;
  const Played played = run_player("play '" EMBEDDED_SONG_MODULE "' " + std::to_string(bytes));
  ASSERT_TRUE(played.ran) << played.output;
  ASSERT_GE(played.from_ring, bytes);

  std::vector<std::uint8_t> module_bytes = read_file(EMBEDDED_SONG_MODULE);
  SongModule module(module_bytes.data(), module_bytes.size());
  ASSERT_EQ(module.load(), 0);
  const std::vector<std::uint8_t> render = render::render_bytes(module, played.from_ring);
  ASSERT_EQ(render.size(), played.from_ring);

  // The file holds, in order: whole buffers of silence that SDL wrote while
  // the device was opened and not yet started; the silence the device played
  // while the ring was empty before the first block (counted by the device);
  // the ring's bytes, which must be the render from its first byte on; and
  // more silence after the device was stopped. The render itself begins with
  // 21 silent blocks, so silence the device played among them looks the
  // same; silence it played anywhere in the music would part the file from
  // the render.
  const std::size_t lead = onset(played.file) - onset(render);
  ASSERT_GE(lead, played.silence) << "more silence counted than the file holds before the music";
  EXPECT_EQ((lead - played.silence) % DEVICE_BUFFER_BYTES, 0u)
      << lead << " bytes of silence before the music, " << played.silence << " of them from an empty ring";
  ASSERT_GE(played.file.size(), lead + render.size());
  const auto music = played.file.begin() + static_cast<std::ptrdiff_t>(lead);
  const auto parted = std::mismatch(render.begin(), render.end(), music);
  EXPECT_TRUE(parted.first == render.end())
      << "the played stream parts from the render at byte " << (parted.first - render.begin()) << " of "
      << render.size();
}

TEST(SdlSound, AfterTheRingRunsDryTheDevicePlaysSilenceAndGoesOnWhereItStopped) {
  const Played played = run_player("dry '" EMBEDDED_SONG_MODULE "'");
  ASSERT_TRUE(played.ran) << played.output;
  constexpr int BLOCKS = 50;
  constexpr std::size_t BLOCK_BYTES = 1764;
  ASSERT_EQ(played.from_ring, BLOCKS * BLOCK_BYTES);
  std::vector<std::uint8_t> written;
  for (std::size_t i = 0; i < BLOCKS * BLOCK_BYTES; ++i) written.push_back(static_cast<std::uint8_t>(1 + i % 127));

  // The written bytes are never silence; the device played them in order,
  // each once, with silence (and nothing older from the ring) wherever it
  // had nothing new: at least the silence it counted, around the ten blocks
  // written after the ring had run dry.
  std::vector<std::uint8_t> heard;
  std::copy_if(played.file.begin(), played.file.end(), std::back_inserter(heard),
               [](std::uint8_t b) { return b != SILENCE; });
  EXPECT_TRUE(heard == written) << heard.size() << " bytes heard of " << written.size();
  EXPECT_GE(static_cast<unsigned long long>(played.file.size() - heard.size()), played.silence);
}

}  // namespace
