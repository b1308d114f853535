// The named fields of instrument records as the song text writes them, with
// their places in the V.3 and V.2 synth layouts and the sample layout. Shared
// by the compiler and the dump so that both read and write the same names.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t NO_PLACE = static_cast<std::size_t>(-1);

struct RecordField {
  const char* name;
  std::size_t v3;   // offset in the V.3 synth record (or the sample record), NO_PLACE when absent
  std::size_t v2;   // offset in the V.2 synth record, NO_PLACE when absent
  int bytes;        // 1, or 2 for a big-endian 16-bit field
  std::int64_t max;
  std::int64_t fallback;  // value when the text leaves the field out
};

// Synth fields in V.3 record order, then the unused V.2 bytes.
extern const RecordField SYNTH_FIELDS[];
extern const std::size_t SYNTH_FIELD_COUNT;

// Numeric sample fields (name, file and hex are handled apart).
extern const RecordField SAMPLE_FIELDS[];
extern const std::size_t SAMPLE_FIELD_COUNT;
