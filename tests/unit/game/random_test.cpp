// The game's own random numbers and the star field made from them.
#include <gtest/gtest.h>

#include <vector>

#include "game/random.h"
#include "game/scene.h"
#include "game_fixture.h"

using game_testing::seed_for;

TEST(Random, SequenceFromTheInitialState) {
  seed_random(1);
  // Each draw steps state * 214013 + 2531011 and returns bits 16 to 30, the step seed_for inverts;
  // seed 1 gives 41 first.
  const std::vector<int> expected = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int value : expected) EXPECT_EQ(next_random(), value);
}

TEST(Random, RangeReachesBothEnds) {
  struct Case {
    int r;
    float a, b, expected;
  };
  // Values fit a + (b - a) * r / 32767: r 16384 on 0 to 1 gives 16384 / 32767 = 0.5000152.
  const Case cases[] = {
      {0, -28.0f, 28.0f, -28.0f},      {32767, -28.0f, 28.0f, 28.0f},     {0, 0.05f, 0.4f, 0.05f},
      {32767, 0.05f, 0.4f, 0.4f},      {16384, 0.0f, 1.0f, 0.5000152587890625f},
      {3276, 0.0f, 1.0f, 0.09997864067554474f},
  };
  for (const Case& c : cases) {
    seed_random(seed_for(c.r));
    EXPECT_FLOAT_EQ(random_range(c.a, c.b), c.expected) << "r " << c.r;
  }
}

TEST(Random, StarFieldFromAFixedSeedAlternatesItsDraws) {
  seed_random(1);
  fill_star_field();
  // x takes the first draw and speed the second: r 41 gives -28 + 56 * 41 / 32767 = -27.93, and r
  // 18467 gives 0.05 + 0.35 * 18467 / 32767 = 0.2473.
  EXPECT_FLOAT_EQ(star_x[0], -27.929929733276367f);
  EXPECT_FLOAT_EQ(star_speed[0], 0.2472548633813858f);
  EXPECT_FLOAT_EQ(star_x[99], 10.988250732421875f);
  EXPECT_FLOAT_EQ(star_speed[99], 0.15162357687950134f);
  for (int i = 0; i < STAR_COUNT; ++i) {
    EXPECT_GE(star_x[i], -28.0f);
    EXPECT_LE(star_x[i], 28.0f);
    EXPECT_GE(star_speed[i], 0.05f);
    EXPECT_LE(star_speed[i], 0.4f);
  }
}
