/*
 * Validates a song-module block and works out where its sections begin. check_module reads the
 * version tag, table count and song length, derives the pattern, table and sample offsets from the
 * position table, then checks each instrument record. Synth records are checked against the table
 * bank, after a V.2 record is upgraded to the V.3 layout in a local copy. Sample records are
 * checked against the block's end. The first problem stops the check.
 */
#include "song/module_check.h"

#include <cstring>

#include "song/format.h"

using namespace song_format;

void upgrade_v2_record(std::uint8_t* record) {
  std::uint8_t old[RECORD_SIZE];
  // Source and target offsets overlap (V.2 vib speed sits at 16, V.3 inversion control), so
  // reading from a copy lets the moves run in any order.
  std::memcpy(old, record, RECORD_SIZE);
  record[SYNTH_VIB_DELAY] = old[V2_VIB_DELAY];
  record[SYNTH_VIB_SPEED] = old[V2_VIB_SPEED];
  record[SYNTH_INV_CONTROL] = old[V2_INV_CONTROL];
  record[SYNTH_INV_TABLE] = old[V2_INV_TABLE];
  record[SYNTH_INV_LENGTH] = old[V2_INV_LENGTH];
  record[SYNTH_INV_LENGTH + 1] = old[V2_INV_LENGTH + 1];
  record[SYNTH_INV_DELAY] = old[V2_INV_DELAY];
  record[SYNTH_INV_SPEED] = old[V2_INV_SPEED];
  record[SYNTH_VOLUME] = old[V2_VOLUME];
  // Morph and poke get zero controls, so check_synth skips the poke table and the morph target.
  record[SYNTH_MORPH_CONTROL] = 0;
  record[SYNTH_MORPH_SPEED] = 1;
  record[SYNTH_MORPH_DELAY] = 0;
  record[SYNTH_POKE_CONTROL] = 0;
  record[SYNTH_POKE_TABLE] = 0;
  record[SYNTH_POKE_SPEED] = 1;
  record[SYNTH_POKE_DELAY] = 0;
  write_be16(record + SYNTH_POKE_LENGTH, 0);
}

namespace {

struct Modulator {
  std::size_t control;
  std::size_t table;
  std::size_t length;
  const char* missing_table;
  const char* zero_length;
  const char* past_tables;
};

// The four table-stepping modulators: a switched-on one reads entries 0 to
// length - 1 from the start of its table on, possibly into the next tables.
constexpr Modulator MODULATORS[] = {
    {SYNTH_ENV_CONTROL, SYNTH_ENV_TABLE, SYNTH_ENV_LENGTH, "envelope table does not exist", "envelope length is 0",
     "envelope runs past the synth tables"},
    {SYNTH_VIB_CONTROL, SYNTH_VIB_TABLE, SYNTH_VIB_LENGTH, "pitch table does not exist", "pitch length is 0",
     "pitch modulation runs past the synth tables"},
    {SYNTH_INV_CONTROL, SYNTH_INV_TABLE, SYNTH_INV_LENGTH, "inversion table does not exist", "inversion length is 0",
     "inversion runs past the synth tables"},
    {SYNTH_POKE_CONTROL, SYNTH_POKE_TABLE, SYNTH_POKE_LENGTH, "poke table does not exist", "poke length is 0",
     "poke runs past the synth tables"},
};

constexpr std::uint8_t MORPH_TOWARDS_NEXT_TABLE = 4;

// A V.3 synth record against a bank of table_count tables; null when it is safe.
const char* check_synth(const std::uint8_t* record, std::size_t table_count) {
  const std::size_t bank = TABLE_SIZE * table_count;
  const std::size_t wave_table = record[SYNTH_WAVE_TABLE];
  const std::uint16_t wave_length = read_be16(record + SYNTH_WAVE_LENGTH);
  if (wave_table >= table_count) return "waveform table does not exist";
  if (wave_length > MAX_LENGTH_WORDS) return "wave length above 32767 words";
  // Wave length is in words and doubled: wave table 1 with 64 words ends at 64 + 128 = 192 bytes,
  // exactly the bank of 3 tables.
  if (TABLE_SIZE * wave_table + 2u * wave_length > bank) return "waveform runs past the synth tables";
  for (const Modulator& m : MODULATORS) {
    if (record[m.control] == 0) continue;
    const std::size_t table = record[m.table];
    const std::size_t length = read_be16(record + m.length);
    if (table >= table_count) return m.missing_table;
    if (length == 0) return m.zero_length;
    // Modulator lengths count single bytes: envelope table 2 with length 100 against 3 tables
    // needs 228 bytes of a 192-byte bank and is refused.
    if (TABLE_SIZE * table + length > bank) return m.past_tables;
  }
  // With morph control 4, table wave_table + 1 must also exist: waveform table 2 needs at least 4
  // tables.
  if (record[SYNTH_MORPH_CONTROL] == MORPH_TOWARDS_NEXT_TABLE && wave_table + 1 >= table_count)
    return "morph target table does not exist";
  return nullptr;
}

ModuleCheck refuse(ModuleCheck check, const char* problem, int instrument = 0) {
  check.problem = problem;
  check.instrument = instrument;
  return check;
}

}  // namespace

ModuleCheck check_module(const std::uint8_t* data, std::size_t size) {
  ModuleCheck check;
  if (data == nullptr || size < MIN_MODULE_SIZE)
    return refuse(check, "block shorter than the header and instrument records");

  const std::uint8_t* tag = data + VERSION_OFFSET;
  // ZKRA is matched first and on all four bytes; its byte 29 belongs to the tag, so the table
  // count is taken as 0.
  if (std::memcmp(tag, TAG_ZKRA, ZKRA_TAG_SIZE) == 0) {
    check.version = ModuleVersion::ZKRA;
  } else if (std::memcmp(tag, TAG_V2, TAG_SIZE) == 0) {
    check.version = ModuleVersion::V2;
  } else if (std::memcmp(tag, TAG_V3, TAG_SIZE) == 0) {
    check.version = ModuleVersion::V3;
  } else {
    return refuse(check, "unknown version tag");
  }
  check.table_count = check.version == ModuleVersion::ZKRA ? 0 : data[TABLE_COUNT_OFFSET];
  check.song_length = read_be16(data + SONG_LENGTH_OFFSET);
  if (check.song_length == 0) return refuse(check, "song has no positions");
  if (check.song_length > MAX_POSITIONS) return refuse(check, "more than 16383 positions");

  check.patterns = POSITIONS_OFFSET + POSITION_SIZE * check.song_length;
  if (check.patterns > size) return refuse(check, "position table runs past the end of the block");
  // Each position holds four 4-byte slots; patterns are numbered from 1, so the highest number in
  // any slot is the pattern count. Song length 2 puts patterns at 544 and scans eight slots.
  for (std::size_t slot = POSITIONS_OFFSET; slot < check.patterns; slot += SLOT_SIZE) {
    const std::uint16_t pattern = read_be16(data + slot + SLOT_PATTERN);
    if (pattern > check.pattern_count) check.pattern_count = pattern;
  }
  check.tables = check.patterns + PATTERN_SIZE * check.pattern_count;
  if (check.tables > size) return refuse(check, "pattern block runs past the end of the block");
  check.samples = check.tables + TABLE_SIZE * check.table_count;
  if (check.samples > size) return refuse(check, "synth tables run past the end of the block");

  // Sample data lies back to back in record order, so cursor is where the current sample
  // instrument's data begins; synth records take none.
  std::size_t cursor = check.samples;
  for (int n = 1; n <= INSTRUMENT_COUNT; ++n) {
    const std::uint8_t* record = data + RECORDS_OFFSET + RECORD_SIZE * (n - 1);
    if (record[SYNTH_MARKER_BYTE] == SYNTH_MARKER) {
      // A copy, because the block is const and the V.2 upgrade rewrites the record.
      std::uint8_t v3[RECORD_SIZE];
      std::memcpy(v3, record, RECORD_SIZE);
      if (check.version == ModuleVersion::V2) upgrade_v2_record(v3);
      if (const char* problem = check_synth(v3, check.table_count)) return refuse(check, problem, n);
      continue;
    }
    const std::uint16_t length = read_be16(record + SAMPLE_LENGTH);
    const std::uint16_t loop_start = read_be16(record + SAMPLE_LOOP_START);
    const std::uint16_t loop_length = read_be16(record + SAMPLE_LOOP_LENGTH);
    if (length > MAX_LENGTH_WORDS) return refuse(check, "sample length above 32767 words", n);
    if (loop_length > MAX_LENGTH_WORDS) return refuse(check, "loop length above 32767 words", n);
    if (cursor + 2u * length > size) return refuse(check, "sample data runs past the end of the block", n);
    // Only loops longer than one word are checked, and the loop start is already in bytes: cursor
    // 1000, start 10 and 4 words need 1018 bytes.
    if (2u * loop_length > 2 && cursor + loop_start + 2u * loop_length > size)
      return refuse(check, "sample loop runs past the end of the block", n);
    cursor += 2u * length;
  }
  // end is just past the last sample's data; bytes after it are not refused.
  check.end = cursor;
  return check;
}
