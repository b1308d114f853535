// The synth-table generators of the song text: sine, square, pulse, saw,
// triangle, constant, ramp and noise, each filling one 64-entry table with
// signed values by a fixed integer rule (the sine rounds a double), so the
// same text always gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/songc/text_lexer.h"

// True when the word names a generator.
bool is_generator(const std::string& name);

// Called by the parser for `table K NAME ARGS...`: args are the words after
// the generator's name. Fills the 64 signed entries, or returns false with a
// reason (wrong argument count, a value out of range).
bool run_generator(const std::string& name, const std::vector<Word>& args, std::int8_t (&table)[64],
                   std::string& reason);
