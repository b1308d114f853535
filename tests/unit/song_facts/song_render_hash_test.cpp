// The first 30 seconds of the embedded song as the player writes them to the
// sound stream, reduced to one hash. Any change of the replayer, the song or
// the drums that alters a single byte of the sound shows up here. When such a
// change is intended, render the song (docs/song.md), listen to it and put
// the new hash below.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/test/test_sound.h"
#include "platform/virtual/virtual_sound.h"
#include "player/music_player.h"
#include "player/sound_output.h"
#include "song/song_module.h"

extern unsigned char zorvanth_song[];
extern const unsigned long zorvanth_song_size;

namespace {

constexpr int SECONDS = 30;
constexpr int TICKS_PER_SECOND = 50;
constexpr std::uint64_t EXPECTED_HASH = 0xf9dbc775027fc656ull;

// 64-bit FNV-1a.
std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

void collect(const std::uint8_t* bytes, std::uint32_t count, void* context) {
  auto* stream = static_cast<std::vector<std::uint8_t>*>(context);
  stream->insert(stream->end(), bytes, bytes + count);
}

TEST(SongRender, FirstThirtySecondsSoundAsBefore) {
  platform::test::reset_sound();
  std::vector<std::uint8_t> bytes(zorvanth_song, zorvanth_song + zorvanth_song_size);
  SongModule module(bytes.data(), bytes.size());
  ASSERT_EQ(module.load(), 0);
  std::vector<std::uint8_t> stream;
  {
    MusicPlayer player(&module, nullptr, true);
    ASSERT_TRUE(player.output->open(CHANNEL_COUNT, true));
    player.output->set_pan(0, -10000);
    player.output->set_pan(1, 10000);
    player.output->set_pan(2, 10000);
    player.output->set_pan(3, -10000);
    platform::virtual_sound::set_write_tap(collect, &stream);
    // What the player thread does on each step once its timer has fired.
    for (int tick = 0; tick < SECONDS * TICKS_PER_SECOND; ++tick) {
      player.tick();
      player.output->render_tick();
    }
    platform::virtual_sound::set_write_tap(nullptr, nullptr);
  }
  platform::test::reset_sound();
  ASSERT_EQ(stream.size(), static_cast<std::size_t>(SECONDS * TICKS_PER_SECOND) * MIX_BUFFER_BYTES);
  char hash[32];
  std::snprintf(hash, sizeof hash, "0x%016llx", static_cast<unsigned long long>(fnv1a(stream)));
  char expected[32];
  std::snprintf(expected, sizeof expected, "0x%016llx", static_cast<unsigned long long>(EXPECTED_HASH));
  EXPECT_STREQ(hash, expected);
}

}  // namespace
