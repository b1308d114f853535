/*
 * Implements SongModule over a caller's block: load runs check_module on the untouched bytes,
 * copies the title and stops on any problem; only then does it bring ZKRA and V.2 blocks to the
 * V.3 layout, read the header, set each section pointer from the check's offsets, flip the synth
 * tables and sample data to offset form and decode every instrument. The accessors all go through
 * checked, which filters by number and kind before asking the Instrument. The converted flag is
 * the only state carried between loads: it makes a second load skip the sign flips, so the bytes
 * end exactly as the first load left them.
 */
#include "song/song_module.h"

#include <cstring>

#include "song/format.h"
#include "song/module_check.h"

using namespace song_format;

// Section pointers stay null and counts zero until a load succeeds; converted starts false so the
// first accepted load does the sign flips.
SongModule::SongModule(std::uint8_t* data, std::size_t size)
    : data(data),
      size(size),
      positions(nullptr),
      patterns(nullptr),
      tables(nullptr),
      samples(nullptr),
      title{},
      song_length(0),
      table_count(0),
      pattern_count(0),
      converted(false) {}

SongModule::~SongModule() = default;

// Everything is checked on the block's original bytes first, so a refused
// block is never rewritten or converted; only then do the version rewrites,
// the conversion to offset form and the instrument decoding run.
int SongModule::load() {
  const ModuleCheck check = check_module(data, size);
  // The title is copied before the verdict, so even a refused block keeps its name; the terminator
  // makes title a C string whatever the block holds.
  if (data != nullptr && size >= TITLE_SIZE) {
    std::memcpy(title, data + TITLE_OFFSET, TITLE_SIZE);
    title[TITLE_SIZE] = '\0';
  }
  // Nothing has been written to the block yet, so returning here leaves a refused block byte for
  // byte as it came.
  if (check.problem != nullptr) return 1;

  // Forcing the table count to 0 makes the later header read find no tables, so the table flip is
  // skipped; a second load then sees a V.3 tag with zero tables.
  if (check.version == ModuleVersion::ZKRA) {
    std::memcpy(data + VERSION_OFFSET, TAG_V3, TAG_SIZE);
    data[TABLE_COUNT_OFFSET] = 0;
  } else if (check.version == ModuleVersion::V2) {
    // Safe to rewrite now because check_module already judged each V.2 synth record as its
    // upgraded V.3 form.
    upgrade_v2();
  }

  // Read only after the rewrites, so a ZKRA block yields 0 here rather than its stored byte.
  table_count = data[TABLE_COUNT_OFFSET];
  song_length = read_be16(data + SONG_LENGTH_OFFSET);
  // Taken from the check, which found the highest pattern number any slot names, not from a header
  // field.
  pattern_count = check.pattern_count;
  positions = data + POSITIONS_OFFSET;
  patterns = data + check.patterns;
  tables = data + check.tables;
  samples = data + check.samples;

  // Example: a stored -1 (255) becomes 127 and 0 becomes 128; a second load must not add 128
  // again, hence the converted guard.
  if (table_count != 0 && !converted) flip_sign(tables, static_cast<std::int32_t>(TABLE_SIZE * table_count));

  // The cursor walks the sample section in instrument order; a synth instrument takes no sample
  // bytes, so it leaves the cursor where it was for the next sample instrument.
  std::uint8_t* cursor = samples;
  for (int n = 1; n <= INSTRUMENT_COUNT; ++n) {
    Instrument& instrument = instruments[n - 1];
    instrument.decode(data + RECORDS_OFFSET + RECORD_SIZE * (n - 1), cursor, tables);
    if (instrument.is_synth()) continue;
    // The length is at most 65535, which fits flip_sign's signed 32-bit count without overflow.
    const std::uint16_t bytes = instrument.sample().length;
    if (!converted) flip_sign(cursor, bytes);
    cursor += bytes;
  }
  // Set even when already true, so every later load leaves the tables and samples as they are.
  converted = true;
  return 0;
}

std::uint16_t SongModule::pattern_at(std::uint16_t position, std::uint16_t channel) const {
  return read_be16(positions + POSITION_SIZE * position + SLOT_SIZE * channel + SLOT_PATTERN);
}

const Instrument* SongModule::instrument(int n) const {
  if (n < 1 || n > INSTRUMENT_COUNT) return nullptr;
  return &instruments[n - 1];
}

// n is widened to int, so a negative or too-large number gets nullptr from instrument and fails
// here.
const Instrument* SongModule::checked(std::int16_t n, bool want_synth) const {
  const Instrument* found = instrument(n);
  if (found == nullptr || found->is_synth() != want_synth) return nullptr;
  return found;
}

bool SongModule::get_sample(std::int16_t n, std::uint16_t& length, std::uint16_t& loop_start,
                            std::uint16_t& loop_length, std::uint16_t& volume, std::uint8_t*& data) const {
  const Instrument* found = checked(n, false);
  if (found == nullptr) return false;
  const std::uint8_t* name;
  // The name is fetched only because Instrument::get_sample writes it; this accessor has no place
  // to return it.
  found->get_sample(name, length, loop_start, loop_length, volume);
  // The pointer is into the loaded block, so it is valid only while the block lives.
  data = found->sample().data;
  return true;
}

bool SongModule::get_waveform(std::int16_t n, std::uint8_t*& data, std::uint16_t& wave_length) const {
  const Instrument* found = checked(n, true);
  if (found == nullptr) return false;
  data = found->synth().data;
  wave_length = found->synth().wave_length;
  return true;
}

bool SongModule::get_controls(std::int16_t n, std::uint8_t& env_control, std::uint8_t& vib_control,
                              std::uint8_t& inv_control, std::uint8_t& morph_control,
                              std::uint8_t& poke_control) const {
  const Instrument* found = checked(n, true);
  // The && stops before Instrument::get_controls when the number or kind is wrong, so no output is
  // written.
  return found != nullptr && found->get_controls(env_control, vib_control, inv_control, morph_control, poke_control);
}

bool SongModule::get_delays(std::int16_t n, std::uint8_t& inv_delay, std::uint8_t& vib_delay,
                            std::uint8_t& morph_delay, std::uint8_t& poke_delay) const {
  const Instrument* found = checked(n, true);
  return found != nullptr && found->get_delays(inv_delay, vib_delay, morph_delay, poke_delay);
}

bool SongModule::get_envelope(std::int16_t n, std::uint8_t& env_table, std::uint16_t& env_length,
                              std::uint8_t& env_speed) const {
  const Instrument* found = checked(n, true);
  return found != nullptr && found->get_envelope(env_table, env_length, env_speed);
}

bool SongModule::get_vibrato(std::int16_t n, std::uint8_t& vib_table, std::uint16_t& vib_length,
                             std::uint8_t& vib_speed, std::uint8_t& vib_depth) const {
  const Instrument* found = checked(n, true);
  return found != nullptr && found->get_vibrato(vib_table, vib_length, vib_speed, vib_depth);
}

bool SongModule::get_inversion(std::int16_t n, std::uint8_t& inv_table, std::uint16_t& inv_length,
                               std::uint8_t& inv_speed) const {
  const Instrument* found = checked(n, true);
  return found != nullptr && found->get_inversion(inv_table, inv_length, inv_speed);
}

bool SongModule::get_morph(std::int16_t n, std::uint8_t& wave_table, std::uint8_t& morph_speed) const {
  const Instrument* found = checked(n, true);
  return found != nullptr && found->get_morph(wave_table, morph_speed);
}

bool SongModule::get_poke(std::int16_t n, std::uint8_t& poke_table, std::uint16_t& poke_length,
                          std::uint8_t& poke_speed) const {
  const Instrument* found = checked(n, true);
  return found != nullptr && found->get_poke(poke_table, poke_length, poke_speed);
}

void SongModule::flip_sign(std::uint8_t* range, std::int32_t count) {
  // The uint8_t cast wraps the sum modulo 256; a count of zero or below runs no iteration.
  for (std::int32_t i = 0; i < count; ++i) range[i] = static_cast<std::uint8_t>(range[i] + 128);
}

void SongModule::upgrade_v2() {
  // The tag is rewritten first, then only records whose marker byte names a synth are rewritten;
  // sample records keep their V.2 bytes.
  std::memcpy(data + VERSION_OFFSET, TAG_V3, TAG_SIZE);
  for (int n = 1; n <= INSTRUMENT_COUNT; ++n) {
    std::uint8_t* record = data + RECORDS_OFFSET + RECORD_SIZE * (n - 1);
    if (record[SYNTH_MARKER_BYTE] == SYNTH_MARKER) upgrade_v2_record(record);
  }
}
