// Module bytes to song text, written so that compiling the text gives the
// same bytes again: every table as 64 numbers, every synth field, every
// pattern from 1 to the highest, samples as hex, and any bytes past the
// sample data as a tail.
#include <cstring>
#include <sstream>

#include "song/format.h"
#include "song/module_check.h"
#include "tools/songc/song_fields.h"
#include "tools/songc/song_text.h"
#include "tools/songc/text_lexer.h"

using namespace song_format;

namespace {

// Bytes per hex line: 70 bytes become lines of 32, 32 and 6 bytes, and each line repeats the
// keyword.
constexpr std::size_t HEX_PER_LINE = 32;
constexpr int TABLE_VALUES_PER_LINE = 16;

const char* const NOTE_NAMES[] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};

// Trailing zero bytes are the padding the compiler adds back.
std::size_t without_zero_padding(const std::uint8_t* bytes, std::size_t count) {
  while (count > 0 && bytes[count - 1] == 0) --count;
  return count;
}

// A count of zero writes no line at all; each byte is written as a space and two lowercase hex
// digits.
void write_hex_lines(std::ostream& out, const char* indent, const char* keyword, const std::uint8_t* bytes,
                     std::size_t count) {
  static const char DIGITS[] = "0123456789abcdef";
  for (std::size_t start = 0; start < count; start += HEX_PER_LINE) {
    out << indent << keyword;
    for (std::size_t i = start; i < count && i < start + HEX_PER_LINE; ++i)
      out << ' ' << DIGITS[bytes[i] >> 4] << DIGITS[bytes[i] & 15];
    out << '\n';
  }
}

// Notes -35 to 84 map to index 0..119 and get a name plus an octave digit: note 1 gives index 36,
// so "C-" and octave 3, which is "C-3". Zero becomes "---", and any other value is written as a
// signed number such as "+90" or "-40".
std::string note_word(std::int8_t note) {
  if (note == 0) return "---";
  const int index = note - 1 + 36;  // C-0 is note -35
  if (index >= 0 && index < 120) return std::string(NOTE_NAMES[index % 12]) + static_cast<char>('0' + index / 12);
  return (note > 0 ? "+" : "") + std::to_string(note);
}

std::string hex2(unsigned v) {
  static const char DIGITS[] = "0123456789ABCDEF";
  return std::string{DIGITS[(v >> 4) & 15], DIGITS[v & 15]};
}

// One line per modulator: the fields sharing a prefix (wave_, env_, vib_, ...).
void write_synth(std::ostream& out, const std::uint8_t* record, bool v2) {
  std::string group;
  bool line_open = false;
  for (std::size_t f = 0; f < SYNTH_FIELD_COUNT; ++f) {
    const RecordField& field = SYNTH_FIELDS[f];
    const std::size_t place = v2 ? field.v2 : field.v3;
    if (place == NO_PLACE) continue;
    const unsigned value = field.bytes == 2 ? read_be16(record + place) : record[place];
    // Fields with no V.3 place (the byte_N entries) are written only when nonzero, so a V.2
    // record's spare bytes show up only when they hold data.
    if (field.v3 == NO_PLACE && value == 0) continue;
    const std::string name = field.name;
    // A name without '_', such as volume, forms its own group. A new line starts only when the
    // prefix differs from the last field written, so the fields skipped above never split a line.
    const std::string prefix = name.substr(0, name.find('_'));
    if (line_open && prefix != group) out << '\n';
    out << "  " << name << ' ' << value;
    group = prefix;
    line_open = true;
  }
  if (line_open) out << '\n';
}

void write_sample(std::ostream& out, const std::uint8_t* record, const std::uint8_t* data) {
  out << "  name " << quote_bytes(record + SAMPLE_NAME, without_zero_padding(record + SAMPLE_NAME, SAMPLE_NAME_SIZE))
      << '\n';
  for (std::size_t f = 0; f < SAMPLE_FIELD_COUNT; ++f)
    out << "  " << SAMPLE_FIELDS[f].name << ' ' << read_be16(record + SAMPLE_FIELDS[f].v3);
  out << '\n';
  // The length is stored in 16-bit words, so the hex covers twice that many bytes of data.
  write_hex_lines(out, "  ", "hex", data, 2u * read_be16(record + SAMPLE_LENGTH));
}

}  // namespace

// The version, the counts of tables, patterns and positions, and the offsets of tables, patterns,
// samples and end all come from check_module. Nothing is written when it reports a problem.
bool dump_song(const std::uint8_t* data, std::size_t size, std::string& text, std::string& reason) {
  const ModuleCheck check = check_module(data, size);
  if (check.problem != nullptr) {
    reason = check.instrument != 0 ? "instrument " + std::to_string(check.instrument) + ": " + check.problem
                                   : std::string(check.problem);
    return false;
  }
  std::ostringstream out;
  out << "title " << quote_bytes(data + TITLE_OFFSET, without_zero_padding(data + TITLE_OFFSET, TITLE_SIZE)) << '\n';
  out << "version "
      << (check.version == ModuleVersion::ZKRA ? "ZKRA" : check.version == ModuleVersion::V2 ? "V.2" : "V.3")
      << "\n";

  for (std::size_t k = 0; k < check.table_count; ++k) {
    out << "\ntable " << k << '\n';
    const std::uint8_t* table = data + check.tables + TABLE_SIZE * k;
    for (std::size_t i = 0; i < TABLE_SIZE; ++i) {
      // Each table byte is printed signed, 16 to a line, with two spaces before the first value on
      // each line; 0xFF prints as -1.
      out << (i % TABLE_VALUES_PER_LINE == 0 ? "  " : " ") << static_cast<int>(static_cast<std::int8_t>(table[i]));
      if (i % TABLE_VALUES_PER_LINE == TABLE_VALUES_PER_LINE - 1) out << '\n';
    }
  }

  // Sample data is laid out in instrument order starting at check.samples, and cursor marks where
  // the current instrument's bytes begin.
  std::size_t cursor = check.samples;
  for (int n = 1; n <= INSTRUMENT_COUNT; ++n) {
    const std::uint8_t* record = data + RECORDS_OFFSET + RECORD_SIZE * (n - 1);
    // Synth records own no sample bytes, so they skip the cursor advance below.
    if (record[SYNTH_MARKER_BYTE] == SYNTH_MARKER) {
      out << "\ninstrument " << n << " synth\n";
      write_synth(out, record, check.version == ModuleVersion::V2);
      out << "end\n";
      continue;
    }
    const std::size_t bytes = 2u * read_be16(record + SAMPLE_LENGTH);
    // An all-zero record is left out of the text; its length field is then zero too, so the cursor
    // does not move for it.
    if (without_zero_padding(record, RECORD_SIZE) != 0) {
      out << "\ninstrument " << n << " sample\n";
      write_sample(out, record, data + cursor);
      out << "end\n";
    }
    cursor += bytes;
  }

  for (std::size_t k = 1; k <= check.pattern_count; ++k) {
    out << "\npattern " << k << '\n';
    const std::uint8_t* pattern = data + check.patterns + PATTERN_SIZE * (k - 1);
    for (int row = 0; row < PATTERN_ROWS; ++row) {
      const std::uint8_t* step = pattern + STEP_SIZE * row;
      // The high nibble is the instrument, shown as '.' when 0. The low nibble is the effect,
      // printed as one hex digit, so 0x3A gives instrument 3 and effect A.
      const int instrument = step[STEP_INSTRUMENT_EFFECT] >> 4;
      out << "  " << note_word(static_cast<std::int8_t>(step[STEP_NOTE])) << ' '
          << (instrument == 0 ? std::string(".") : std::to_string(instrument)) << ' '
          << hex2(step[STEP_INSTRUMENT_EFFECT]).substr(1) << ' ' << hex2(step[STEP_PARAM]) << '\n';
    }
    out << "end\n";
  }

  out << '\n';
  for (std::size_t p = 0; p < check.song_length; ++p) {
    out << "position";
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
      const std::uint8_t* slot = data + POSITIONS_OFFSET + POSITION_SIZE * p + SLOT_SIZE * c;
      const int note_transpose = static_cast<std::int8_t>(slot[SLOT_NOTE_TRANSPOSE]);
      // Each channel slot is written as pattern/instrument transpose/note transpose, for example
      // 5/0/-12. The note transpose is signed and gets a '+' when positive, while the instrument
      // transpose is printed unsigned.
      out << ' ' << read_be16(slot + SLOT_PATTERN) << '/' << static_cast<int>(slot[SLOT_INSTRUMENT_TRANSPOSE]) << '/'
          << (note_transpose > 0 ? "+" : "") << note_transpose;
    }
    out << '\n';
  }

  // Any bytes after the checked module end are written as tail lines; none are written when the
  // module fills the block exactly.
  if (check.end < size) {
    out << '\n';
    write_hex_lines(out, "", "tail", data + check.end, size - check.end);
  }
  text = out.str();
  return true;
}
