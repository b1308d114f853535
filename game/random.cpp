/*
 * A linear congruential generator over the shared random_state: next_random yields 15 bits, which
 * random_range scales linearly onto a to b.
 */
#include "game/random.h"

std::uint32_t random_state = 1;

namespace {

constexpr std::uint32_t MULTIPLIER = 214013;
constexpr std::uint32_t INCREMENT = 2531011;
constexpr int RANDOM_MAX = 32767;
constexpr double RANDOM_SCALE = 1.0 / RANDOM_MAX;

}  // namespace

int next_random() {
  random_state = random_state * MULTIPLIER + INCREMENT;
  return static_cast<int>((random_state >> 16) & RANDOM_MAX);
}

void seed_random(std::uint32_t seed) { random_state = seed; }

float random_range(float a, float b) { return static_cast<float>(a + next_random() * RANDOM_SCALE * (b - a)); }
