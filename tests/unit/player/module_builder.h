// Builds small V.3 song modules byte by byte for the replayer's tests: a
// fixture shows exactly the steps, tables and instruments a case needs.
// Table values are given in the form the player reads after loading
// (unsigned, 128 = zero); the builder stores them signed, as a module does.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "song/format.h"
#include "song/song_module.h"

// One synth instrument's fields, written by synth() at the song_format offsets. The defaults give
// a 16-word wave, every control 0, every speed 1 and volume 64.
struct SynthRecord {
  std::uint8_t wave_table = 0;
  std::uint16_t wave_length = 16;  // words
  std::uint8_t env_control = 0, env_table = 0, env_speed = 1;
  std::uint16_t env_length = 0;
  std::uint8_t vib_control = 0, vib_table = 0, vib_depth = 0, vib_delay = 0, vib_speed = 1;
  std::uint16_t vib_length = 0;
  std::uint8_t inv_control = 0, inv_table = 0, inv_delay = 0, inv_speed = 1;
  std::uint16_t inv_length = 0;
  std::uint8_t morph_control = 0, morph_speed = 1, morph_delay = 0;
  std::uint8_t poke_control = 0, poke_table = 0, poke_speed = 1, poke_delay = 0;
  std::uint16_t poke_length = 0;
  std::uint8_t volume = 64;
};

// Holds the positions, patterns, tables, 15 instrument records and each record's sample data
// separately. bytes() lays them out after a header in that order, with the sample data last.
class ModuleBuilder {
 public:
  // The counts fix the vectors' sizes. Slots, steps and records start as zero bytes; each table
  // byte starts at 128, which bytes() stores as 0.
  ModuleBuilder(int song_length, int pattern_count, int table_count)
      : positions_(song_length), patterns_(pattern_count), tables_(table_count) {
    for (auto& pattern : patterns_) pattern.fill(0);
    for (auto& position : positions_) position.fill(0);
    for (auto& table : tables_) table.fill(128);
    for (auto& record : records_) record.fill(0);
  }

  // Position p, channel ch: pattern, instrument transpose, note transpose.
  ModuleBuilder& slot(int p, int ch, std::uint16_t pattern, std::uint8_t instrument_transpose = 0,
                      std::int8_t note_transpose = 0) {
    // at() throws std::out_of_range for a position at or past song_length. Each channel's slot
    // starts SLOT_SIZE bytes after the previous one.
    std::uint8_t* s = positions_.at(p).data() + song_format::SLOT_SIZE * ch;
    song_format::write_be16(s + song_format::SLOT_PATTERN, pattern);
    s[song_format::SLOT_INSTRUMENT_TRANSPOSE] = instrument_transpose;
    s[song_format::SLOT_NOTE_TRANSPOSE] = static_cast<std::uint8_t>(note_transpose);
    return *this;
  }

  // Pattern n (1-based), row r.
  ModuleBuilder& step(int pattern, int row, std::int8_t note, std::uint8_t instrument, std::uint8_t effect,
                      std::uint8_t param) {
    // Pattern numbers are 1-based, so pattern 1 is patterns_[0]. Pattern 0 becomes a huge index
    // and at() throws.
    std::uint8_t* s = patterns_.at(pattern - 1).data() + song_format::STEP_SIZE * row;
    s[song_format::STEP_NOTE] = static_cast<std::uint8_t>(note);
    // Instrument in the high nibble and effect in the low: instrument 1 with effect 9 gives 0x19.
    // An effect above 15 is masked to its low 4 bits.
    s[song_format::STEP_INSTRUMENT_EFFECT] = static_cast<std::uint8_t>((instrument << 4) | (effect & 0x0F));
    s[song_format::STEP_PARAM] = param;
    return *this;
  }

  // Table setters take values in the unsigned form; at() checks both the table number and the byte
  // index.
  ModuleBuilder& table(int t, std::array<std::uint8_t, 64> values) {
    tables_.at(t) = values;
    return *this;
  }
  ModuleBuilder& table_fill(int t, std::uint8_t value) {
    tables_.at(t).fill(value);
    return *this;
  }
  ModuleBuilder& table_byte(int t, int i, std::uint8_t value) {
    tables_.at(t).at(i) = value;
    return *this;
  }

  ModuleBuilder& synth(int n, const SynthRecord& r) {
    using namespace song_format;
    // Instruments are 1-based like patterns. The marker byte is what bytes() checks to leave a
    // synth instrument's sample data out.
    std::uint8_t* b = records_.at(n - 1).data();
    b[SYNTH_MARKER_BYTE] = SYNTH_MARKER;
    b[SYNTH_WAVE_TABLE] = r.wave_table;
    write_be16(b + SYNTH_WAVE_LENGTH, r.wave_length);
    b[SYNTH_ENV_CONTROL] = r.env_control;
    b[SYNTH_ENV_TABLE] = r.env_table;
    write_be16(b + SYNTH_ENV_LENGTH, r.env_length);
    b[SYNTH_ENV_SPEED] = r.env_speed;
    b[SYNTH_VIB_CONTROL] = r.vib_control;
    b[SYNTH_VIB_TABLE] = r.vib_table;
    b[SYNTH_VIB_DEPTH] = r.vib_depth;
    write_be16(b + SYNTH_VIB_LENGTH, r.vib_length);
    b[SYNTH_VIB_DELAY] = r.vib_delay;
    b[SYNTH_VIB_SPEED] = r.vib_speed;
    b[SYNTH_INV_CONTROL] = r.inv_control;
    b[SYNTH_INV_TABLE] = r.inv_table;
    write_be16(b + SYNTH_INV_LENGTH, r.inv_length);
    b[SYNTH_INV_DELAY] = r.inv_delay;
    b[SYNTH_INV_SPEED] = r.inv_speed;
    b[SYNTH_MORPH_CONTROL] = r.morph_control;
    b[SYNTH_MORPH_SPEED] = r.morph_speed;
    b[SYNTH_MORPH_DELAY] = r.morph_delay;
    b[SYNTH_POKE_CONTROL] = r.poke_control;
    b[SYNTH_POKE_TABLE] = r.poke_table;
    b[SYNTH_POKE_SPEED] = r.poke_speed;
    b[SYNTH_POKE_DELAY] = r.poke_delay;
    b[SYNTH_VOLUME] = r.volume;
    write_be16(b + SYNTH_POKE_LENGTH, r.poke_length);
    return *this;
  }

  // A sample instrument; `bytes` in the player's unsigned form, even count.
  ModuleBuilder& sample(int n, std::vector<std::uint8_t> bytes, std::uint16_t loop_start_bytes = 0,
                        std::uint16_t loop_length_words = 0, std::uint16_t volume = 64) {
    using namespace song_format;
    std::uint8_t* b = records_.at(n - 1).data();
    // A sample record's first byte, where a synth record holds its marker, gets 'S'.
    b[0] = 'S';
    // The length is stored in words: 16 bytes give 8.
    write_be16(b + SAMPLE_LENGTH, static_cast<std::uint16_t>(bytes.size() / 2));
    write_be16(b + SAMPLE_LOOP_START, loop_start_bytes);
    write_be16(b + SAMPLE_LOOP_LENGTH, loop_length_words);
    write_be16(b + SAMPLE_VOLUME, volume);
    // Kept apart from the record; bytes() appends it after every table.
    samples_[n - 1] = std::move(bytes);
    return *this;
  }

  // The header gets the title "TEST", the V3 tag, the table count and the song length. Records,
  // positions, patterns, tables and sample data then follow it.
  std::vector<std::uint8_t> bytes() const {
    using namespace song_format;
    std::vector<std::uint8_t> out(HEADER_SIZE, 0);
    const char title[] = "TEST";
    std::copy(title, title + 4, out.begin());
    std::copy(TAG_V3, TAG_V3 + TAG_SIZE, out.begin() + VERSION_OFFSET);
    out[TABLE_COUNT_OFFSET] = static_cast<std::uint8_t>(tables_.size());
    write_be16(out.data() + SONG_LENGTH_OFFSET, static_cast<std::uint16_t>(positions_.size()));
    for (const auto& record : records_) out.insert(out.end(), record.begin(), record.end());
    for (const auto& position : positions_) out.insert(out.end(), position.begin(), position.end());
    for (const auto& pattern : patterns_) out.insert(out.end(), pattern.begin(), pattern.end());
    for (const auto& table : tables_)
      for (std::uint8_t v : table) out.push_back(static_cast<std::uint8_t>(v - 128));
    // Only instruments whose first byte is not SYNTH_MARKER contribute data. An instrument never
    // given a sample has an empty vector and adds nothing.
    for (int n = 0; n < INSTRUMENT_COUNT; ++n)
      if (records_[n][0] != SYNTH_MARKER)
        for (std::uint8_t v : samples_[n]) out.push_back(static_cast<std::uint8_t>(v - 128));
    return out;
  }

 private:
  std::vector<std::array<std::uint8_t, 16>> positions_;
  std::vector<std::array<std::uint8_t, 48>> patterns_;
  std::vector<std::array<std::uint8_t, 64>> tables_;
  // One 32-byte record per instrument, 1 to 15 at indices 0 to 14.
  std::array<std::array<std::uint8_t, 32>, 15> records_;
  std::array<std::vector<std::uint8_t>, 15> samples_;
};

// A built module loaded into a SongModule that owns nothing else: keeps the
// bytes alive for as long as the module.
struct LoadedModule {
  // bytes is declared before module, so it is filled before the module is built on its data.
  // loaded keeps load()'s result, which the tests expect to be 0.
  explicit LoadedModule(const ModuleBuilder& builder) : bytes(builder.bytes()), module(bytes.data(), bytes.size()) {
    loaded = module.load();
  }
  std::vector<std::uint8_t> bytes;
  SongModule module;
  int loaded;
};
