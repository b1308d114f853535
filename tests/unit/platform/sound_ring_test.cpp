// The sound ring's arithmetic: the free-space rule that SoundOutput's writer
// and every device share, and the split of a range into its regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/sound_ring.h"

namespace {

constexpr std::uint32_t SIZE = 32768;
constexpr std::uint32_t BLOCK = 1764;

struct PositionRow {
  std::uint32_t play;
  std::uint32_t write;
  std::uint32_t unplayed;
  std::uint32_t free;
};

TEST(SoundRing, UnplayedAndFreeBytesForPlayAndWritePositions) {
  const PositionRow rows[] = {
      {0, 0, 0, SIZE - 1},          // empty: equal positions never mean a full ring
      {20000, 20000, 0, SIZE - 1},  // empty anywhere in the ring
      {0, BLOCK, BLOCK, SIZE - 1 - BLOCK},
      {BLOCK, 0, SIZE - BLOCK, BLOCK - 1},  // the writer is one block behind the play position
      {32700, 100, 168, SIZE - 1 - 168},    // written round the end
      {100, 32700, 32600, 167},
      {2, 0, SIZE - 2, 1},
      {1, 0, SIZE - 1, 0},  // as full as the writer ever makes it
  };
  for (const PositionRow& row : rows) {
    EXPECT_EQ(platform::ring_unplayed(row.play, row.write, SIZE), row.unplayed) << row.play << " " << row.write;
    EXPECT_EQ(platform::ring_free(row.play, row.write, SIZE), row.free) << row.play << " " << row.write;
  }
}

// A writer that adds numbered blocks of 1764 bytes whenever the free-space
// rule lets it, and a reader that plays `step` bytes at a time of what has
// been written and not played (a device callback), round and round the ring
// from `start`. What the reader plays must be exactly what the writer wrote:
// no byte overwritten before it was played, none played twice. 512 blocks of
// 1764 bytes are 9 steps of 2048 past a whole number of rings, where a rule
// that lets the writer fill the ring completely lands on the play position
// and takes the full ring for an empty one.
struct StreamRow {
  std::uint32_t step;
  std::uint32_t start;
};

class RingStreamTest : public ::testing::TestWithParam<StreamRow> {};

TEST_P(RingStreamTest, ReaderPlaysExactlyTheBytesWritten) {
  const auto [step, start] = GetParam();
  std::vector<std::uint8_t> ring(SIZE, 0);
  std::uint32_t play = start, write = start;
  std::uint64_t written = 0, played = 0;
  int blocks = 0;
  auto byte_at = [](std::uint64_t n) { return static_cast<std::uint8_t>(n * 7 + n / 251); };
  while (blocks < 1200) {
    while (platform::ring_free(play, write, SIZE) >= BLOCK) {
      platform::SoundRegions regions;
      ASSERT_TRUE(platform::ring_regions(ring.data(), SIZE, write, BLOCK, regions));
      for (std::uint32_t i = 0; i < regions.first_bytes; ++i) regions.first[i] = byte_at(written++);
      for (std::uint32_t i = 0; i < regions.second_bytes; ++i) regions.second[i] = byte_at(written++);
      write = platform::ring_end(ring.data(), SIZE, regions);
      ASSERT_EQ(write, (start + written) % SIZE);
      ++blocks;
    }
    const std::uint32_t taken = std::min(step, platform::ring_unplayed(play, write, SIZE));
    ASSERT_GT(taken, 0u) << "the writer left nothing to play after block " << blocks;
    for (std::uint32_t i = 0; i < taken; ++i) {
      ASSERT_EQ(ring[(play + i) % SIZE], byte_at(played)) << "byte " << played << ", block " << blocks;
      ++played;
    }
    play = (play + taken) % SIZE;
  }
  EXPECT_GT(played, 1100u * BLOCK);
}

INSTANTIATE_TEST_SUITE_P(Steps, RingStreamTest,
                         ::testing::Values(StreamRow{1, 0}, StreamRow{BLOCK, 0}, StreamRow{2048, 0},
                                           StreamRow{4096, 0}, StreamRow{2048, SIZE - 100},
                                           StreamRow{4096, SIZE - 2}),
                         [](const auto& info) {
                           return "step_" + std::to_string(info.param.step) + "_from_" +
                                  std::to_string(info.param.start);
                         });

struct RegionRow {
  std::uint32_t offset;
  std::uint32_t bytes;
  bool locked;
  std::uint32_t first_offset, first_bytes, second_bytes, end;
};

TEST(SoundRing, RangesSplitRoundTheEndOfTheRing) {
  std::vector<std::uint8_t> ring(SIZE);
  const RegionRow rows[] = {
      {0, BLOCK, true, 0, BLOCK, 0, BLOCK},
      {SIZE - BLOCK, BLOCK, true, SIZE - BLOCK, BLOCK, 0, 0},  // ends exactly at the ring's end
      {SIZE - 100, BLOCK, true, SIZE - 100, 100, BLOCK - 100, BLOCK - 100},
      {0, SIZE, true, 0, SIZE, 0, 0},  // the whole ring, as open fills it with silence
      {5, SIZE, true, 5, SIZE - 5, 5, 5},
      {0, 0, false, 0, 0, 0, 0},
      {0, SIZE + 1, false, 0, 0, 0, 0},
      {SIZE, 1, false, 0, 0, 0, 0},
  };
  for (const RegionRow& row : rows) {
    platform::SoundRegions regions;
    ASSERT_EQ(platform::ring_regions(ring.data(), SIZE, row.offset, row.bytes, regions), row.locked)
        << row.offset << " " << row.bytes;
    if (!row.locked) {
      EXPECT_EQ(regions.first, nullptr);
      continue;
    }
    EXPECT_EQ(regions.first, ring.data() + row.first_offset);
    EXPECT_EQ(regions.first_bytes, row.first_bytes);
    EXPECT_EQ(regions.second_bytes, row.second_bytes);
    EXPECT_EQ(regions.second, row.second_bytes != 0 ? ring.data() : nullptr);
    EXPECT_EQ(platform::ring_end(ring.data(), SIZE, regions), row.end);
  }
}

}  // namespace
