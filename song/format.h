// The song-module format: one contiguous byte block of header, fifteen
// instrument records, position table, pattern block, synth tables and sample
// data, in that order without padding. Every offset of the format is named
// here once; 16-bit fields are big-endian whatever the host's byte order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace song_format {

// Header.
inline constexpr std::size_t TITLE_OFFSET = 0;
inline constexpr std::size_t TITLE_SIZE = 26;
inline constexpr std::size_t VERSION_OFFSET = 26;
inline constexpr std::size_t TABLE_COUNT_OFFSET = 29;
inline constexpr std::size_t SONG_LENGTH_OFFSET = 30;
inline constexpr std::size_t HEADER_SIZE = 32;

// Version tags. "V.3" and "V.2" are compared on the three bytes at 26, the
// oldest tag on all four bytes 26 to 29 (it has no table count).
inline constexpr char TAG_V3[] = "V.3";
inline constexpr char TAG_V2[] = "V.2";
inline constexpr char TAG_ZKRA[] = "ZKRA";
inline constexpr std::size_t TAG_SIZE = 3;
inline constexpr std::size_t ZKRA_TAG_SIZE = 4;

// Instrument records: instrument n (1-based) at RECORDS_OFFSET + RECORD_SIZE x (n - 1).
inline constexpr int INSTRUMENT_COUNT = 15;
inline constexpr std::size_t RECORDS_OFFSET = 32;
inline constexpr std::size_t RECORD_SIZE = 32;
inline constexpr std::uint8_t SYNTH_MARKER = 0xFF;

// Sample instrument record.
inline constexpr std::size_t SAMPLE_NAME = 0;
inline constexpr std::size_t SAMPLE_NAME_SIZE = 24;
inline constexpr std::size_t SAMPLE_LENGTH = 24;       // words
inline constexpr std::size_t SAMPLE_LOOP_START = 26;   // bytes
inline constexpr std::size_t SAMPLE_LOOP_LENGTH = 28;  // words
inline constexpr std::size_t SAMPLE_VOLUME = 30;

// Synth instrument record, V.3 layout.
inline constexpr std::size_t SYNTH_MARKER_BYTE = 0;
inline constexpr std::size_t SYNTH_WAVE_TABLE = 1;
inline constexpr std::size_t SYNTH_WAVE_LENGTH = 2;  // words, 16-bit
inline constexpr std::size_t SYNTH_ENV_CONTROL = 4;
inline constexpr std::size_t SYNTH_ENV_TABLE = 5;
inline constexpr std::size_t SYNTH_ENV_LENGTH = 6;  // 16-bit
inline constexpr std::size_t SYNTH_ENV_SPEED = 8;
inline constexpr std::size_t SYNTH_VIB_CONTROL = 9;
inline constexpr std::size_t SYNTH_VIB_TABLE = 10;
inline constexpr std::size_t SYNTH_VIB_DEPTH = 11;
inline constexpr std::size_t SYNTH_VIB_LENGTH = 12;  // 16-bit
inline constexpr std::size_t SYNTH_VIB_DELAY = 14;
inline constexpr std::size_t SYNTH_VIB_SPEED = 15;
inline constexpr std::size_t SYNTH_INV_CONTROL = 16;
inline constexpr std::size_t SYNTH_INV_TABLE = 17;
inline constexpr std::size_t SYNTH_INV_LENGTH = 18;  // 16-bit
inline constexpr std::size_t SYNTH_INV_DELAY = 20;
inline constexpr std::size_t SYNTH_INV_SPEED = 21;
inline constexpr std::size_t SYNTH_MORPH_CONTROL = 22;
inline constexpr std::size_t SYNTH_MORPH_SPEED = 23;
inline constexpr std::size_t SYNTH_MORPH_DELAY = 24;
inline constexpr std::size_t SYNTH_POKE_CONTROL = 25;
inline constexpr std::size_t SYNTH_POKE_TABLE = 26;
inline constexpr std::size_t SYNTH_POKE_SPEED = 27;
inline constexpr std::size_t SYNTH_POKE_DELAY = 28;
inline constexpr std::size_t SYNTH_VOLUME = 29;
inline constexpr std::size_t SYNTH_POKE_LENGTH = 30;  // 16-bit

// Synth instrument record, V.2 layout: offsets 0 to 13 as in V.3, the rest
// here. V.2 has no morph and no poke modulator.
inline constexpr std::size_t V2_VIB_DELAY = 15;
inline constexpr std::size_t V2_VIB_SPEED = 16;
inline constexpr std::size_t V2_INV_CONTROL = 17;
inline constexpr std::size_t V2_INV_TABLE = 18;
inline constexpr std::size_t V2_INV_LENGTH = 20;  // 16-bit
inline constexpr std::size_t V2_INV_DELAY = 23;
inline constexpr std::size_t V2_INV_SPEED = 24;
inline constexpr std::size_t V2_VOLUME = 25;
// The bytes a V.2 synth record does not use.
inline constexpr std::size_t V2_UNUSED[] = {14, 19, 22, 26, 27, 28, 29, 30, 31};

// Position table: entry p at POSITIONS_OFFSET + POSITION_SIZE x p, one slot
// per channel.
inline constexpr std::size_t POSITIONS_OFFSET = 512;
inline constexpr std::size_t POSITION_SIZE = 16;
inline constexpr std::size_t SLOT_SIZE = 4;
inline constexpr int CHANNEL_COUNT = 4;
inline constexpr std::size_t SLOT_PATTERN = 0;  // 16-bit, 1-based
inline constexpr std::size_t SLOT_INSTRUMENT_TRANSPOSE = 2;
inline constexpr std::size_t SLOT_NOTE_TRANSPOSE = 3;
// The scan of the position table counts its slots in 16 bits.
inline constexpr std::uint16_t MAX_POSITIONS = 16383;

// Patterns: pattern n (1-based) at PATTERN_SIZE x (n - 1) in the pattern block.
inline constexpr int PATTERN_ROWS = 16;
inline constexpr std::size_t STEP_SIZE = 3;
inline constexpr std::size_t PATTERN_SIZE = PATTERN_ROWS * STEP_SIZE;
inline constexpr std::size_t STEP_NOTE = 0;               // signed 8-bit, 0 = no note
inline constexpr std::size_t STEP_INSTRUMENT_EFFECT = 1;  // instrument in bits 7-4, effect in 3-0
inline constexpr std::size_t STEP_PARAM = 2;

// Synth tables: table k at TABLE_SIZE x k in the table section, signed bytes.
inline constexpr std::size_t TABLE_SIZE = 64;
inline constexpr int MAX_TABLES = 255;

// Lengths in words that still fit in 16 bits once doubled to bytes.
inline constexpr std::uint16_t MAX_LENGTH_WORDS = 32767;

// The first section after the fixed header and records.
inline constexpr std::size_t MIN_MODULE_SIZE = POSITIONS_OFFSET;

inline std::uint16_t read_be16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

inline void write_be16(std::uint8_t* p, std::uint16_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 8);
  p[1] = static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace song_format
