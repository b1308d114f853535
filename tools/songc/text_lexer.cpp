#include "tools/songc/text_lexer.h"

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool split_line(const std::string& line, std::vector<Word>& words, std::string& reason) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Comment marks count only where a word would start; inside a bare word such as a#b they are
    // kept.
    if (c == '#' || c == ';') break;
    Word word;
    if (c == '"') {
      word.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char s = line[i];
        if (s == '"') {
          closed = true;
          ++i;
          break;
        }
        if (s != '\\') {
          word.text += s;
          ++i;
          continue;
        }
        // A backslash at the end of the line leaves closed false, which is reported as an unclosed
        // string.
        if (i + 1 >= line.size()) break;
        const char e = line[i + 1];
        if (e == '"' || e == '\\') {
          word.text += e;
          i += 2;
        } else if (e == 'x' && i + 3 < line.size() && hex_digit(line[i + 2]) >= 0 && hex_digit(line[i + 3]) >= 0) {
          word.text += static_cast<char>(hex_digit(line[i + 2]) * 16 + hex_digit(line[i + 3]));
          i += 4;
        } else {
          reason = "bad escape in string (use \\\", \\\\ or \\xHH)";
          return false;
        }
      }
      if (!closed) {
        reason = "string is not closed with a double quote";
        return false;
      }
      // After the closing quote only a blank, a comment mark or the end of the line may follow, so
      // "ab"cd is refused.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#' &&
          line[i] != ';') {
        reason = "a string must be followed by a space";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"') {
        word.text += line[i];
        ++i;
      }
    }
    words.push_back(std::move(word));
  }
  return true;
}

// Takes an optional sign, then an optional 0x prefix; "-", "0x" and "" all give nullopt, and
// "-0x10" gives -16.
std::optional<std::int64_t> parse_number(const std::string& word) {
  std::size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
    negative = word[i] == '-';
    ++i;
  }
  int base = 10;
  if (i + 1 < word.size() && word[i] == '0' && (word[i + 1] == 'x' || word[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= word.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < word.size(); ++i) {
    const int digit = hex_digit(word[i]);
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * base + digit;
    // Capping the value at 2^40 rejects long digit strings before value * base can overflow int64.
    if (value > (std::int64_t{1} << 40)) return std::nullopt;
  }
  return negative ? -value : value;
}

std::string quote_bytes(const std::uint8_t* bytes, std::size_t count) {
  static const char DIGITS[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[i];
    // Quote and backslash get a backslash, printable ASCII passes through, and every other byte
    // becomes \x plus two lowercase digits.
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
    } else {
      out += "\\x";
      out += DIGITS[b >> 4];
      out += DIGITS[b & 15];
    }
  }
  out += '"';
  return out;
}
