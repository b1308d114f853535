/*
 * Decodes one 32-byte instrument record into either sample fields or synth fields and hands them
 * out through typed getters. decode picks the kind from the first byte, reads 16-bit values
 * big-endian, doubles word lengths to bytes, and points data into the caller's sample data or
 * synth tables; it copies nothing but the record. Decoding one kind leaves the other kind's struct
 * as it was, so only the fields matching is_synth_ describe the current record.
 */
#include "song/instrument.h"

#include <cstring>

#include "song/format.h"

using namespace song_format;

// The fields start zeroed so that an instrument read before any decode gives
// defined (empty) values.
Instrument::Instrument() : is_synth_(false), sample_{}, synth_{} {}

Instrument::~Instrument() = default;

void Instrument::decode(const std::uint8_t* record, std::uint8_t* sample_cursor, std::uint8_t* tables) {
  if (record[SYNTH_MARKER_BYTE] == SYNTH_MARKER) {
    is_synth_ = true;
    SynthFields& s = synth_;
    s.marker = SYNTH_MARKER;
    s.wave_table = record[SYNTH_WAVE_TABLE];
    // Doubled to bytes and narrowed to 16 bits; check_module refuses wave lengths above 32767
    // words, and 32767 becomes 65534 without wrapping.
    s.wave_length = static_cast<std::uint16_t>(2 * read_be16(record + SYNTH_WAVE_LENGTH));
    s.env_control = record[SYNTH_ENV_CONTROL];
    s.env_table = record[SYNTH_ENV_TABLE];
    // The envelope, vibrato, inversion and poke lengths are kept as stored, unlike the wave
    // length.
    s.env_length = read_be16(record + SYNTH_ENV_LENGTH);
    s.env_speed = record[SYNTH_ENV_SPEED];
    s.vib_control = record[SYNTH_VIB_CONTROL];
    s.vib_table = record[SYNTH_VIB_TABLE];
    s.vib_depth = record[SYNTH_VIB_DEPTH];
    s.vib_length = read_be16(record + SYNTH_VIB_LENGTH);
    s.vib_delay = record[SYNTH_VIB_DELAY];
    s.vib_speed = record[SYNTH_VIB_SPEED];
    s.inv_control = record[SYNTH_INV_CONTROL];
    s.inv_table = record[SYNTH_INV_TABLE];
    s.inv_length = read_be16(record + SYNTH_INV_LENGTH);
    s.inv_delay = record[SYNTH_INV_DELAY];
    s.inv_speed = record[SYNTH_INV_SPEED];
    s.morph_control = record[SYNTH_MORPH_CONTROL];
    s.morph_speed = record[SYNTH_MORPH_SPEED];
    s.morph_delay = record[SYNTH_MORPH_DELAY];
    s.poke_control = record[SYNTH_POKE_CONTROL];
    s.poke_table = record[SYNTH_POKE_TABLE];
    s.poke_speed = record[SYNTH_POKE_SPEED];
    s.poke_delay = record[SYNTH_POKE_DELAY];
    s.volume = record[SYNTH_VOLUME];
    s.poke_length = read_be16(record + SYNTH_POKE_LENGTH);
    // Each table is 64 bytes, so wave table 3 starts 192 bytes into the table section.
    s.data = tables + TABLE_SIZE * s.wave_table;
    return;
  }
  is_synth_ = false;
  SampleFields& s = sample_;
  std::memcpy(s.name, record + SAMPLE_NAME, SAMPLE_NAME_SIZE);
  // Stored in words: a length of 100 becomes 200 bytes. The loop start below is already in bytes
  // and is not doubled.
  s.length = static_cast<std::uint16_t>(2 * read_be16(record + SAMPLE_LENGTH));
  s.loop_start = read_be16(record + SAMPLE_LOOP_START);
  s.loop_length = static_cast<std::uint16_t>(2 * read_be16(record + SAMPLE_LOOP_LENGTH));
  s.volume = read_be16(record + SAMPLE_VOLUME);
  // The sample's data begins at the cursor as given; decode does not move the cursor past this
  // sample's data.
  s.data = sample_cursor;
}

bool Instrument::is_synth() const { return is_synth_; }

std::uint8_t Instrument::volume() const {
  // A sample volume of 0x0140 yields 0x40; the high byte is dropped.
  return is_synth_ ? synth_.volume : static_cast<std::uint8_t>(sample_.volume & 0xFF);
}

bool Instrument::get_sample(const std::uint8_t*& name, std::uint16_t& length, std::uint16_t& loop_start,
                            std::uint16_t& loop_length, std::uint16_t& volume) const {
  // Returns before writing, so the outputs keep whatever the caller had in them.
  if (is_synth_) return false;
  name = sample_.name;
  length = sample_.length;
  loop_start = sample_.loop_start;
  loop_length = sample_.loop_length;
  volume = sample_.volume;
  return true;
}

bool Instrument::get_envelope(std::uint8_t& env_table, std::uint16_t& env_length, std::uint8_t& env_speed) const {
  // Outputs are written whatever the kind; on a sample instrument they hold zeros or values left
  // from an earlier synth decode.
  env_table = synth_.env_table;
  env_length = synth_.env_length;
  env_speed = synth_.env_speed;
  return is_synth_;
}

bool Instrument::get_inversion(std::uint8_t& inv_table, std::uint16_t& inv_length, std::uint8_t& inv_speed) const {
  inv_table = synth_.inv_table;
  inv_length = synth_.inv_length;
  inv_speed = synth_.inv_speed;
  return is_synth_;
}

bool Instrument::get_vibrato(std::uint8_t& vib_table, std::uint16_t& vib_length, std::uint8_t& vib_speed,
                             std::uint8_t& vib_depth) const {
  vib_table = synth_.vib_table;
  vib_length = synth_.vib_length;
  vib_speed = synth_.vib_speed;
  vib_depth = synth_.vib_depth;
  return is_synth_;
}

bool Instrument::get_morph(std::uint8_t& wave_table, std::uint8_t& morph_speed) const {
  wave_table = synth_.wave_table;
  morph_speed = synth_.morph_speed;
  return is_synth_;
}

bool Instrument::get_poke(std::uint8_t& poke_table, std::uint16_t& poke_length, std::uint8_t& poke_speed) const {
  poke_table = synth_.poke_table;
  poke_length = synth_.poke_length;
  poke_speed = synth_.poke_speed;
  return is_synth_;
}

bool Instrument::get_controls(std::uint8_t& env_control, std::uint8_t& vib_control, std::uint8_t& inv_control,
                              std::uint8_t& morph_control, std::uint8_t& poke_control) const {
  env_control = synth_.env_control;
  vib_control = synth_.vib_control;
  inv_control = synth_.inv_control;
  morph_control = synth_.morph_control;
  poke_control = synth_.poke_control;
  return is_synth_;
}

bool Instrument::get_delays(std::uint8_t& inv_delay, std::uint8_t& vib_delay, std::uint8_t& morph_delay,
                            std::uint8_t& poke_delay) const {
  inv_delay = synth_.inv_delay;
  vib_delay = synth_.vib_delay;
  morph_delay = synth_.morph_delay;
  poke_delay = synth_.poke_delay;
  return is_synth_;
}
