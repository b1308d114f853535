// The explosion list: its 56 pictures, removal in the middle of the list,
// and explosions that run on across the end of a game.
#include "game/effects.h"

#include <vector>

#include "game_fixture.h"

namespace {

using game_testing::GameTest;
using game_testing::Rgba;

class EffectsTest : public GameTest {};

struct Sizes {
  float outer, inner;
};

}  // namespace

TEST_F(EffectsTest, ExplosionIsDrawnInFiftySixFramesThenRemoved) {
  effects.add(100.0f, 100.0f, 30.0f);
  std::vector<Sizes> drawn;
  while (effects.size() > 0 && drawn.size() < 100) {
    drawn.push_back(Sizes{effects[0].outer_size, effects[0].inner_size});
    effects.update_and_draw();
  }
  ASSERT_EQ(drawn.size(), 56u);
  for (int frame = 1; frame <= 25; ++frame) {
    EXPECT_EQ(drawn[frame - 1].outer, 4.0f + frame) << "frame " << frame;
    EXPECT_EQ(drawn[frame - 1].inner, 0.0f) << "frame " << frame;
  }
  for (int frame = 26; frame <= 56; ++frame) {
    EXPECT_EQ(drawn[frame - 1].outer, 30.0f) << "frame " << frame;
    EXPECT_EQ(drawn[frame - 1].inner, frame - 26.0f) << "frame " << frame;
  }
}

TEST_F(EffectsTest, TwoAdjacentExplosionsEndingTogetherAreBothRemoved) {
  effects.add(50.0f, 50.0f, 30.0f);
  effects.add(150.0f, 50.0f, 30.0f);
  for (int i = 0; i < 10; ++i) effects.update_and_draw();
  effects.add(250.0f, 50.0f, 30.0f);
  for (int i = 0; i < 45; ++i) effects.update_and_draw();
  ASSERT_EQ(effects.size(), 3u);
  effects.update_and_draw();  // the 56th frame of the first two
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].x, 250.0f);
  // The one behind the gap was processed in the same pass: 46 frames grown.
  EXPECT_EQ(effects[0].outer_size, 30.0f);
  EXPECT_EQ(effects[0].inner_size, 21.0f);
}

TEST_F(EffectsTest, ExplosionIsAYellowDiscThenEatenByBlack) {
  effects.add(160.0f, 100.0f, 30.0f);
  for (int i = 0; i < 20; ++i) {
    frame();
  }
  // Frame 20: yellow size 24 covers the centre, no black yet.
  const Rgba centre = pixel_at(160.0f, 100.0f);
  EXPECT_GT(centre.r, 200);
  EXPECT_GT(centre.g, 200);
  EXPECT_LT(centre.b, 30);
  for (int i = 0; i < 20; ++i) frame();
  // Frame 40: black size 14 over the centre, the yellow ring around it.
  EXPECT_TRUE(is(pixel_at(160.0f, 100.0f), 0, 0, 0));
  const Rgba ring = pixel_at(160.0f + 11.0f, 100.0f);
  EXPECT_GT(ring.r, 100);
  EXPECT_GT(ring.g, 100);
  EXPECT_LT(ring.b, 30);
}

TEST_F(EffectsTest, ExplosionRunsOnAcrossTheEndOfAGameAndTheNextGame) {
  start_game_without_bombs();
  kill_all_but({56});
  formation_dir = 0;
  shot_x = 160;
  shot_y = 130;  // moved to 127 and inside the alien's box in the next frame
  keys[vk::ESCAPE] = 1;  // read at the end of the same frame
  frame();
  keys[vk::ESCAPE] = 0;
  ASSERT_EQ(score, 10);
  ASSERT_FALSE(playing);
  ASSERT_EQ(effects.size(), 1u);
  int frame_count = 1;
  for (; frame_count < 30; ++frame_count) frame();  // on the title screen
  keys[vk::F1] = 1;
  frame();
  ++frame_count;
  keys[vk::F1] = 0;
  ASSERT_TRUE(playing);
  max_bombs = 0;
  while (effects.size() > 0 && frame_count < 100) {
    frame();
    ++frame_count;
  }
  EXPECT_EQ(frame_count, 56);
}
