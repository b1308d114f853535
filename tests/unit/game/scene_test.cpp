// What the scene drawing puts on screen, read back pixel by pixel at the
// window positions of game units.
#include "game/scene.h"

#include <vector>

#include "game/formation.h"

#include "game_fixture.h"

namespace {

using game_testing::GameTest;

class SceneTest : public GameTest {
 protected:
  // Pixels of one colour in a window rectangle.
  int count(int left, int top, int right, int bottom, int r, int g, int b) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += is(context.pixel(x, y), r, g, b);
    return n;
  }
};

}  // namespace

TEST_F(SceneTest, AliensShowTheirRowColourWithAWhiteOutline) {
  spin_speed = 0;  // angle 0: horizontal edges at top and bottom
  frame();
  for (int row = 0; row < ALIEN_ROWS; ++row) {
    const float x = static_cast<float>(alien_x(3)), y = static_cast<float>(alien_y(row));
    const RowColour c = ROW_COLOURS[row];
    EXPECT_TRUE(is(pixel_at(x, y, 0.5f), c.red, c.green, c.blue)) << "row " << row;
    // The top edge, 1 GL unit above the centre, is a white line.
    const game_testing::WindowPoint top = window_of(x, y - 1.0f / UNIT_SCALE, 0.5f);
    int white = 0;
    for (int dy = -2; dy <= 2; ++dy) white += is(context.pixel(top.x, top.y + dy), 255, 255, 255);
    EXPECT_GT(white, 0) << "row " << row;
  }
  // Between two columns there is nothing.
  EXPECT_TRUE(is(pixel_at(28.0f, 16.0f, 0.5f), 0, 0, 0));
}

TEST_F(SceneTest, AlienAt180DegreesLooksAsAt0) {
  spin_speed = 0;
  const float x = static_cast<float>(alien_x(0)), y = static_cast<float>(alien_y(0));
  const game_testing::WindowPoint c = window_of(x, y, 0.5f);
  auto picture = [&] {
    std::vector<bool> lit;
    for (int dy = -20; dy <= 20; ++dy)
      for (int dx = -20; dx <= 20; ++dx) lit.push_back(context.pixel(c.x + dx, c.y + dy).g > 128);
    return lit;
  };
  spin_angle = 0;
  frame();
  const std::vector<bool> at_0 = picture();
  spin_angle = 180;
  frame();
  const std::vector<bool> at_180 = picture();
  int differing = 0;
  for (std::size_t i = 0; i < at_0.size(); ++i) differing += at_0[i] != at_180[i];
  EXPECT_LT(differing, 30) << "only edge pixels may differ";
  spin_angle = 90;
  frame();
  const std::vector<bool> at_90 = picture();
  differing = 0;
  for (std::size_t i = 0; i < at_0.size(); ++i) differing += at_0[i] != at_90[i];
  EXPECT_GT(differing, 30) << "a quarter turn is a different picture";
}

TEST_F(SceneTest, ShipGroundAndScoreLine) {
  start_game_without_bombs();
  score = 2100;
  ship_x = 100;
  frame();
  // The ship's face, half a unit up from the middle of its base.
  EXPECT_TRUE(is(pixel_at(100.0f, 207.0f), 0, 200, 200));
  // The green bar across the field, below the ship's line.
  for (float x : {1.0f, 100.0f, 160.0f, 319.0f}) EXPECT_TRUE(is(pixel_at(x, 212.5f), 0, 255, 0)) << "x " << x;
  EXPECT_TRUE(is(pixel_at(160.0f, 217.0f), 0, 0, 0)) << "nothing right under the bar";
  // "SCORE:002100": 12 glyph cells of 1.5 GL units from x -26; the font is
  // pink, so every cell holds pink pixels and the cell after the text none.
  auto lit_cell = [&](int n) {
    const float gl_x = -26.0f + 1.5f * static_cast<float>(n);
    const game_testing::WindowPoint a = window_of((gl_x - 0.6f + 28.0f) / UNIT_SCALE, (21.0f + 17.85f - 0.6f) / UNIT_SCALE, 1.0f);
    const game_testing::WindowPoint b = window_of((gl_x + 0.6f + 28.0f) / UNIT_SCALE, (21.0f + 17.85f + 0.6f) / UNIT_SCALE, 1.0f);
    int lit = 0;
    for (int y = a.y; y <= b.y; ++y)
      for (int x = a.x; x <= b.x; ++x) lit += context.pixel(x, y).r > 100;
    return lit;
  };
  for (int n = 0; n < 12; ++n) EXPECT_GT(lit_cell(n), 5) << "cell " << n;
  EXPECT_EQ(lit_cell(12), 0);
  // The digits: cell 8 shows "2" and cell 9 "1", unlike the zeros.
  EXPECT_NE(lit_cell(8), lit_cell(7));
  EXPECT_NE(lit_cell(9), lit_cell(7));
}

TEST_F(SceneTest, OneShipIconPerLife) {
  for (int n : {0, 1, 2, 3}) {
    lives = n;
    frame();
    int icons = 0;
    for (int i = 0; i < 3; ++i) icons += is(pixel_at(260.0f + 20.0f * i, 223.0f), 0, 200, 200);
    EXPECT_EQ(icons, n) << n << " lives";
  }
}

TEST_F(SceneTest, ShotAndBombHaveTheirColours) {
  start_game_without_bombs();
  max_bombs = 4;
  bomb_active[1] = 1, bomb_x[1] = 60, bomb_y[1] = 150, bomb_count = 1;
  shot_x = 250, shot_y = 180;
  formation_dir = 0;
  frame();
  EXPECT_TRUE(is(pixel_at(250.0f, 177.0f), 255, 255, 255));
  EXPECT_TRUE(is(pixel_at(61.5f, 151.5f), 224, 224, 255)) << "drawn before its fall";
}

TEST_F(SceneTest, StarsDriftRightAndWrapPastTheEdge) {
  for (float& x : star_x) x = -100.0f;  // every star out of sight
  star_x[10] = 0.0f;
  star_speed[10] = 0.25f;
  star_x[20] = 39.15f;
  star_speed[20] = 0.1f;
  star_x[21] = 39.2f;
  star_speed[21] = 0.0f;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glLoadIdentity();
  place_camera();
  draw_stars();
  const float lane_10 = 25.5f - 0.42f * 10;
  const game_testing::WindowPoint p = window_of((0.0f + 28.0f) / UNIT_SCALE, (21.0f - lane_10) / UNIT_SCALE, -0.5f);
  int white = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) white += is(context.pixel(p.x + dx, p.y + dy), 255, 255, 255, 60);
  EXPECT_GT(white, 0);
  EXPECT_FLOAT_EQ(star_x[10], 0.25f);
  EXPECT_FLOAT_EQ(star_x[20], -39.2f);
  EXPECT_FLOAT_EQ(star_x[21], 39.2f) << "only above the edge wraps";
}
