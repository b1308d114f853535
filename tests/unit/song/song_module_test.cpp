// SongModule and Instrument over valid modules: section layout, conversion to
// offset form exactly once, the version rewrites, and the accessors.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "song/format.h"
#include "song/song_module.h"
#include "song_fixtures.h"

namespace {

// Sections are found in order: positions at 512, after 32 header bytes and 15 records of 32; then
// 16 bytes per position; then 48 bytes per pattern up to the highest number named; then 64 bytes
// per table; then the sample bytes. For this fixture that gives 512 + 48 = 560, then 560 + 192 =
// 752, then 752 + 192 = 944.
TEST(SongModule, LayoutSectionsFollowTheHighestPatternAndTheTableCount) {
  std::vector<std::uint8_t> block = compiled_song("layout");
  ASSERT_EQ(block.size(), LAYOUT_SIZE);
  SongModule module(block.data(), block.size());
  ASSERT_EQ(module.load(), 0);
  EXPECT_STREQ(module.title, "LAYOUT TEST");
  EXPECT_EQ(module.song_length, 3);
  EXPECT_EQ(module.table_count, 3);
  EXPECT_EQ(module.pattern_count, 4);  // pattern 3 is never named but still stored
  EXPECT_EQ(module.positions - block.data(), 512);
  EXPECT_EQ(module.patterns - block.data(), static_cast<std::ptrdiff_t>(LAYOUT_PATTERNS));
  EXPECT_EQ(module.tables - block.data(), static_cast<std::ptrdiff_t>(LAYOUT_TABLES));
  EXPECT_EQ(module.samples - block.data(), static_cast<std::ptrdiff_t>(LAYOUT_SAMPLES));
  // converted marks the block as already turned into offset form.
  EXPECT_TRUE(module.converted);
}

// Sample bytes are handed out in instrument order: each sample instrument starts where the
// previous sample's bytes end, so empty ones share an offset, and synth instruments take none.
// Instrument 4 starts at 0 with 8 bytes, 12 at 8 with 6, and 13 onwards at 14.
TEST(SongModule, OnlySampleInstrumentsWithALengthTakeSampleBytes) {
  std::vector<std::uint8_t> block = compiled_song("layout");
  SongModule module(block.data(), block.size());
  ASSERT_EQ(module.load(), 0);
  struct Case {
    int n;
    std::size_t offset;  // from the start of the sample data
    std::uint16_t length;
  };
  // 1, 2 and 9 are synth; 3 and 5 to 8 are empty; 4 has 8 bytes, 12 has 6.
  const Case cases[] = {{3, 0, 0}, {4, 0, 8}, {5, 8, 0}, {8, 8, 0}, {10, 8, 0}, {11, 8, 0}, {12, 8, 6}, {13, 14, 0}, {15, 14, 0}};
  for (const Case& c : cases) {
    // length starts at 99, so an accessor that skipped it cannot pass for a 0 length.
    std::uint16_t length = 99, loop_start, loop_length, volume;
    std::uint8_t* data = nullptr;
    ASSERT_TRUE(module.get_sample(static_cast<std::int16_t>(c.n), length, loop_start, loop_length, volume, data))
        << "instrument " << c.n;
    EXPECT_EQ(data - module.samples, static_cast<std::ptrdiff_t>(c.offset)) << "instrument " << c.n;
    EXPECT_EQ(length, c.length) << "instrument " << c.n;
  }
}

TEST(SongModule, TablesAndSamplesAreConvertedToOffsetFormOnceOverRepeatedLoads) {
  std::vector<std::uint8_t> block = compiled_song("layout");
  SongModule module(block.data(), block.size());
  ASSERT_EQ(module.load(), 0);
  // Snapshot taken after the first load, when conversion has already happened.
  const std::vector<std::uint8_t> after_first(block);
  // Stored -128, 0, 127, -1, 1, 64, -64 in table 0; the sample of instrument 4
  // holds 80 00 7f ff 01 c0 40 00 and instrument 12's file 80 00 7f 01 ff 40.
  const std::uint8_t table0[] = {0, 128, 255, 127, 129, 192, 64, 128};
  const std::uint8_t sample4[] = {0, 128, 255, 127, 129, 64, 192, 128};
  const std::uint8_t sample12[] = {0, 128, 255, 129, 127, 192};
  EXPECT_EQ(0, std::memcmp(module.tables, table0, sizeof table0));
  EXPECT_EQ(0, std::memcmp(module.samples, sample4, sizeof sample4));
  EXPECT_EQ(0, std::memcmp(module.samples + 8, sample12, sizeof sample12));
  // Each further load must leave the bytes alone, because flipping again would turn 0 back into
  // 128 and undo the conversion.
  for (int again = 0; again < 3; ++again) {
    ASSERT_EQ(module.load(), 0);
    EXPECT_EQ(block, after_first) << "load " << again + 2 << " changed the block";
  }
  // Sections are found the same way on the converted block.
  EXPECT_EQ(module.samples - block.data(), static_cast<std::ptrdiff_t>(LAYOUT_SAMPLES));
}

// flip_sign adds 0x80 to each byte modulo 256: 0x80 becomes 0x00, 0x00 becomes 0x80, and 0x7F
// becomes 0xFF. Counts of 0 or below change nothing, and count 3 leaves the fourth byte alone.
TEST(SongModule, FlipSignAddsHalfTheRangeAndIgnoresEmptyCounts) {
  std::uint8_t bytes[] = {0x80, 0x00, 0x7F, 0xFF};
  SongModule::flip_sign(bytes, 0);
  SongModule::flip_sign(bytes, -5);
  EXPECT_EQ(bytes[0], 0x80);
  SongModule::flip_sign(bytes, 3);
  const std::uint8_t expected[] = {0x00, 0x80, 0xFF, 0xFF};
  EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes));
}

TEST(SongModule, SynthGettersGiveTheRecordFieldsWithWaveLengthInBytes) {
  std::vector<std::uint8_t> block = compiled_song("layout");
  SongModule module(block.data(), block.size());
  ASSERT_EQ(module.load(), 0);

  std::uint8_t* wave = nullptr;
  std::uint16_t wave_length = 0;
  // get_waveform gives a pointer into the table section, 64 bytes per table, and the length in
  // bytes.
  ASSERT_TRUE(module.get_waveform(1, wave, wave_length));
  EXPECT_EQ(wave, module.tables);
  EXPECT_EQ(wave_length, 32);
  // A length of 128 bytes is two whole tables.
  ASSERT_TRUE(module.get_waveform(2, wave, wave_length));
  EXPECT_EQ(wave, module.tables + 64);  // runs on from table 1 into table 2
  EXPECT_EQ(wave_length, 128);

  std::uint8_t a, b, c, d, e;
  std::uint16_t length;
  // Controls come in the order envelope, vibrato, inversion, morph, poke, as the version 2 test
  // also reads them.
  ASSERT_TRUE(module.get_controls(1, a, b, c, d, e));
  EXPECT_EQ((std::vector<int>{a, b, c, d, e}), (std::vector<int>{1, 2, 2, 0, 0}));
  ASSERT_TRUE(module.get_controls(2, a, b, c, d, e));
  EXPECT_EQ((std::vector<int>{a, b, c, d, e}), (std::vector<int>{0, 0, 0, 4, 1}));
  ASSERT_TRUE(module.get_delays(1, a, b, c, d));  // inv, vib, morph, poke
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{0, 2, 0, 0}));
  ASSERT_TRUE(module.get_delays(2, a, b, c, d));
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{0, 0, 5, 9}));
  ASSERT_TRUE(module.get_envelope(1, a, length, b));
  EXPECT_EQ((std::vector<int>{a, length, b}), (std::vector<int>{1, 64, 1}));
  ASSERT_TRUE(module.get_vibrato(1, a, length, b, c));  // table, length, speed, depth
  EXPECT_EQ((std::vector<int>{a, length, b, c}), (std::vector<int>{2, 8, 1, 10}));
  ASSERT_TRUE(module.get_inversion(1, a, length, b));
  EXPECT_EQ((std::vector<int>{a, length, b}), (std::vector<int>{2, 64, 1}));
  ASSERT_TRUE(module.get_morph(2, a, b));
  EXPECT_EQ((std::vector<int>{a, b}), (std::vector<int>{1, 3}));
  // Getters give fields whatever their control says: instrument 1's poke control is 0, yet its
  // table, length and speed still come back.
  ASSERT_TRUE(module.get_poke(1, a, length, b));
  EXPECT_EQ((std::vector<int>{a, length, b}), (std::vector<int>{0, 64, 1}));
  ASSERT_TRUE(module.get_poke(2, a, length, b));
  EXPECT_EQ((std::vector<int>{a, length, b}), (std::vector<int>{0, 100, 7}));

  // instrument(n) gives the record wrapper, whose volume here is 40.
  EXPECT_TRUE(module.instrument(2)->is_synth());
  EXPECT_EQ(module.instrument(2)->volume(), 40);
}

TEST(SongModule, SampleGettersGiveBytesAndTheLowByteOfTheVolume) {
  std::vector<std::uint8_t> block = compiled_song("layout");
  SongModule module(block.data(), block.size());
  ASSERT_EQ(module.load(), 0);
  std::uint16_t length, loop_start, loop_length, volume;
  std::uint8_t* data;
  ASSERT_TRUE(module.get_sample(4, length, loop_start, loop_length, volume, data));
  EXPECT_EQ(length, 8);
  EXPECT_EQ(loop_start, 2);   // bytes, as stored
  EXPECT_EQ(loop_length, 6);  // 3 words
  // get_sample returns the full 16-bit volume, 0x130, while Instrument::volume keeps only its low
  // byte, 0x30.
  EXPECT_EQ(volume, 0x130);
  EXPECT_EQ(data, module.samples);
  EXPECT_EQ(module.instrument(4)->volume(), 0x30);
  EXPECT_FALSE(module.instrument(4)->is_synth());

  const std::uint8_t* name = nullptr;
  // Instrument::get_sample also yields a pointer to the 24-byte name, padded with spaces.
  ASSERT_TRUE(module.instrument(3)->get_sample(name, length, loop_start, loop_length, volume));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name), 24), "EMPTY                   ");
}

// Each accessor, called with a number and a sentinel in every output; true
// when it returned true, and whether it left every output untouched.
struct AccessorCall {
  const char* name;
  // Calls one accessor with all outputs preset, stores in the bool whether they are all still as
  // preset, and returns the accessor's result.
  std::function<bool(const SongModule&, std::int16_t, bool&)> call;
};

// True when every output still equals 0xA5. Each output is compared as its own type, so a 16-bit
// output must hold 0x00A5.
template <typename... Out>
bool untouched(const Out&... out) {
  return ((out == static_cast<Out>(0xA5)) && ...);
}

// One entry per SongModule accessor. Each entry presets its integer outputs to 0xA5 and its
// pointer to null.
const AccessorCall ACCESSORS[] = {
    {"get_sample",
     [](const SongModule& m, std::int16_t n, bool& clean) {
       std::uint16_t a = 0xA5, b = 0xA5, c = 0xA5, d = 0xA5;
       std::uint8_t* p = nullptr;
       const bool r = m.get_sample(n, a, b, c, d, p);
       clean = untouched(a, b, c, d) && p == nullptr;
       return r;
     }},
    {"get_waveform",
     [](const SongModule& m, std::int16_t n, bool& clean) {
       std::uint8_t* p = nullptr;
       std::uint16_t a = 0xA5;
       const bool r = m.get_waveform(n, p, a);
       clean = untouched(a) && p == nullptr;
       return r;
     }},
    {"get_controls",
     [](const SongModule& m, std::int16_t n, bool& clean) {
       std::uint8_t a = 0xA5, b = 0xA5, c = 0xA5, d = 0xA5, e = 0xA5;
       const bool r = m.get_controls(n, a, b, c, d, e);
       clean = untouched(a, b, c, d, e);
       return r;
     }},
    {"get_delays",
     [](const SongModule& m, std::int16_t n, bool& clean) {
       std::uint8_t a = 0xA5, b = 0xA5, c = 0xA5, d = 0xA5;
       const bool r = m.get_delays(n, a, b, c, d);
       clean = untouched(a, b, c, d);
       return r;
     }},
    {"get_envelope",
     [](const SongModule& m, std::int16_t n, bool& clean) {
       std::uint8_t a = 0xA5, c = 0xA5;
       std::uint16_t b = 0xA5;
       const bool r = m.get_envelope(n, a, b, c);
       clean = untouched(a, b, c);
       return r;
     }},
    {"get_vibrato",
     [](const SongModule& m, std::int16_t n, bool& clean) {
       std::uint8_t a = 0xA5, c = 0xA5, d = 0xA5;
       std::uint16_t b = 0xA5;
       const bool r = m.get_vibrato(n, a, b, c, d);
       clean = untouched(a, b, c, d);
       return r;
     }},
    {"get_inversion",
     [](const SongModule& m, std::int16_t n, bool& clean) {
       std::uint8_t a = 0xA5, c = 0xA5;
       std::uint16_t b = 0xA5;
       const bool r = m.get_inversion(n, a, b, c);
       clean = untouched(a, b, c);
       return r;
     }},
    {"get_morph",
     [](const SongModule& m, std::int16_t n, bool& clean) {
       std::uint8_t a = 0xA5, b = 0xA5;
       const bool r = m.get_morph(n, a, b);
       clean = untouched(a, b);
       return r;
     }},
    {"get_poke",
     [](const SongModule& m, std::int16_t n, bool& clean) {
       std::uint8_t a = 0xA5, c = 0xA5;
       std::uint16_t b = 0xA5;
       const bool r = m.get_poke(n, a, b, c);
       clean = untouched(a, b, c);
       return r;
     }},
};

// Numbers 1 to 15 name the 15 records, while 0, 16, -1 and the 16-bit extremes are refused without
// writing anything. A synth number is refused by get_sample, and a sample number by every synth
// getter, again with outputs untouched.
TEST(SongModule, AccessorsRefuseNumbersOutsideOneToFifteenAndTheWrongKind) {
  std::vector<std::uint8_t> block = compiled_song("layout");
  SongModule module(block.data(), block.size());
  ASSERT_EQ(module.load(), 0);
  for (const AccessorCall& accessor : ACCESSORS) {
    const bool wants_sample = std::string(accessor.name) == "get_sample";
    for (std::int16_t n : {0, 16, -1, -32768, 32767}) {
      bool clean = false;
      EXPECT_FALSE(accessor.call(module, n, clean)) << accessor.name << "(" << n << ")";
      EXPECT_TRUE(clean) << accessor.name << "(" << n << ") wrote an output";
    }
    // Instrument 1 is a synth, 4 a sample.
    bool clean = false;
    EXPECT_EQ(accessor.call(module, 1, clean), !wants_sample) << accessor.name << "(1)";
    if (wants_sample) {
      EXPECT_TRUE(clean) << "get_sample on a synth wrote an output";
    }
    EXPECT_EQ(accessor.call(module, 4, clean), wants_sample) << accessor.name << "(4)";
    if (!wants_sample) {
      EXPECT_TRUE(clean) << accessor.name << " on a sample wrote an output";
    }
    // 15 is an empty sample record, so it answers like 4.
    EXPECT_EQ(accessor.call(module, 15, clean), wants_sample) << accessor.name << "(15)";
  }
  // instrument(n) is instruments[n - 1] for 1 to 15, and null outside that range.
  EXPECT_EQ(module.instrument(0), nullptr);
  EXPECT_EQ(module.instrument(16), nullptr);
  EXPECT_EQ(module.instrument(15), &module.instruments[14]);
}

TEST(SongModule, PositionSlotsGivePatternsAndTransposes) {
  std::vector<std::uint8_t> block = compiled_song("layout");
  SongModule module(block.data(), block.size());
  ASSERT_EQ(module.load(), 0);
  // position 1  2/251  0  4/0/-19 ; position 2/5/+12  1  1/254  2 ; position 4  4  4  0
  const int patterns[3][4] = {{1, 2, 0, 4}, {2, 1, 1, 2}, {4, 4, 4, 0}};
  for (std::uint16_t p = 0; p < 3; ++p)
    for (std::uint16_t c = 0; c < 4; ++c) EXPECT_EQ(module.pattern_at(p, c), patterns[p][c]) << p << "," << c;
  // Each position holds four 4-byte slots, one per channel, so position p's channel c starts at
  // byte 16 p + 4 c.
  const std::uint8_t* slot = module.positions + 4;  // position 0, channel 1
  EXPECT_EQ(slot[song_format::SLOT_INSTRUMENT_TRANSPOSE], 251);
  // Pattern 2, row 0 gives instrument 9, which the transpose 251 turns into 4.
  const std::uint8_t* step = module.patterns + 48 * (2 - 1);
  // The instrument is the high nibble of the step's instrument/effect byte.
  const int instrument = step[song_format::STEP_INSTRUMENT_EFFECT] >> 4;
  EXPECT_EQ(instrument, 9);
  // The instrument transpose is added modulo 256: 9 + 251 = 260, which wraps to 4.
  EXPECT_EQ(static_cast<std::uint8_t>(instrument + slot[song_format::SLOT_INSTRUMENT_TRANSPOSE]), 4);
  // Position 0 channel 3 starts at byte 12, and its note transpose is a signed byte.
  EXPECT_EQ(static_cast<std::int8_t>(module.positions[12 + song_format::SLOT_NOTE_TRANSPOSE]), -19);
}

// Loading a version 2 block rewrites it in place: the tag becomes V.3, synth records are moved
// into the version 3 layout with morph and poke switched off, and sample records are left as they
// were.
TEST(SongModule, Version2IsRewrittenToVersion3RecordsWithoutMorphOrPoke) {
  std::vector<std::uint8_t> block = compiled_song("version2");
  const std::vector<std::uint8_t> stored(block);
  SongModule module(block.data(), block.size());
  ASSERT_EQ(module.load(), 0);
  // The tag sits at bytes 26 to 28, with the table count at 29.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 26), 3), "V.3");
  EXPECT_EQ(block[29], 2);  // the table count stays
  EXPECT_EQ(module.table_count, 2);

  // The V.3 record the V.2 one becomes; the V.2 record's unused bytes held
  // AA at 14, BB at 19, CC at 22, 01 at 26 and FF at 31, all gone now.
  const std::uint8_t expected[32] = {
      0xFF, 0, 0, 32,       // marker, wave_table, wave_length
      2, 1, 0, 64, 3,       // env_control, env_table, env_length, env_speed
      0, 0, 4, 0, 16,       // vib_control, vib_table, vib_depth, vib_length
      6, 2,                 // vib_delay, vib_speed
      0, 1, 0x12, 0x34,     // inv_control, inv_table, inv_length
      7, 8,                 // inv_delay, inv_speed
      0, 1, 0,              // morph_control, morph_speed, morph_delay
      0, 0, 1, 0,           // poke_control, poke_table, poke_speed, poke_delay
      48, 0, 0};            // volume, poke_length
  EXPECT_EQ(0, std::memcmp(block.data() + record_at(1), expected, 32));
  EXPECT_EQ(0, std::memcmp(block.data() + record_at(2), stored.data() + record_at(2), 32))
      << "a sample record was changed";

  std::uint8_t env, vib, inv, morph, poke, speed, table;
  ASSERT_TRUE(module.get_controls(1, env, vib, inv, morph, poke));
  EXPECT_EQ(morph, 0);
  EXPECT_EQ(poke, 0);
  // Morph speed comes through as 1 from the rewritten record, although morph is off.
  ASSERT_TRUE(module.get_morph(1, table, speed));
  EXPECT_EQ(speed, 1);
  // The volume byte moved to record byte 29 and still reads 48.
  EXPECT_EQ(module.instrument(1)->volume(), 48);

  // The block now carries the V.3 tag, so loading it again must not rewrite it a second time.
  const std::vector<std::uint8_t> after_first(block);
  ASSERT_EQ(module.load(), 0);
  EXPECT_EQ(block, after_first);
}

// A block tagged ZKRA has no tables. Its tag is rewritten to V.3 followed by a zero byte, the
// table section is empty, and the samples follow the patterns directly.
TEST(SongModule, OldestTagLoadsWithoutTablesAndReadsAsVersion3) {
  std::vector<std::uint8_t> block = compiled_song("oldest");
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 26), 4), "ZKRA");
  SongModule module(block.data(), block.size());
  ASSERT_EQ(module.load(), 0);
  EXPECT_EQ(module.table_count, 0);
  EXPECT_EQ(0, std::memcmp(block.data() + 26, "V.3\0", 4));
  // Tables starting at patterns + 48 means there is one pattern of 48 bytes.
  EXPECT_EQ(module.tables, module.patterns + 48);
  EXPECT_EQ(module.samples, module.tables);
  // The last 8 bytes are sample data, converted like any other: 7f becomes 255 and 80 becomes 0.
  EXPECT_EQ(module.samples - block.data(), static_cast<std::ptrdiff_t>(block.size() - 8));
  EXPECT_EQ(module.samples[1], 255);  // stored 7f
  EXPECT_EQ(module.samples[3], 0);    // stored 80
  const std::vector<std::uint8_t> after_first(block);
  ASSERT_EQ(module.load(), 0);
  EXPECT_EQ(block, after_first);
}

// Tags that differ from an accepted one by a digit, by case, by punctuation, by a letter or by a
// missing character are refused, as are three zero bytes.
TEST(SongModule, OtherTagsAreRefusedAndLeaveTheBlockAsItWas) {
  const char* tags[] = {"V.1", "V.4", "v.3", "V,3", "ZKR", "ZKRB", "KRA", "\0\0\0"};
  for (const char* tag : tags) {
    std::vector<std::uint8_t> block = compiled_song("layout");
    // strlen is 0 for the all-zero tag, so 3 bytes are copied. Four-letter tags also overwrite
    // byte 29, the table count.
    std::memcpy(block.data() + 26, tag, std::strlen(tag) == 0 ? 3 : std::strlen(tag));
    const std::vector<std::uint8_t> before(block);
    SongModule module(block.data(), block.size());
    EXPECT_EQ(module.load(), 1) << "tag " << tag;
    EXPECT_EQ(block, before) << "tag " << tag;
    // The title is still read from a refused block, and nothing is converted.
    EXPECT_STREQ(module.title, "LAYOUT TEST");
    EXPECT_FALSE(module.converted);
  }
}

// Before load, the module reports no positions and no tables, and every record reads as an empty
// sample. Load on a size-0 block fails.
TEST(SongModule, ConstructedModuleReadsAsEmptySampleInstruments) {
  std::uint8_t block[1] = {0};
  SongModule module(block, 0);
  EXPECT_EQ(module.song_length, 0);
  EXPECT_EQ(module.table_count, 0);
  EXPECT_FALSE(module.converted);
  EXPECT_FALSE(module.instrument(1)->is_synth());
  EXPECT_EQ(module.load(), 1);
}

}  // namespace
