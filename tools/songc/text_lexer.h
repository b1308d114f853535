// Splitting song text into lines of words, and reading the words: numbers,
// quoted strings, hex bytes. Used by the song compiler's parser.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Word {
  std::string text;     // for a quoted string, its bytes after the escapes
  bool quoted = false;
};

struct TextLine {
  int number = 0;  // 1-based line number in the file
  std::vector<Word> words;
};

// Splits one line into words; `#` or `;` at the start of a word (outside a
// string) ends it, so the sharp of a note name such as C#3 is no comment. Returns
// false with a reason for an unterminated string or a bad escape.
bool split_line(const std::string& line, std::vector<Word>& words, std::string& reason);

// A decimal number with an optional sign, or hex with 0x. Nothing else
// (no trailing characters); nullopt when the word is not such a number or
// lies beyond what 64 bits hold.
std::optional<std::int64_t> parse_number(const std::string& word);

// A hex digit's value, or -1.
int hex_digit(char c);

// Writes bytes as a quoted string that split_line reads back to the same bytes.
std::string quote_bytes(const std::uint8_t* bytes, std::size_t count);
