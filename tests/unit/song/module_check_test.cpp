// Loading blocks that are cut short or inconsistent: each is refused like a
// block that is no module, left exactly as it was, and never read outside
// its bytes (the blocks are heap copies of their exact size, so the address
// sanitizer catches any read past the end).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "song/format.h"
#include "song/module_check.h"
#include "song/song_module.h"
#include "song_fixtures.h"

namespace {

// Loads a heap copy of exactly `size` bytes of `bytes`; returns load's result
// and whether the copy is unchanged afterwards.
int load_exact(const std::vector<std::uint8_t>& bytes, std::size_t size, bool& unchanged) {
  std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size == 0 ? 1 : size]);
  if (size != 0) std::memcpy(copy.get(), bytes.data(), size);
  SongModule module(size == 0 ? nullptr : copy.get(), size);
  const int result = module.load();
  unchanged = size == 0 || std::memcmp(copy.get(), bytes.data(), size) == 0;
  return result;
}

TEST(SafeLoading, EveryTruncationOfAFixtureIsRefusedUntouched) {
  for (const char* name : {"layout", "version2", "oldest"}) {
    const std::vector<std::uint8_t> whole = compiled_song(name);
    ASSERT_FALSE(whole.empty()) << name;
    bool unchanged = false;
    for (std::size_t size = 0; size < whole.size(); ++size) {
      EXPECT_EQ(load_exact(whole, size, unchanged), 1) << name << " cut to " << size << " bytes";
      EXPECT_TRUE(unchanged) << name << " cut to " << size << " bytes was rewritten";
    }
    EXPECT_EQ(load_exact(whole, whole.size(), unchanged), 0) << name;
  }
}

TEST(SafeLoading, NullBlockIsRefused) {
  SongModule module(nullptr, 4096);
  EXPECT_EQ(module.load(), 1);
}

struct Patch {
  std::size_t offset;
  std::vector<std::uint8_t> bytes;
};

struct InconsistentCase {
  const char* what;
  std::vector<Patch> patches;
  bool usable;
  const char* problem;  // expected reason when refused
};

constexpr std::size_t I1 = record_at(1);   // synth: wave_table 0, 3 tables
constexpr std::size_t I2 = record_at(2);   // synth: morph kind 4 from table 1
constexpr std::size_t I4 = record_at(4);   // sample, 8 bytes
constexpr std::size_t I12 = record_at(12); // sample, 6 bytes, the last in the block
using namespace song_format;

std::uint8_t hi(unsigned v) { return static_cast<std::uint8_t>(v >> 8); }
std::uint8_t lo(unsigned v) { return static_cast<std::uint8_t>(v); }

const std::vector<InconsistentCase>& inconsistent_cases() {
  static const std::vector<InconsistentCase> cases = {
      {"no positions", {{SONG_LENGTH_OFFSET, {0, 0}}}, false, "song has no positions"},
      {"more positions than the format holds", {{SONG_LENGTH_OFFSET, {hi(16384), lo(16384)}}}, false,
       "more than 16383 positions"},
      {"position table past the end", {{SONG_LENGTH_OFFSET, {hi(16383), lo(16383)}}}, false,
       "position table runs past the end of the block"},
      {"pattern number past the end", {{512 + 8, {0xFF, 0xFF}}}, false, "pattern block runs past the end of the block"},
      {"pattern 0 plays silent", {{512, {0, 0}}}, true, nullptr},
      {"absurd table count", {{TABLE_COUNT_OFFSET, {200}}}, false, "synth tables run past the end of the block"},
      {"waveform table missing", {{I1 + SYNTH_WAVE_TABLE, {3}}}, false, "waveform table does not exist"},
      {"waveform past the tables", {{I1 + SYNTH_WAVE_TABLE, {2}}, {I1 + SYNTH_WAVE_LENGTH, {0, 33}}}, false,
       "waveform runs past the synth tables"},
      {"waveform filling the last table", {{I1 + SYNTH_WAVE_TABLE, {2}}, {I1 + SYNTH_WAVE_LENGTH, {0, 32}}}, true,
       nullptr},
      {"wave length too long for 16 bits", {{I1 + SYNTH_WAVE_LENGTH, {0x80, 0x00}}}, false,
       "wave length above 32767 words"},
      {"envelope table missing", {{I1 + SYNTH_ENV_TABLE, {3}}}, false, "envelope table does not exist"},
      {"envelope length 0", {{I1 + SYNTH_ENV_LENGTH, {0, 0}}}, false, "envelope length is 0"},
      {"envelope past the tables", {{I1 + SYNTH_ENV_TABLE, {2}}, {I1 + SYNTH_ENV_LENGTH, {0, 65}}}, false,
       "envelope runs past the synth tables"},
      {"envelope running on to the last entry", {{I1 + SYNTH_ENV_TABLE, {1}}, {I1 + SYNTH_ENV_LENGTH, {0, 128}}}, true,
       nullptr},
      {"envelope off ignores its table", {{I1 + SYNTH_ENV_CONTROL, {0}}, {I1 + SYNTH_ENV_TABLE, {250}}}, true, nullptr},
      {"pitch table missing", {{I1 + SYNTH_VIB_TABLE, {3}}}, false, "pitch table does not exist"},
      {"pitch past the tables", {{I1 + SYNTH_VIB_LENGTH, {0xFF, 0xFF}}}, false,
       "pitch modulation runs past the synth tables"},
      {"inversion length 0", {{I1 + SYNTH_INV_LENGTH, {0, 0}}}, false, "inversion length is 0"},
      {"inversion past the tables", {{I1 + SYNTH_INV_TABLE, {2}}, {I1 + SYNTH_INV_LENGTH, {0, 65}}}, false,
       "inversion runs past the synth tables"},
      {"poke past the tables", {{I2 + SYNTH_POKE_TABLE, {2}}}, false, "poke runs past the synth tables"},
      {"poke table missing", {{I2 + SYNTH_POKE_TABLE, {7}}}, false, "poke table does not exist"},
      {"morph towards a missing next table", {{I2 + SYNTH_WAVE_TABLE, {2}}, {I2 + SYNTH_WAVE_LENGTH, {0, 32}}}, false,
       "morph target table does not exist"},
      {"morph kind 3 needs no next table",
       {{I2 + SYNTH_WAVE_TABLE, {2}}, {I2 + SYNTH_WAVE_LENGTH, {0, 32}}, {I2 + SYNTH_MORPH_CONTROL, {3}}}, true, nullptr},
      {"sample longer than the data", {{I12 + SAMPLE_LENGTH, {0, 4}}}, false,
       "sample data runs past the end of the block"},
      {"absurd sample length", {{I4 + SAMPLE_LENGTH, {0x7F, 0xFF}}}, false, "sample data runs past the end of the block"},
      {"sample length too long for 16 bits", {{I4 + SAMPLE_LENGTH, {0x80, 0x00}}}, false,
       "sample length above 32767 words"},
      {"loop past the end", {{I4 + SAMPLE_LOOP_START, {0xFF, 0xFF}}}, false, "sample loop runs past the end of the block"},
      {"loop ending at the last byte", {{I4 + SAMPLE_LOOP_START, {0, 8}}}, true, nullptr},
      {"loop one byte further", {{I4 + SAMPLE_LOOP_START, {0, 9}}}, false, "sample loop runs past the end of the block"},
      {"no loop with loop length 1", {{I4 + SAMPLE_LOOP_START, {0xFF, 0xFF}}, {I4 + SAMPLE_LOOP_LENGTH, {0, 1}}}, true,
       nullptr},
      {"loop length too long for 16 bits", {{I4 + SAMPLE_LOOP_LENGTH, {0x80, 0x00}}}, false,
       "loop length above 32767 words"},
  };
  return cases;
}

TEST(SafeLoading, InconsistentBlocksAreRefusedUntouched) {
  const std::vector<std::uint8_t> whole = compiled_song("layout");
  ASSERT_EQ(whole.size(), LAYOUT_SIZE);
  for (const InconsistentCase& c : inconsistent_cases()) {
    std::vector<std::uint8_t> bytes = whole;
    for (const Patch& p : c.patches) std::memcpy(bytes.data() + p.offset, p.bytes.data(), p.bytes.size());
    const ModuleCheck check = check_module(bytes.data(), bytes.size());
    if (c.usable) {
      EXPECT_EQ(check.problem, nullptr) << c.what << ": " << check.problem;
    } else {
      EXPECT_STREQ(check.problem, c.problem) << c.what;
    }
    bool unchanged = false;
    EXPECT_EQ(load_exact(bytes, bytes.size(), unchanged), c.usable ? 0 : 1) << c.what;
    if (!c.usable) {
      EXPECT_TRUE(unchanged) << c.what << ": a refused block was rewritten";
    }
  }
}

TEST(SafeLoading, RefusedOlderVersionsKeepTheirTagAndRecords) {
  // Cut by one byte, so the check fails only at the very end of the sample
  // data, after the tag and every record have been looked at.
  for (const char* name : {"version2", "oldest"}) {
    std::vector<std::uint8_t> bytes = compiled_song(name);
    const std::vector<std::uint8_t> before(bytes);
    SongModule module(bytes.data(), bytes.size() - 1);
    EXPECT_EQ(module.load(), 1) << name;
    EXPECT_EQ(bytes, before) << name;
  }
}

TEST(SafeLoading, Version2RecordsAreJudgedAfterTheirUpgrade) {
  std::vector<std::uint8_t> bytes = compiled_song("version2");
  // V.2 byte 17 is inv_control; switching it on makes the inversion (table 1,
  // length 0x1234 at V.2 bytes 20-21) run past the two tables.
  bytes[record_at(1) + V2_INV_CONTROL] = 1;
  EXPECT_STREQ(check_module(bytes.data(), bytes.size()).problem, "inversion runs past the synth tables");
  // The V.2 bytes where V.3 keeps morph and poke do not count as such.
  bytes = compiled_song("version2");
  bytes[record_at(1) + SYNTH_POKE_CONTROL] = 1;
  bytes[record_at(1) + SYNTH_POKE_TABLE] = 200;
  bytes[record_at(1) + SYNTH_MORPH_CONTROL] = 4;
  EXPECT_EQ(check_module(bytes.data(), bytes.size()).problem, nullptr);
}

}  // namespace
