// The fast mixer makes exactly the bytes of the plain per-frame reference
// mixer (bench/reference_mixer.h): whole renders of the embedded song, of
// every fixture song and of random valid modules, through the offline
// renderer on one side and the player's ticks with the reference mixer on
// the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "random_module.h"
#include "reference_mixer.h"
#include "render_song.h"

namespace {

constexpr long TICKS_PER_SECOND = 50;

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The first difference, for the failure message.
std::string first_difference(const std::vector<std::uint8_t>& fast, const std::vector<std::uint8_t>& plain) {
  if (fast.size() != plain.size())
    return "sizes " + std::to_string(fast.size()) + " and " + std::to_string(plain.size());
  const auto at = std::mismatch(fast.begin(), fast.end(), plain.begin());
  if (at.first == fast.end()) return "none";
  const auto offset = static_cast<std::size_t>(at.first - fast.begin());
  return "byte " + std::to_string(offset) + " (tick " + std::to_string(offset / render::BLOCK_BYTES) + "): " +
         std::to_string(*at.first) + " against " + std::to_string(*at.second);
}

// Renders `ticks` of a module both ways; each way loads its own copy.
void expect_same_bytes(const std::vector<std::uint8_t>& bytes, long ticks, const std::string& name) {
  std::vector<std::uint8_t> fast_copy = bytes, plain_copy = bytes;
  SongModule fast_module(fast_copy.data(), fast_copy.size());
  SongModule plain_module(plain_copy.data(), plain_copy.size());
  ASSERT_EQ(fast_module.load(), 0) << name;
  ASSERT_EQ(plain_module.load(), 0) << name;
  const auto fast = render::render_bytes(fast_module, static_cast<std::size_t>(ticks) * render::BLOCK_BYTES);
  const auto plain = reference::render_blocks(plain_module, ticks);
  ASSERT_EQ(fast.size(), static_cast<std::size_t>(ticks) * render::BLOCK_BYTES) << name;
  EXPECT_TRUE(fast == plain) << name << ": first difference at " << first_difference(fast, plain);
}

// The song's first pass and the start of its second, at most 30 s for a
// song that does not loop.
long ticks_to_render(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> copy = bytes;
  SongModule module(copy.data(), copy.size());
  if (module.load() != 0) return 0;
  return std::min(render::ticks_for_loops(module, 1) + 2 * TICKS_PER_SECOND, 30 * TICKS_PER_SECOND);
}

}  // namespace

TEST(MixerIdentity, EmbeddedSongWholePass) {
  const auto song = read_file(EMBEDDED_SONG_MODULE);
  std::vector<std::uint8_t> copy = song;
  SongModule module(copy.data(), copy.size());
  ASSERT_EQ(module.load(), 0);
  expect_same_bytes(song, render::ticks_for_loops(module, 1) + 2 * TICKS_PER_SECOND, "embedded song");
}

TEST(MixerIdentity, EveryFixtureSong) {
  for (const char* path : {FIXTURE_LAYOUT_MODULE, FIXTURE_VERSION2_MODULE, FIXTURE_OLDEST_MODULE, REPLAY_EFFECTS_MODULE}) {
    const auto song = read_file(path);
    expect_same_bytes(song, ticks_to_render(song), path);
  }
}

TEST(MixerIdentity, RandomValidModules) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    const auto bytes = RandomModule(seed).build().bytes();
    expect_same_bytes(bytes, 3 * TICKS_PER_SECOND, "random module, seed " + std::to_string(seed));
  }
}
