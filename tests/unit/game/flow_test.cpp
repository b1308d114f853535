// Starting, leaving and losing games through the key table, and what the
// title screen and the HUD show in each state.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "game_fixture.h"

namespace {

using game_testing::GameTest;

class FlowTest : public GameTest {
 protected:
  // Lit pixels in the window rows of a title line's band (GL y from y_low to
  // y_high at z 1), over the whole width.
  int lit_in_band(float gl_y_low, float gl_y_high) {
    const int top = window_of_gl(gl_y_high), bottom = window_of_gl(gl_y_low);
    int lit = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = 0; x < 800; x += 2) lit += context.pixel(x, y).r > 60;
    return lit;
  }
  static int window_of_gl(float gl_y) { return window_of((0.0f + 28.0f) / UNIT_SCALE, (21.0f - gl_y) / UNIT_SCALE, 1.0f).y; }
};

}  // namespace

TEST_F(FlowTest, ProgramStartsOnTheTitleScreenWithAFullFormation) {
  EXPECT_FALSE(playing);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(lives, 3);
  EXPECT_EQ(alive_count, 60);
  EXPECT_EQ(formation_x, 16);
  EXPECT_EQ(ship_x, 160);
  frames(5);
  EXPECT_EQ(formation_x, 16) << "the title screen does not move the formation";
  EXPECT_EQ(spin_angle, 359 - 4 * 4);
  // Line 6 of the title, the web address, centred about x 0 at GL y about -10.
  EXPECT_GT(lit_in_band(-13.0f, -7.0f), 50);
}

TEST_F(FlowTest, HoldingF1StartsExactlyOneGame) {
  score = 1230;
  keys[vk::F1] = 1;
  frame();
  EXPECT_TRUE(playing);
  EXPECT_EQ(score, 0);
  max_bombs = 0;
  frames(12);  // F1 still held: the formation goes on from its start
  EXPECT_EQ(formation_x, 18);
  EXPECT_TRUE(playing);
}

TEST_F(FlowTest, EscapeEndsTheGameFromTheNextFrameOn) {
  start_game_without_bombs();
  frames(30);
  const int x = formation_x, y = formation_y;
  score = 2100;
  keys[vk::ESCAPE] = 1;
  frame();
  keys[vk::ESCAPE] = 0;
  EXPECT_FALSE(playing);
  // The frame that read ESC still shows the game: no title lines.
  EXPECT_EQ(lit_in_band(-13.0f, -7.0f), 0);
  const int angle = spin_angle;
  frames(20);
  EXPECT_GT(lit_in_band(-13.0f, -7.0f), 50);
  EXPECT_EQ(formation_x, x);
  EXPECT_EQ(formation_y, y);
  EXPECT_NE(spin_angle, angle) << "the formation spins on the title screen";
  EXPECT_EQ(score, 2100) << "the score stays until the next game";
  EXPECT_EQ(lives, 3);
}

TEST_F(FlowTest, TitleLinesReturnToTheSamePlaceAfterAFullTurn) {
  spin_speed = 0;  // only the title lines move
  frame();
  std::vector<std::uint8_t> first;
  for (int y = 0; y < 600; y += 3)
    for (int x = 0; x < 800; x += 3) first.push_back(context.pixel(x, y).r);
  // 0.05 per frame: 6.283185 / 0.05 is just under 126, so frame 127 shows
  // the phase of frame 1 moved by 126 * 0.05 - 6.283185 = 0.0168 radians.
  frames(125);
  frame();
  int differing = 0, i = 0;
  for (int y = 0; y < 600; y += 3)
    for (int x = 0; x < 800; x += 3) differing += std::abs(context.pixel(x, y).r - first[i++]) > 100;
  EXPECT_LT(differing, static_cast<int>(first.size() / 100));
  EXPECT_LT(title_phase, 6.283185f);
}
