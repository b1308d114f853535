// Song text to module bytes: the parser reads the statements line by line
// into definitions, then the builder lays them out as a module and runs the
// loader's own safety check over the result.
#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "song/format.h"
#include "song/module_check.h"
#include "tools/common/file_io.h"
#include "tools/songc/song_fields.h"
#include "tools/songc/song_text.h"
#include "tools/songc/table_generators.h"
#include "tools/songc/text_lexer.h"

using namespace song_format;

std::string SongTextError::message() const { return file + ":" + std::to_string(line) + ": " + reason; }

namespace {

// A sample's length is stored in words, so it holds at most twice MAX_LENGTH_WORDS bytes.
constexpr std::size_t MAX_SAMPLE_BYTES = 2 * MAX_LENGTH_WORDS;

// A field set in an instrument block. Its value is range-checked when read but placed in the
// record only in build_record, and its line is kept so that a duplicate, or a field the version
// lacks, is reported there.
struct FieldValue {
  const RecordField* field;
  std::int64_t value;
  int line;
};

// name and sample apply to sample instruments only. sample grows across every hex and file line of
// the block.
struct InstrumentDef {
  bool defined = false;
  bool synth = false;
  int line = 0;
  std::vector<FieldValue> fields;
  std::optional<std::string> name;
  std::vector<std::uint8_t> sample;
};

// defined catches a second definition. values are filled either by a generator or by table_values
// across one or more lines.
struct TableDef {
  bool defined = false;
  int line = 0;
  std::array<std::int8_t, TABLE_SIZE> values{};
};

// rows counts the lines read so far. The bytes of a "---" row stay zero.
struct PatternDef {
  int line = 0;
  int rows = 0;
  std::array<std::uint8_t, PATTERN_SIZE> steps{};
};

// Transposes are kept as the byte of the value given, so -1 and 255 give the same slot byte.
struct Slot {
  std::uint16_t pattern = 0;
  std::uint8_t instrument_transpose = 0;
  std::uint8_t note_transpose = 0;
};

struct PositionDef {
  int line = 0;
  std::array<Slot, CHANNEL_COUNT> slots;
};

// Says which multi-line block the next line belongs to; NONE means the line starts a new
// statement.
enum class Block { NONE, TABLE_VALUES, INSTRUMENT, PATTERN };

// Works in two phases. parse fills the definitions from the text, and build checks how they fit
// together and writes the module; build expects a parse that returned true. fail stores the error
// and returns false, so each check can return it directly.
class SongParser {
 public:
  SongParser(const std::string& file, const std::string& base_dir, SongTextError& error)
      : file_(file), base_dir_(base_dir), error_(error) {}

  bool parse(const std::string& text);
  bool build(std::vector<std::uint8_t>& module);

 private:
  bool fail(int line, const std::string& reason) {
    error_.file = file_;
    error_.line = line;
    error_.reason = reason;
    return false;
  }
  bool number(int line, const Word& word, std::int64_t min, std::int64_t max, const std::string& what,
              std::int64_t& out);
  bool hex_bytes(int line, const std::vector<Word>& words, std::size_t from, std::vector<std::uint8_t>& out);

  bool statement(const TextLine& line);
  bool table_statement(const TextLine& line);
  bool table_values(const TextLine& line, std::size_t from);
  bool instrument_line(const TextLine& line);
  bool pattern_row(const TextLine& line);
  bool position_statement(const TextLine& line);
  bool close_block(const TextLine& line);
  bool build_record(int n, ModuleVersion version, std::uint8_t* record);

  std::string file_;
  std::string base_dir_;
  SongTextError& error_;

  Block block_ = Block::NONE;
  // The number of the table, instrument or pattern being read.
  int block_index_ = 0;
  // The block's opening line, where errors about an unfinished block point.
  int block_line_ = 0;
  int table_fill_ = 0;
  // The last line read, where "no positions" is reported.
  int last_line_ = 0;

  std::optional<std::string> title_;
  int title_line_ = 0;
  std::optional<ModuleVersion> version_;
  int version_line_ = 0;
  std::map<int, TableDef> tables_;
  std::array<InstrumentDef, INSTRUMENT_COUNT> instruments_;
  std::map<int, PatternDef> patterns_;
  std::vector<PositionDef> positions_;
  // Raw bytes appended after all sample data.
  std::vector<std::uint8_t> tail_;
};

bool SongParser::number(int line, const Word& word, std::int64_t min, std::int64_t max, const std::string& what,
                        std::int64_t& out) {
  // A quoted word is never a number, so "5" written in quotes fails. Both bounds are inclusive.
  const std::optional<std::int64_t> value = word.quoted ? std::nullopt : parse_number(word.text);
  if (!value || *value < min || *value > max)
    return fail(line, what + " must be a number from " + std::to_string(min) + " to " + std::to_string(max) +
                          ", not \"" + word.text + "\"");
  out = *value;
  return true;
}

bool SongParser::hex_bytes(int line, const std::vector<Word>& words, std::size_t from,
                           std::vector<std::uint8_t>& out) {
  for (std::size_t i = from; i < words.size(); ++i) {
    const std::string& w = words[i].text;
    // Each word must be exactly two hex digits; for example, 7F gives 127. Bytes are appended, so
    // several lines add up.
    if (words[i].quoted || w.size() != 2 || hex_digit(w[0]) < 0 || hex_digit(w[1]) < 0)
      return fail(line, "\"" + w + "\" is not a byte of two hex digits");
    out.push_back(static_cast<std::uint8_t>(hex_digit(w[0]) * 16 + hex_digit(w[1])));
  }
  return true;
}

bool SongParser::parse(const std::string& text) {
  std::istringstream in(text);
  std::string raw;
  TextLine line;
  // Line numbers count every line, blank ones included, so errors match the file. A line with no
  // words is skipped.
  while (std::getline(in, raw)) {
    line.number += 1;
    last_line_ = line.number;
    std::string reason;
    if (!split_line(raw, line.words, reason)) return fail(line.number, reason);
    if (line.words.empty()) continue;
    bool ok = true;
    // While a block is open, the line goes to that block's reader instead of the statement
    // dispatcher.
    switch (block_) {
      case Block::NONE: ok = statement(line); break;
      case Block::TABLE_VALUES: ok = table_values(line, 0); break;
      case Block::INSTRUMENT: ok = instrument_line(line); break;
      case Block::PATTERN: ok = pattern_row(line); break;
    }
    if (!ok) return false;
  }
  // At the end of the text, an unfinished block is an error at its opening line.
  switch (block_) {
    case Block::NONE: return true;
    case Block::TABLE_VALUES:
      return fail(block_line_, "table " + std::to_string(block_index_) + " has only " + std::to_string(table_fill_) +
                                   " of its 64 values");
    case Block::INSTRUMENT:
      return fail(block_line_, "instrument " + std::to_string(block_index_) + " is not closed with end");
    case Block::PATTERN:
      return fail(block_line_, "pattern " + std::to_string(block_index_) + " is not closed with end");
  }
  return true;
}

bool SongParser::statement(const TextLine& line) {
  const std::vector<Word>& w = line.words;
  // A quoted first word matches no keyword and so falls through to the unknown-statement error.
  const std::string& keyword = w[0].quoted ? std::string() : w[0].text;
  const int n = line.number;
  if (keyword == "title") {
    if (title_) return fail(n, "title given twice (first at line " + std::to_string(title_line_) + ")");
    if (w.size() != 2 || !w[1].quoted) return fail(n, "write the title as title \"TEXT\"");
    // size() counts bytes, so multi-byte characters use up the 26 faster.
    if (w[1].text.size() > TITLE_SIZE) return fail(n, "title is longer than 26 bytes");
    title_ = w[1].text;
    title_line_ = n;
    return true;
  }
  if (keyword == "version") {
    if (version_) return fail(n, "version given twice (first at line " + std::to_string(version_line_) + ")");
    if (w.size() != 2) return fail(n, "write the version as version V.3, V.2 or ZKRA");
    if (w[1].text == "V.3") {
      version_ = ModuleVersion::V3;
    } else if (w[1].text == "V.2") {
      version_ = ModuleVersion::V2;
    } else if (w[1].text == "ZKRA") {
      version_ = ModuleVersion::ZKRA;
    } else {
      return fail(n, "unknown version \"" + w[1].text + "\": use V.3, V.2 or ZKRA");
    }
    version_line_ = n;
    return true;
  }
  if (keyword == "table") return table_statement(line);
  if (keyword == "instrument") {
    std::int64_t k;
    if (w.size() != 3) return fail(n, "write an instrument as instrument N synth or instrument N sample");
    if (!number(n, w[1], 1, INSTRUMENT_COUNT, "instrument number", k)) return false;
    // Instruments are numbered from 1 but stored from index 0.
    InstrumentDef& def = instruments_[k - 1];
    if (def.defined)
      return fail(n, "instrument " + std::to_string(k) + " is defined twice (first at line " +
                         std::to_string(def.line) + ")");
    if (w[2].text != "synth" && w[2].text != "sample")
      return fail(n, "instrument kind must be synth or sample, not \"" + w[2].text + "\"");
    def.defined = true;
    def.synth = w[2].text == "synth";
    def.line = n;
    block_ = Block::INSTRUMENT;
    block_index_ = static_cast<int>(k);
    block_line_ = n;
    return true;
  }
  if (keyword == "pattern") {
    std::int64_t k;
    if (w.size() != 2) return fail(n, "write a pattern as pattern N, its 16 rows and end");
    if (!number(n, w[1], 1, 65535, "pattern number", k)) return false;
    // try_emplace inserts only when the number is new; fresh is false when the pattern was already
    // defined.
    auto [it, fresh] = patterns_.try_emplace(static_cast<int>(k));
    if (!fresh)
      return fail(n, "pattern " + std::to_string(k) + " is defined twice (first at line " +
                         std::to_string(it->second.line) + ")");
    it->second.line = n;
    block_ = Block::PATTERN;
    block_index_ = static_cast<int>(k);
    block_line_ = n;
    return true;
  }
  if (keyword == "position") return position_statement(line);
  if (keyword == "tail") return hex_bytes(n, w, 1, tail_);
  if (keyword == "end") return fail(n, "end without an instrument or pattern to close");
  return fail(n, "unknown statement \"" + w[0].text +
                     "\": expected title, version, table, instrument, pattern, position or tail");
}

bool SongParser::table_statement(const TextLine& line) {
  const std::vector<Word>& w = line.words;
  const int n = line.number;
  std::int64_t k;
  if (w.size() < 2) return fail(n, "write a table as table K followed by 64 values or a generator");
  if (!number(n, w[1], 0, MAX_TABLES - 1, "table number", k)) return false;
  // operator[] creates the entry if needed; defined tells a fresh entry from a repeat.
  TableDef& def = tables_[static_cast<int>(k)];
  if (def.defined)
    return fail(n, "table " + std::to_string(k) + " is defined twice (first at line " + std::to_string(def.line) + ")");
  def.defined = true;
  def.line = n;
  block_index_ = static_cast<int>(k);
  block_line_ = n;
  table_fill_ = 0;
  // A generator fills the whole table at once and leaves block_ at NONE, so no value lines follow.
  if (w.size() > 2 && !w[2].quoted && is_generator(w[2].text)) {
    std::string reason;
    const std::vector<Word> args(w.begin() + 3, w.end());
    std::int8_t values[TABLE_SIZE];
    if (!run_generator(w[2].text, args, values, reason)) return fail(n, reason);
    std::copy(std::begin(values), std::end(values), def.values.begin());
    return true;
  }
  // A third word that is neither a generator nor a number is reported as an unknown generator.
  if (w.size() > 2 && !parse_number(w[2].text))
    return fail(n, "unknown table generator \"" + w[2].text +
                       "\": use sine, square, pulse, saw, triangle, constant, ramp or noise, or 64 numbers");
  block_ = Block::TABLE_VALUES;
  // With only "table K" on the line, nothing is read here and the values come on the following
  // lines.
  return table_values(line, 2);
}

bool SongParser::table_values(const TextLine& line, std::size_t from) {
  const std::vector<Word>& w = line.words;
  TableDef& def = tables_[block_index_];
  // In the value block, a line starting with something other than a number means the table ended
  // early, and the error points to the table's line.
  if (from == 0 && !w[0].quoted && !parse_number(w[0].text))
    return fail(block_line_, "table " + std::to_string(block_index_) + " has only " + std::to_string(table_fill_) +
                                 " of its 64 values");
  for (std::size_t i = from; i < w.size(); ++i) {
    std::int64_t v;
    if (table_fill_ == static_cast<int>(TABLE_SIZE))
      return fail(line.number, "table " + std::to_string(block_index_) + " has more than 64 values");
    if (!number(line.number, w[i], -128, 127, "a table value", v)) return false;
    def.values[table_fill_++] = static_cast<std::int8_t>(v);
  }
  // The block closes by count, with no end keyword: for example, 60 values on the first line and 4
  // on the next.
  if (table_fill_ == static_cast<int>(TABLE_SIZE)) block_ = Block::NONE;
  return true;
}

bool SongParser::close_block(const TextLine& line) {
  if (line.words.size() != 1) return fail(line.number, "end stands alone on its line");
  block_ = Block::NONE;
  return true;
}

bool SongParser::instrument_line(const TextLine& line) {
  const std::vector<Word>& w = line.words;
  const int n = line.number;
  // A quoted "end" is not the keyword.
  if (w[0].text == "end" && !w[0].quoted) return close_block(line);
  InstrumentDef& def = instruments_[block_index_ - 1];
  std::size_t i = 0;
  // A line holds name-value pairs, so several fields may share it, as in "A 1 B 2".
  while (i < w.size()) {
    const std::string& name = w[i].text;
    // hex takes the rest of the line as sample bytes, so it must come last on its line.
    if (!def.synth && name == "hex") return hex_bytes(n, w, i + 1, def.sample);
    if (i + 1 >= w.size()) return fail(n, "field \"" + name + "\" has no value");
    const Word& value = w[i + 1];
    if (!def.synth && name == "name") {
      if (def.name) return fail(n, "name given twice");
      if (!value.quoted) return fail(n, "write the name as a quoted string");
      if (value.text.size() > SAMPLE_NAME_SIZE) return fail(n, "name is longer than 24 bytes");
      // A sample name must not begin with SYNTH_MARKER, the byte build_record writes to mark a
      // synth record.
      if (!value.text.empty() && static_cast<std::uint8_t>(value.text[0]) == SYNTH_MARKER)
        return fail(n, "a sample name may not start with the byte \\xFF");
      def.name = value.text;
    } else if (!def.synth && name == "file") {
      if (!value.quoted) return fail(n, "write the sample file as a quoted path");
      // Relative paths are taken from the song file's directory. Absolute or empty paths, or a
      // missing base directory, use the text as it is.
      const std::string path = (value.text.empty() || value.text[0] == '/' || base_dir_.empty())
                                   ? value.text
                                   : base_dir_ + "/" + value.text;
      std::ifstream in(path, std::ios::binary);
      if (!in) return fail(n, "cannot read sample file \"" + value.text + "\"");
      // Reads one byte more than a sample may hold and no further, so that
      // naming an endless file (a device) fails instead of filling memory.
      const std::size_t before = def.sample.size();
      // room is one more byte than the sample may still take. For example, with 100 bytes present
      // and a limit of 1000, at most 901 bytes are read, and getting all 901 fails the check
      // below.
      const std::size_t room = before <= MAX_SAMPLE_BYTES ? MAX_SAMPLE_BYTES - before + 1 : 1;
      def.sample.resize(before + room);
      in.read(reinterpret_cast<char*>(def.sample.data() + before), static_cast<std::streamsize>(room));
      if (in.bad()) return fail(n, "cannot read sample file \"" + value.text + "\"");
      // gcount trims the buffer back to the bytes actually read, including on a short read at end
      // of file.
      def.sample.resize(before + static_cast<std::size_t>(in.gcount()));
      if (def.sample.size() > MAX_SAMPLE_BYTES) return fail(n, "sample is longer than 65534 bytes");
    } else {
      const RecordField* fields = def.synth ? SYNTH_FIELDS : SAMPLE_FIELDS;
      const std::size_t count = def.synth ? SYNTH_FIELD_COUNT : SAMPLE_FIELD_COUNT;
      const RecordField* field = nullptr;
      for (std::size_t f = 0; f < count; ++f)
        if (name == fields[f].name) field = &fields[f];
      if (field == nullptr)
        return fail(n, "\"" + name + "\" is not a field of a " + (def.synth ? "synth" : "sample") + " instrument");
      for (const FieldValue& given : def.fields)
        if (given.field == field) return fail(n, name + " given twice (first at line " + std::to_string(given.line) + ")");
      std::int64_t v;
      // Values run from 0 to the field's own max.
      if (!number(n, value, 0, field->max, name, v)) return false;
      def.fields.push_back({field, v, n});
    }
    i += 2;
  }
  return true;
}

// A note word: "---", a name such as C-3 or F#4, or a signed raw note number.
bool parse_note(const std::string& w, std::int8_t& note, std::string& reason) {
  // "---" is note 0, which means no note.
  if (w == "---") {
    note = 0;
    return true;
  }
  // A leading sign marks a raw number, so -12 is never read as a name. 0 is refused because it
  // means no note.
  if (!w.empty() && (w[0] == '+' || w[0] == '-')) {
    const std::optional<std::int64_t> v = parse_number(w);
    if (!v || *v < -128 || *v > 127 || *v == 0) {
      reason = "raw note \"" + w + "\" must be a signed number from -128 to 127, not 0";
      return false;
    }
    note = static_cast<std::int8_t>(*v);
    return true;
  }
  static const int SEMITONES[] = {9, 11, 0, 2, 4, 5, 7};  // A to G
  if (w.size() == 3 && w[2] >= '0' && w[2] <= '9' && (w[1] == '-' || w[1] == '#')) {
    // Lowercase letters are accepted as well: c-3 equals C-3.
    const char letter = static_cast<char>(w[0] >= 'a' && w[0] <= 'g' ? w[0] - 'a' + 'A' : w[0]);
    if (letter >= 'A' && letter <= 'G') {
      if (w[1] == '#' && (letter == 'E' || letter == 'B')) {
        reason = "\"" + w + "\" is not a note: there is no sharp of E or B";
        return false;
      }
      const int semitone = SEMITONES[letter - 'A'] + (w[1] == '#' ? 1 : 0);
      // Octave 3 is the base. C-3 gives 12*0 + 0 + 1 = 1, A-3 gives 10 and C-4 gives 13. B-2 gives
      // -12 + 11 + 1 = 0, which is refused below, and C-0 gives -35.
      const int value = 12 * (w[2] - '0' - 3) + semitone + 1;
      if (value == 0) {
        reason = "B-2 is note 0, which means no note";
        return false;
      }
      note = static_cast<std::int8_t>(value);
      return true;
    }
  }
  reason = "\"" + w + "\" is not a note: write --- , a name like C-3 or F#4, or a signed number";
  return false;
}

bool SongParser::pattern_row(const TextLine& line) {
  const std::vector<Word>& w = line.words;
  const int n = line.number;
  PatternDef& def = patterns_[block_index_];
  if (w[0].text == "end" && !w[0].quoted) {
    // end is accepted only after exactly PATTERN_ROWS rows.
    if (def.rows != PATTERN_ROWS)
      return fail(n, "pattern " + std::to_string(block_index_) + " has " + std::to_string(def.rows) +
                         (def.rows == 1 ? " row" : " rows") + "; a pattern has 16");
    return close_block(line);
  }
  if (def.rows == PATTERN_ROWS) return fail(n, "pattern " + std::to_string(block_index_) + " has more than 16 rows");
  // Each row fills STEP_SIZE bytes at its own index. rows counts up before the "---" check, so an
  // empty row still takes its place.
  std::uint8_t* step = def.steps.data() + STEP_SIZE * def.rows;
  def.rows += 1;
  if (w.size() == 1 && w[0].text == "---") return true;
  if (w.size() != 4) return fail(n, "a row is note instrument effect param (like C-3 1 0 00), or --- alone");
  std::int8_t note;
  std::string reason;
  if (!parse_note(w[0].text, note, reason)) return fail(n, reason);
  std::int64_t instrument = 0;
  // "." means instrument 0.
  if (w[1].text != "." && !number(n, w[1], 0, INSTRUMENT_COUNT, "instrument", instrument)) return false;
  const std::string& e = w[2].text;
  if (e.size() != 1 || hex_digit(e[0]) < 0) return fail(n, "effect must be one hex digit 0 to F, not \"" + e + "\"");
  const std::string& p = w[3].text;
  if (p.empty() || p.size() > 2 || hex_digit(p[0]) < 0 || (p.size() == 2 && hex_digit(p[1]) < 0))
    return fail(n, "param must be one or two hex digits, not \"" + p + "\"");
  // One digit stands for the whole byte: "A" gives 10, the same as "0A".
  const int param = p.size() == 1 ? hex_digit(p[0]) : hex_digit(p[0]) * 16 + hex_digit(p[1]);
  // The note is stored as its int8 byte, so -35 becomes 0xDD.
  step[STEP_NOTE] = static_cast<std::uint8_t>(note);
  // The instrument goes in the high nibble and the effect in the low one; for example, instrument
  // 3 with effect C gives 0x3C.
  step[STEP_INSTRUMENT_EFFECT] = static_cast<std::uint8_t>((instrument << 4) | hex_digit(e[0]));
  step[STEP_PARAM] = static_cast<std::uint8_t>(param);
  return true;
}

bool SongParser::position_statement(const TextLine& line) {
  const std::vector<Word>& w = line.words;
  const int n = line.number;
  if (w.size() != 1 + CHANNEL_COUNT) return fail(n, "a position names 4 slots, one per channel");
  PositionDef def;
  def.line = n;
  for (int c = 0; c < CHANNEL_COUNT; ++c) {
    // The slot word is split on "/". For example, "5/-1/12" gives pattern 5, instrument transpose
    // -1 (byte 0xFF) and note transpose 12.
    std::vector<Word> parts(1);
    for (char ch : w[1 + c].text) {
      if (ch == '/') {
        parts.emplace_back();
      } else {
        parts.back().text += ch;
      }
    }
    if (w[1 + c].quoted || parts.size() > 3)
      return fail(n, "a slot is pattern[/instrument_transpose[/note_transpose]], not \"" + w[1 + c].text + "\"");
    std::int64_t pattern, instrument_transpose = 0, note_transpose = 0;
    if (!number(n, parts[0], 0, 65535, "pattern", pattern)) return false;
    if (parts.size() > 1 && !number(n, parts[1], -128, 255, "instrument_transpose", instrument_transpose)) return false;
    if (parts.size() > 2 && !number(n, parts[2], -128, 127, "note_transpose", note_transpose)) return false;
    def.slots[c].pattern = static_cast<std::uint16_t>(pattern);
    def.slots[c].instrument_transpose = static_cast<std::uint8_t>(instrument_transpose);
    def.slots[c].note_transpose = static_cast<std::uint8_t>(note_transpose);
  }
  // The limit is checked before adding, so the song can hold up to MAX_POSITIONS positions and no
  // more.
  if (positions_.size() == MAX_POSITIONS) return fail(n, "a song has at most 16383 positions");
  positions_.push_back(def);
  return true;
}

// The record is zeroed first, so an undefined instrument stays all zero. Then every field that has
// a place gets its fallback, and the given values are written over it.
bool SongParser::build_record(int n, ModuleVersion version, std::uint8_t* record) {
  const InstrumentDef& def = instruments_[n - 1];
  std::memset(record, 0, RECORD_SIZE);
  if (!def.defined) return true;
  const bool v2 = version == ModuleVersion::V2;
  // A V.2 synth record uses each field's v2 offset, and every other record uses the v3 one.
  // NO_PLACE marks a field missing from that layout.
  auto place = [&](const RecordField& f) { return def.synth && v2 ? f.v2 : f.v3; };
  auto put = [&](const RecordField& f, std::int64_t v) {
    if (f.bytes == 2) {
      write_be16(record + place(f), static_cast<std::uint16_t>(v));
    } else {
      record[place(f)] = static_cast<std::uint8_t>(v);
    }
  };
  const RecordField* fields = def.synth ? SYNTH_FIELDS : SAMPLE_FIELDS;
  const std::size_t count = def.synth ? SYNTH_FIELD_COUNT : SAMPLE_FIELD_COUNT;
  for (std::size_t f = 0; f < count; ++f)
    if (place(fields[f]) != NO_PLACE) put(fields[f], fields[f].fallback);
  for (const FieldValue& given : def.fields) {
    // A given field with no place in the chosen layout is an error, reported at the line that set
    // it.
    if (place(*given.field) == NO_PLACE)
      return fail(given.line, std::string(given.field->name) + (v2 ? " does not exist in a V.2 synth instrument"
                                                                    : " exists only in a V.2 synth instrument"));
    put(*given.field, given.value);
  }
  if (def.synth) {
    record[SYNTH_MARKER_BYTE] = SYNTH_MARKER;
    return true;
  }
  // The name is copied without a terminator, and the zeroed record pads it.
  if (def.name) std::memcpy(record + SAMPLE_NAME, def.name->data(), def.name->size());
  // The length is stored in words: a 1000-byte sample stores 500, so an odd size is refused.
  if (def.sample.size() % 2 != 0)
    return fail(def.line, "sample of instrument " + std::to_string(n) + " has an odd number of bytes (" +
                              std::to_string(def.sample.size()) + "); its length counts words");
  // hex lines are not limited while reading, so the total is checked here.
  if (def.sample.size() > MAX_SAMPLE_BYTES)
    return fail(def.line, "sample of instrument " + std::to_string(n) + " is longer than 65534 bytes");
  write_be16(record + SAMPLE_LENGTH, static_cast<std::uint16_t>(def.sample.size() / 2));
  return true;
}

bool SongParser::build(std::vector<std::uint8_t>& module) {
  // Without a version statement, the song is V.3.
  const ModuleVersion version = version_.value_or(ModuleVersion::V3);

  int table_count = 0;
  if (!tables_.empty()) {
    // Tables must run from 0 to the highest number without gaps. With tables 0, 1 and 3, the
    // missing table 2 is reported at table 3's line.
    const auto& [highest, highest_def] = *tables_.rbegin();
    if (version == ModuleVersion::ZKRA)
      return fail(tables_.begin()->second.line, "a ZKRA song has no synth tables");
    for (int k = 0; k < highest; ++k)
      if (tables_.find(k) == tables_.end())
        return fail(highest_def.line, "table " + std::to_string(k) + " is missing: tables are numbered from 0 without gaps");
    table_count = highest + 1;
  }

  if (positions_.empty()) return fail(last_line_, "the song has no positions");
  int highest_pattern = 0;
  // Patterns are stored from 1 up to the highest one any position names; pattern 0 in a slot needs
  // no definition.
  for (const PositionDef& p : positions_)
    for (const Slot& s : p.slots) highest_pattern = std::max<int>(highest_pattern, s.pattern);
  // A defined pattern above that number would be left out of the module, so it is refused.
  for (const auto& [k, def] : patterns_)
    if (k > highest_pattern)
      return fail(def.line, "pattern " + std::to_string(k) + " is above the highest pattern a position names (" +
                                std::to_string(highest_pattern) + ") and would not be stored");
  for (const PositionDef& p : positions_)
    for (const Slot& s : p.slots)
      if (s.pattern != 0 && patterns_.find(s.pattern) == patterns_.end())
        return fail(p.line, "pattern " + std::to_string(s.pattern) + " is not defined");

  // The header and all records are zero-filled up to POSITIONS_OFFSET, so title bytes that are not
  // set stay zero.
  std::vector<std::uint8_t> out(POSITIONS_OFFSET, 0);
  if (title_) std::memcpy(out.data() + TITLE_OFFSET, title_->data(), title_->size());
  if (version == ModuleVersion::ZKRA) {
    std::memcpy(out.data() + VERSION_OFFSET, TAG_ZKRA, ZKRA_TAG_SIZE);
  } else {
    std::memcpy(out.data() + VERSION_OFFSET, version == ModuleVersion::V2 ? TAG_V2 : TAG_V3, TAG_SIZE);
    // Only V.2 and V.3 headers get the table count.
    out[TABLE_COUNT_OFFSET] = static_cast<std::uint8_t>(table_count);
  }
  write_be16(out.data() + SONG_LENGTH_OFFSET, static_cast<std::uint16_t>(positions_.size()));
  for (int n = 1; n <= INSTRUMENT_COUNT; ++n)
    if (!build_record(n, version, out.data() + RECORDS_OFFSET + RECORD_SIZE * (n - 1))) return false;

  // The layout is positions, then patterns 1 to the highest, then tables in number order, then
  // sample data in instrument order, then the tail.
  for (const PositionDef& p : positions_) {
    for (const Slot& s : p.slots) {
      std::uint8_t slot[SLOT_SIZE];
      write_be16(slot + SLOT_PATTERN, s.pattern);
      slot[SLOT_INSTRUMENT_TRANSPOSE] = s.instrument_transpose;
      slot[SLOT_NOTE_TRANSPOSE] = s.note_transpose;
      out.insert(out.end(), slot, slot + SLOT_SIZE);
    }
  }
  for (int k = 1; k <= highest_pattern; ++k) {
    const auto it = patterns_.find(k);
    if (it == patterns_.end()) {
      // A missing pattern number becomes an all-zero pattern, keeping every later pattern at its
      // index.
      out.insert(out.end(), PATTERN_SIZE, 0);
    } else {
      out.insert(out.end(), it->second.steps.begin(), it->second.steps.end());
    }
  }
  for (const auto& [k, def] : tables_)
    for (std::int8_t v : def.values) out.push_back(static_cast<std::uint8_t>(v));
  for (const InstrumentDef& def : instruments_)
    if (def.defined && !def.synth) out.insert(out.end(), def.sample.begin(), def.sample.end());
  out.insert(out.end(), tail_.begin(), tail_.end());

  const ModuleCheck check = check_module(out.data(), out.size());
  if (check.problem != nullptr) {
    const int line = check.instrument != 0 && instruments_[check.instrument - 1].defined
                         ? instruments_[check.instrument - 1].line
                         : 1;
    const std::string who = check.instrument != 0 ? "instrument " + std::to_string(check.instrument) + ": " : "";
    return fail(line, who + check.problem);
  }
  // module is set only when every check passed.
  module = std::move(out);
  return true;
}

}  // namespace

bool compile_song(const std::string& text, const std::string& file, const std::string& base_dir,
                  std::vector<std::uint8_t>& module, SongTextError& error) {
  // Cleared first, so a failed compile leaves `module` empty.
  module.clear();
  SongParser parser(file, base_dir, error);
  return parser.parse(text) && parser.build(module);
}

bool compile_song_file(const std::string& path, std::vector<std::uint8_t>& module, SongTextError& error) {
  module.clear();
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (!tool_files::read_whole_file(path, bytes, reason)) {
    error = {path, 0, "cannot read the song file: " + reason};
    return false;
  }
  const std::size_t slash = path.find_last_of('/');
  // Examples: "song.txt" gives ".", "/song.txt" gives "/", and "a/b.txt" gives "a".
  const std::string base_dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  return compile_song(std::string(bytes.begin(), bytes.end()), path, base_dir, module, error);
}
