/*
 * Fills a 64-entry signed table from a named generator and its word arguments. The generator list
 * gives each argument's range, whether it is optional, and its fallback. run_generator finds the
 * generator and checks the word count, then parses each word, rejecting quoted words and values
 * out of range. Missing optional arguments take their fallback before any entry is computed. Noise
 * is filled in its own pass after the shape loop.
 */
#include "tools/songc/table_generators.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr int ENTRIES = 64;

struct Argument {
  const char* name;
  std::int64_t min;
  std::int64_t max;
  bool optional;
  std::int64_t fallback;
};

struct Generator {
  const char* name;
  std::vector<Argument> arguments;
};

// AMP tops out at 127 so that -AMP stays representable. Noise has its own AMP going up to 128,
// whose fallback of -1 means "unscaled".
const Argument AMP{"AMP", 0, 127, false, 0};
const Argument CYCLES{"CYCLES", 1, 64, true, 1};

const std::vector<Generator>& generators() {
  static const std::vector<Generator> list = {
      {"sine", {AMP, CYCLES}},
      {"square", {AMP, CYCLES}},
      {"pulse", {{"DUTY", 0, 64, false, 0}, AMP, CYCLES}},
      {"saw", {AMP, CYCLES}},
      {"triangle", {AMP, CYCLES}},
      {"constant", {{"V", -128, 127, false, 0}}},
      {"ramp", {{"A", -128, 127, false, 0}, {"B", -128, 127, false, 0}}},
      {"noise", {{"SEED", 0, 4294967295LL, false, 0}, {"AMP", 0, 128, true, -1}}},
  };
  return list;
}

const Generator* find(const std::string& name) {
  for (const Generator& g : generators())
    if (name == g.name) return &g;
  return nullptr;
}

std::string usage(const Generator& g) {
  std::string text = std::string("table K ") + g.name;
  for (const Argument& a : g.arguments) text += a.optional ? std::string(" [") + a.name + "]" : std::string(" ") + a.name;
  return text;
}

// Narrows to int8; the argument ranges keep every generator's result within -128..127, so the cast
// never wraps for accepted input.
std::int8_t entry(std::int64_t v) { return static_cast<std::int8_t>(v); }

}  // namespace

bool is_generator(const std::string& name) { return find(name) != nullptr; }

bool run_generator(const std::string& name, const std::vector<Word>& args, std::int8_t (&table)[64],
                   std::string& reason) {
  const Generator* g = find(name);
  if (g == nullptr) {
    reason = "unknown table generator \"" + name + "\"";
    return false;
  }
  std::size_t required = 0;
  for (const Argument& a : g->arguments)
    if (!a.optional) ++required;
  // For pulse, which has two required arguments and one optional, either 2 or 3 words are
  // accepted.
  if (args.size() < required || args.size() > g->arguments.size()) {
    reason = "wrong number of arguments: write " + usage(*g);
    return false;
  }
  std::vector<std::int64_t> v;
  for (std::size_t i = 0; i < g->arguments.size(); ++i) {
    const Argument& a = g->arguments[i];
    if (i >= args.size()) {
      v.push_back(a.fallback);
      continue;
    }
    // A quoted word is rejected even if its text is digits.
    const std::optional<std::int64_t> n = args[i].quoted ? std::nullopt : parse_number(args[i].text);
    if (!n || *n < a.min || *n > a.max) {
      reason = std::string(a.name) + " of " + g->name + " must be a number from " + std::to_string(a.min) + " to " +
               std::to_string(a.max);
      return false;
    }
    v.push_back(*n);
  }

  const std::string kind = g->name;
  for (int i = 0; i < ENTRIES; ++i) {
    if (kind == "constant") {
      table[i] = entry(v[0]);
      continue;
    }
    if (kind == "ramp") {
      // Integer division truncates toward zero; i=0 gives A and i=63 gives B. With A=-64 and B=63,
      // entry 32 is -64 + 4064/63 = -64 + 64 = 0.
      table[i] = entry(v[0] + ((v[1] - v[0]) * i) / 63);
      continue;
    }
    if (kind == "noise") continue;
    const std::int64_t amp = kind == "pulse" ? v[1] : v[0];
    const std::int64_t cycles = kind == "pulse" ? v[2] : v[1];
    // p is the phase within one cycle; CYCLES 2 repeats the shape twice, so i=40 gives p=16.
    const std::int64_t p = (i * cycles) % ENTRIES;
    if (kind == "sine") {
      table[i] = entry(std::lround(static_cast<double>(amp) * std::sin(2.0 * std::numbers::pi * static_cast<double>(p) / 64.0)));
    } else if (kind == "square") {
      table[i] = entry(p < 32 ? amp : -amp);
    } else if (kind == "pulse") {
      // DUTY counts the positive entries per cycle: 0 makes every entry -amp, and 64 makes every
      // entry +amp.
      table[i] = entry(p < v[0] ? amp : -amp);
    } else if (kind == "saw") {
      table[i] = entry(-amp + (2 * amp * p) / 64);
    } else {
      table[i] = entry(p < 32 ? -amp + (2 * amp * p) / 32 : amp - (2 * amp * (p - 32)) / 32);
    }
  }
  if (kind == "noise") {
    std::uint32_t s = static_cast<std::uint32_t>(v[0]);
    for (int i = 0; i < ENTRIES; ++i) {
      // 32-bit unsigned arithmetic wraps, so the same seed always gives the same table; bits
      // 16..23 become 0..255, then are shifted to -128..127.
      s = s * 1103515245u + 12345u;
      const std::int64_t r = static_cast<std::int64_t>((s >> 16) & 0xFF) - 128;
      // With AMP 64, a raw value of -100 scales to -50.
      table[i] = entry(v[1] < 0 ? r : (r * v[1]) / 128);
    }
  }
  return true;
}
