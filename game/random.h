// The game's own pseudo-random numbers: a 15-bit linear congruential
// generator, used for the star field and the bombs.
#pragma once

#include <cstdint>

// The generator's state; 1 at program start.
extern std::uint32_t random_state;

// Advances the state (state * 214013 + 2531011, modulo 2^32) and returns its
// bits 16 to 30: a value 0..32767.
int next_random();

// Sets the state. Called by scene_init with the calendar time.
void seed_random(std::uint32_t seed);

// a + r / 32767 * (b - a) with r from next_random: both ends are reachable.
float random_range(float a, float b);
