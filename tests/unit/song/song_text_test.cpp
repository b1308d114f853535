// The song compiler: what the text compiles to, the dump compiling back to
// the same bytes, and the line and reason of each kind of mistake.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "song/format.h"
#include "song/module_check.h"
#include "song_fixtures.h"
#include "tools/songc/song_text.h"

namespace {

// Every error from this helper names the file "song.txt", which the mistake test checks against
// error.file.
bool compile_text(const std::string& text, std::vector<std::uint8_t>& module, SongTextError& error) {
  return compile_song(text, "song.txt", ZORVANTH_SONG_FIXTURES, module, error);
}

// A failed compile becomes a test failure carrying the compiler's message, but the module is still
// returned, so callers check its size before indexing into it.
std::vector<std::uint8_t> compile_ok(const std::string& text) {
  std::vector<std::uint8_t> module;
  SongTextError error;
  EXPECT_TRUE(compile_text(text, module, error)) << error.message();
  return module;
}

// Each fixture text must compile to exactly the bytes of the module the build made under the same
// name.
TEST(SongText, FixtureFilesCompileToTheModulesTheBuildMade) {
  for (const char* name : {"layout", "version2", "oldest"}) {
    std::vector<std::uint8_t> module;
    SongTextError error;
    ASSERT_TRUE(compile_song_file(fixture_path(std::string(name) + ".txt"), module, error)) << error.message();
    EXPECT_EQ(module, compiled_song(name)) << name;
  }
}

// Dumping each module and compiling the text must give back the input bytes, including the
// hand-altered copy below, whose bytes no fixture carries.
TEST(SongText, DumpCompilesBackToTheSameBytes) {
  std::vector<std::vector<std::uint8_t>> modules = {compiled_song("layout"), compiled_song("version2"),
                                                    compiled_song("oldest")};
  // Bytes the text must still carry: a title with a zero, a quote and a
  // backslash inside and a non-ASCII byte, a raw sample name, bytes past the
  // sample data.
  std::vector<std::uint8_t> odd = compiled_song("layout");
  // The twenty-six bytes overwrite the start of the module, the same length the compiler allows
  // for a title.
  const std::uint8_t title[26] = {'A', 0, '"', '\\', 0xE9, ' ', '#', ';', 'Z', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F};
  std::copy(std::begin(title), std::end(title), odd.begin());
  // Sets the second byte of instrument 4's record, inside the raw sample name the comment above
  // mentions.
  odd[record_at(4) + 1] = 0x01;
  // These bytes are appended after the sample data, so the dump must also carry bytes that trail
  // the sample data.
  odd.insert(odd.end(), {0xDE, 0xAD, 0x00});
  modules.push_back(odd);
  for (const std::vector<std::uint8_t>& module : modules) {
    std::string text, reason;
    ASSERT_TRUE(dump_song(module.data(), module.size(), text, reason)) << reason;
    std::vector<std::uint8_t> again;
    SongTextError error;
    ASSERT_TRUE(compile_text(text, again, error)) << error.message() << "\n" << text;
    EXPECT_EQ(again, module) << text;
  }
}

TEST(SongText, DumpRefusesWhatTheLoaderRefuses) {
  std::vector<std::uint8_t> module = compiled_song("layout");
  std::string text, reason;
  // Dropping the final byte leaves instrument 12's sample data one byte short, and the reason must
  // match the loader's wording exactly.
  EXPECT_FALSE(dump_song(module.data(), module.size() - 1, text, reason));
  EXPECT_EQ(reason, "instrument 12: sample data runs past the end of the block");
  // Byte 26 sits just past the 26-byte title, and altering it makes the dump reject the version
  // tag.
  module[26] = 'X';
  EXPECT_FALSE(dump_song(module.data(), module.size(), text, reason));
  EXPECT_EQ(reason, "unknown version tag");
}

// One table compiled from a generator; the song has one position of silent
// slots, so the table starts right after the position table.
std::vector<std::int8_t> generated(const std::string& generator) {
  const std::vector<std::uint8_t> module = compile_ok("position 0 0 0 0\ntable 0 " + generator + "\n");
  // The module should be a 512-byte head, 16 bytes for the one position and 64 bytes for table 0.
  // Any other size gives an empty vector, so the caller's size assertion fails instead of reading
  // out of range.
  if (module.size() != 512 + 16 + 64) return {};
  // The table starts at 528, which is 512 + 16.
  return std::vector<std::int8_t>(module.begin() + 528, module.end());
}

TEST(SongText, GeneratorsFollowTheirDocumentedRules) {
  struct Case {
    const char* generator;
    std::vector<std::pair<int, int>> entries;  // index, value
  };
  // s1 and s2 are the first two outputs of a linear congruential step from seed 1. Noise takes
  // bits 16 to 23 of each and centres them by subtracting 128; with an amplitude of 64 the result
  // is scaled by 64/128.
  const std::uint32_t s1 = 1u * 1103515245u + 12345u;
  const std::uint32_t s2 = s1 * 1103515245u + 12345u;
  const int noise0 = static_cast<int>((s1 >> 16) & 0xFF) - 128;
  const int noise1 = static_cast<int>((s2 >> 16) & 0xFF) - 128;
  // Sine 127 spans one period of 64 entries, so entry 16 is the quarter-wave peak of 127, and
  // entry 8 is 127·sin 45°, about 89.8, stored as 90. Square 50 4 has four cycles of 16 entries
  // and flips every 8. Saw 64 climbs 2 per entry from -64 to 62. Triangle 64 moves 4 per entry,
  // peaks at 32 and reaches -60 at 63. Ramp 127 -128 at entry 21 is 127 - 255·21/63 = 42.
  const Case cases[] = {
      {"sine 127", {{0, 0}, {8, 90}, {16, 127}, {32, 0}, {48, -127}, {56, -90}}},
      {"sine 100 2", {{8, 100}, {24, -100}, {40, 100}}},
      {"square 50", {{0, 50}, {31, 50}, {32, -50}, {63, -50}}},
      {"square 50 4", {{7, 50}, {8, -50}, {16, 50}}},
      {"pulse 16 100", {{15, 100}, {16, -100}, {63, -100}}},
      {"pulse 0 100", {{0, -100}}},
      {"pulse 64 100", {{63, 100}}},
      {"saw 64", {{0, -64}, {32, 0}, {63, 62}}},
      {"triangle 64", {{0, -64}, {16, 0}, {32, 64}, {48, 0}, {63, -60}}},
      {"constant -128", {{0, -128}, {63, -128}}},
      {"ramp 127 -128", {{0, 127}, {21, 42}, {63, -128}}},
      {"ramp -10 10", {{0, -10}, {62, 9}, {63, 10}}},
      {"noise 1", {{0, noise0}, {1, noise1}}},
      {"noise 1 64", {{0, noise0 * 64 / 128}, {1, noise1 * 64 / 128}}},
  };
  for (const Case& c : cases) {
    const std::vector<std::int8_t> table = generated(c.generator);
    ASSERT_EQ(table.size(), 64u) << c.generator;
    // Only the listed entries are checked. Ramp -10 10 expects 9 at entry 62, where the exact line
    // gives 9.68, and pulse 0 and pulse 64 give all-low and all-high tables.
    for (const auto& [index, value] : c.entries) EXPECT_EQ(table[index], value) << c.generator << " entry " << index;
  }
}

TEST(SongText, NotesCountSemitonesWithC3AsNoteOne) {
  // Notes count semitones from C-3 as 1, so C-0 is 1 - 36 = -35, B-3 is 12, and B-9 is 1 + 72 + 11
  // = 84. A leading sign marks a raw note number, and lower-case letters are accepted.
  const std::pair<const char*, int> cases[] = {
      {"C-3", 1},   {"C#3", 2},  {"c-3", 1},  {"B-3", 12},  {"C-4", 13},  {"B-6", 48}, {"C-0", -35},
      {"A#2", -1},  {"C-2", -11}, {"C-9", 73}, {"B-9", 84}, {"+100", 100}, {"-50", -50}, {"-128", -128},
  };
  for (const auto& [word, note] : cases) {
    std::string rest;
    // Fifteen empty rows complete the 16 rows a pattern needs.
    for (int r = 0; r < 15; ++r) rest += "---\n";
    const std::vector<std::uint8_t> module =
        compile_ok(std::string("position 1 0 0 0\npattern 1\n") + word + " 1 0 00\n" + rest + "end\n");
    // The size is the 512-byte head, one 16-byte position and one pattern of 16 rows at 3 bytes
    // each.
    ASSERT_EQ(module.size(), 512u + 16 + 48) << word;
    EXPECT_EQ(static_cast<std::int8_t>(module[528]), note) << word;
    // The second step byte holds instrument 1 in its high nibble and effect 0 in its low nibble,
    // giving 0x10.
    EXPECT_EQ(module[529], 0x10) << word;
  }
}

TEST(SongText, StepsAndSlotsPackTheirFields) {
  // A step packs into three bytes: the note, instrument times 16 plus effect, and param. "E-3 15 c
  // 7f" gives 5, 0xFC and 0x7F. "--- . F 1" gives 0 for no note, 0x0F with the dot counted as
  // instrument 0, and 0x01.
  std::string rows = "  E-3 15 c 7f\n  --- . F 1\n";
  for (int r = 0; r < 14; ++r) rows += "  --- 0 0 00\n";
  const std::vector<std::uint8_t> module =
      compile_ok("position 1/-5/-19 1/255 0/0/127 1/0x10/+3\npattern 1\n" + rows + "end\n");
  ASSERT_EQ(module.size(), 512u + 16 + 48);
  // Each slot takes four bytes, here 0 followed by the pattern and the two transposes. Negative
  // values are stored as two's complement, so -5 becomes 251 and -19 becomes 237.
  const std::uint8_t slots[16] = {0, 1, 251, 237, 0, 1, 255, 0, 0, 0, 0, 127, 0, 1, 16, 3};
  EXPECT_TRUE(std::equal(slots, slots + 16, module.begin() + 512));
  const std::uint8_t steps[6] = {5, 0xFC, 0x7F, 0, 0x0F, 0x01};
  EXPECT_TRUE(std::equal(steps, steps + 6, module.begin() + 528));
}

TEST(SongText, OmittedFieldsTakeTheirDefaults) {
  const std::vector<std::uint8_t> module =
      compile_ok("position 0 0 0 0\ntable 0 constant 0\ninstrument 1 synth\nend\ninstrument 2 sample\nend\n");
  const std::uint8_t* synth = module.data() + record_at(1);
  const std::uint8_t synth_expected[32] = {0xFF, 0, 0, 32, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1,
                                           0,    0, 0, 0,  0, 1, 0, 1, 0, 0, 0, 1, 0, 64, 0, 0};
  EXPECT_TRUE(std::equal(synth_expected, synth_expected + 32, synth));
  const std::uint8_t* sample = module.data() + record_at(2);
  EXPECT_EQ(sample[31], 64);  // volume
  // A sample's only non-zero default is the volume in its last byte.
  EXPECT_TRUE(std::all_of(sample, sample + 31, [](std::uint8_t b) { return b == 0; }));
  // Instrument 3 is never declared, so its record stays all zero.
  const std::uint8_t* unwritten = module.data() + record_at(3);
  EXPECT_TRUE(std::all_of(unwritten, unwritten + 32, [](std::uint8_t b) { return b == 0; }));
}

// line is where the error must point, and reason is a prefix that the reported reason must start
// with.
struct MistakeCase {
  const char* what;
  std::string text;
  int line;
  std::string reason;
};

// Each "---" row is a step with no note.
std::string rows(int count) {
  std::string text;
  for (int r = 0; r < count; ++r) text += "---\n";
  return text;
}

// This is one position naming pattern 0 on all four channels. Most cases start with it so the song
// is otherwise complete and only the mistake under test can fail.
const std::string POS = "position 0 0 0 0\n";

const std::vector<MistakeCase>& mistakes() {
  static const std::vector<MistakeCase> cases = {
      {"unknown statement", POS + "tempo 125\n", 2, "unknown statement \"tempo\""},
      {"end outside a block", POS + "end\n", 2, "end without an instrument or pattern to close"},
      {"unterminated string", "title \"ABC\n" + POS, 1, "string is not closed"},
      {"bad escape", "title \"A\\q\"\n" + POS, 1, "bad escape in string"},
      {"title too long", "title \"ABCDEFGHIJKLMNOPQRSTUVWXYZ0\"\n" + POS, 1, "title is longer than 26 bytes"},
      {"title twice", "title \"A\"\ntitle \"B\"\n" + POS, 2, "title given twice (first at line 1)"},
      {"unknown version", "version V.4\n" + POS, 1, "unknown version \"V.4\""},
      {"table value out of range", POS + "table 0 constant 128\n", 2, "V of constant must be a number from -128 to 127"},
      {"table number out of range", POS + "table 255 constant 1\n", 2, "table number must be a number from 0 to 254"},
      {"table cut short", POS + "table 0\n  1 2 3\n" + POS, 2,
       "table 0 has only 3 of its 64 values"},
      {"table values run on", POS + "table 0 " + [] {
         std::string v;
         // Sixty-five values, one more than a table holds.
         for (int i = 0; i < 65; ++i) v += "1 ";
         return v;
       }() + "\n", 2, "table 0 has more than 64 values"},
      {"table value not a number", POS + "table 0 1 2 x\n", 2, "a table value must be a number"},
      {"table gap", POS + "table 1 constant 0\n", 2, "table 0 is missing"},
      {"table twice", POS + "table 0 constant 0\ntable 0 constant 1\n", 3, "table 0 is defined twice (first at line 2)"},
      {"unknown generator", POS + "table 0 wobble 3\n", 2, "unknown table generator \"wobble\""},
      {"generator arguments", POS + "table 0 pulse 10\n", 2, "wrong number of arguments: write table K pulse DUTY AMP [CYCLES]"},
      {"generator amplitude", POS + "table 0 sine 128\n", 2, "AMP of sine must be a number from 0 to 127"},
      {"tables in the oldest version", "version ZKRA\n" + POS + "table 0 constant 0\n", 3,
       "a ZKRA song has no synth tables"},
      {"instrument number", POS + "instrument 16 synth\nend\n", 2, "instrument number must be a number from 1 to 15"},
      {"instrument kind", POS + "instrument 1 drum\nend\n", 2, "instrument kind must be synth or sample"},
      {"instrument twice", POS + "instrument 1 sample\nend\ninstrument 1 sample\nend\n", 4,
       "instrument 1 is defined twice (first at line 2)"},
      {"unknown field", POS + "table 0 constant 0\ninstrument 1 synth\n wave_tabel 0\nend\n", 4,
       "\"wave_tabel\" is not a field of a synth instrument"},
      {"sample field on a synth", POS + "table 0 constant 0\ninstrument 1 synth\n loop_start 0\nend\n", 4,
       "\"loop_start\" is not a field of a synth instrument"},
      {"field without value", POS + "instrument 1 sample\n volume\nend\n", 3, "field \"volume\" has no value"},
      {"field out of range", POS + "table 0 constant 0\ninstrument 1 synth\n volume 300\nend\n", 4,
       "volume must be a number from 0 to 255, not \"300\""},
      {"field twice", POS + "instrument 1 sample\n volume 1\n volume 2\nend\n", 4, "volume given twice (first at line 3)"},
      {"morph in a V.2 song", "version V.2\n" + POS + "table 0 constant 0\ninstrument 1 synth\n morph_control 1\nend\n", 5,
       "morph_control does not exist in a V.2 synth instrument"},
      {"V.2 byte in a V.3 song", POS + "table 0 constant 0\ninstrument 1 synth\n byte_14 1\nend\n", 4,
       "byte_14 exists only in a V.2 synth instrument"},
      {"waveform without tables", POS + "\ninstrument 3 synth\nend\n", 3, "instrument 3: waveform table does not exist"},
      {"modulator past the tables",
       POS + "table 0 constant 0\ninstrument 1 synth\n env_control 1 env_table 0 env_length 65\nend\n", 3,
       "instrument 1: envelope runs past the synth tables"},
      {"odd sample", POS + "instrument 2 sample\n hex 01 02 03\nend\n", 2,
       "sample of instrument 2 has an odd number of bytes (3); its length counts words"},
      {"bad hex byte", POS + "instrument 2 sample\n hex 01 2\nend\n", 3, "\"2\" is not a byte of two hex digits"},
      {"missing sample file", POS + "instrument 2 sample\n file \"no-such.raw\"\nend\n", 3,
       "cannot read sample file \"no-such.raw\""},
      {"endless sample file", POS + "instrument 2 sample\n file \"/dev/zero\"\nend\n", 3,
       "sample is longer than 65534 bytes"},
      {"sample name too long", POS + "instrument 2 sample\n name \"ABCDEFGHIJKLMNOPQRSTUVWXY\"\nend\n", 3,
       "name is longer than 24 bytes"},
      {"sample name with the synth marker", POS + "instrument 2 sample\n name \"\\xFFX\"\nend\n", 3,
       "a sample name may not start with the byte \\xFF"},
      {"loop past the block", POS + "instrument 2 sample\n hex 01 02\n loop_start 2 loop_length 2\nend\n", 2,
       "instrument 2: sample loop runs past the end of the block"},
      {"unclosed instrument", POS + "instrument 2 sample\n volume 1\n", 2, "instrument 2 is not closed with end"},
      {"short pattern", "position 1 0 0 0\npattern 1\n" + rows(15) + "end\n", 18, "pattern 1 has 15 rows; a pattern has 16"},
      {"long pattern", "position 1 0 0 0\npattern 1\n" + rows(17) + "end\n", 19, "pattern 1 has more than 16 rows"},
      {"unclosed pattern", "position 1 0 0 0\npattern 1\n" + rows(16), 2, "pattern 1 is not closed with end"},
      {"row with three words", "position 1 0 0 0\npattern 1\nC-3 1 0\n" + rows(15) + "end\n", 3,
       "a row is note instrument effect param"},
      {"bad note letter", "position 1 0 0 0\npattern 1\nH-3 1 0 00\n" + rows(15) + "end\n", 3, "\"H-3\" is not a note"},
      {"sharp of E", "position 1 0 0 0\npattern 1\nE#3 1 0 00\n" + rows(15) + "end\n", 3,
       "\"E#3\" is not a note: there is no sharp of E or B"},
      {"note zero by name", "position 1 0 0 0\npattern 1\nB-2 1 0 00\n" + rows(15) + "end\n", 3,
       "B-2 is note 0, which means no note"},
      {"raw note zero", "position 1 0 0 0\npattern 1\n+0 1 0 00\n" + rows(15) + "end\n", 3,
       "raw note \"+0\" must be a signed number from -128 to 127, not 0"},
      {"instrument in a row", "position 1 0 0 0\npattern 1\nC-3 16 0 00\n" + rows(15) + "end\n", 3,
       "instrument must be a number from 0 to 15"},
      {"effect", "position 1 0 0 0\npattern 1\nC-3 1 G 00\n" + rows(15) + "end\n", 3,
       "effect must be one hex digit 0 to F, not \"G\""},
      {"param", "position 1 0 0 0\npattern 1\nC-3 1 0 1FF\n" + rows(15) + "end\n", 3,
       "param must be one or two hex digits, not \"1FF\""},
      {"pattern twice", "position 1 0 0 0\npattern 1\n" + rows(16) + "end\npattern 1\n" + rows(16) + "end\n", 20,
       "pattern 1 is defined twice (first at line 2)"},
      {"pattern above the highest", POS + "pattern 1\n" + rows(16) + "end\n", 2,
       "pattern 1 is above the highest pattern a position names (0) and would not be stored"},
      {"pattern not defined", "position 1 0 0 2\npattern 1\n" + rows(16) + "end\n", 1, "pattern 2 is not defined"},
      {"three slots", "position 0 0 0\n", 1, "a position names 4 slots, one per channel"},
      {"slot with four parts", "position 0/0/0/0 0 0 0\n", 1, "a slot is pattern[/instrument_transpose[/note_transpose]]"},
      {"note transpose out of range", "position 0/0/128 0 0 0\n", 1, "note_transpose must be a number from -128 to 127"},
      {"instrument transpose out of range", "position 0/256 0 0 0\n", 1,
       "instrument_transpose must be a number from -128 to 255"},
      {"no positions", "title \"EMPTY\"\n\n", 2, "the song has no positions"},
  };
  return cases;
}

TEST(SongText, EachMistakeGivesItsLineAndReason) {
  for (const MistakeCase& c : mistakes()) {
    // The module starts non-empty, so the test sees that a failed compile clears it rather than
    // leaving bytes behind.
    std::vector<std::uint8_t> module = {1, 2, 3};
    SongTextError error;
    EXPECT_FALSE(compile_text(c.text, module, error)) << c.what;
    EXPECT_EQ(error.line, c.line) << c.what << ": " << error.message();
    // rfind at position 0 checks that the reason starts with the expected text, so the compiler
    // may add more after it.
    EXPECT_EQ(error.reason.rfind(c.reason, 0), 0u) << c.what << ": " << error.message();
    EXPECT_EQ(error.file, "song.txt") << c.what;
    EXPECT_TRUE(module.empty()) << c.what << ": a module was left behind";
  }
}

TEST(SongText, CommentsAndSharpsShareTheHashSign) {
  // Both '#' and ';' must start comments, yet a '#' inside the quoted title and in the note C#3
  // must stay part of the value.
  std::string text = "# a comment\n; another\ntitle \"A # B\"  # after a string\nposition 1 0 0 0 ; slots\npattern 1\n";
  text += "C#3 1 0 00 # a sharp, then a comment\n" + rows(15) + "end\n";
  const std::vector<std::uint8_t> module = compile_ok(text);
  ASSERT_EQ(module.size(), 512u + 16 + 48);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(module.data()), 5), "A # B");
  // C#3 is one semitone above C-3, so it is note 2.
  EXPECT_EQ(module[528], 2);
}

}  // namespace
