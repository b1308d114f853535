// The ship, its shot and the shot test, driven through game_frame and the
// key table.
#include "game/ship.h"

#include "game_fixture.h"

namespace {

using game_testing::GameTest;

class ShipTest : public GameTest {};

}  // namespace

TEST_F(ShipTest, CursorKeysSteerTwoUnitsPerFrameLeftWinning) {
  struct Case {
    const char* what;
    bool left, right;
    int start_x, after_two_frames;
  };
  const Case cases[] = {
      {"left", true, false, 160, 158},       {"right", false, true, 160, 162},
      {"both", true, true, 160, 158},        {"none", false, false, 160, 160},
      {"left at the edge", true, false, 24, 24}, {"right at the edge", false, true, 296, 296},
      {"left near the edge", true, false, 25, 24},
  };
  for (const Case& c : cases) {
    start_game_without_bombs();
    ship_x = c.start_x;
    ship_velocity = 0;
    keys[vk::LEFT] = c.left;
    keys[vk::RIGHT] = c.right;
    frame();  // the keys are read at the end of the frame
    EXPECT_EQ(ship_x, c.start_x) << c.what;
    frame();
    EXPECT_EQ(ship_x, c.after_two_frames) << c.what;
    keys[vk::LEFT] = keys[vk::RIGHT] = 0;
  }
}

TEST_F(ShipTest, ShotFliesSixtyEightFramesAndTheNextStartsInTheFrameItEnds) {
  start_game_without_bombs();
  kill_all_but({0, 1});  // far left, away from the shot's path
  ship_x = 296;
  keys[vk::SPACE] = 1;
  frame();
  ASSERT_EQ(shot_y, 202);
  ASSERT_EQ(shot_x, 296);
  for (int i = 1; i <= 67; ++i) {
    frame();
    ASSERT_EQ(shot_y, 202 - 3 * i) << "flight frame " << i;
  }
  frame();  // the 68th move takes it to -2; space launches the next at once
  EXPECT_EQ(shot_y, 202);
  EXPECT_EQ(score, 0);
}

TEST_F(ShipTest, NextShotStartsInTheFrameOfAHit) {
  start_game_without_bombs();
  kill_all_but({56});  // bottom row, column 6: x 160, y 126
  formation_dir = 0;     // keep it standing over the ship
  keys[vk::SPACE] = 1;
  frame();
  int frame_count = 0;
  while (score == 0 && frame_count < 100) {
    frame();
    ++frame_count;
  }
  EXPECT_EQ(score, 10);
  EXPECT_EQ(shot_y, 202);
  EXPECT_EQ(alien_alive[56], 0);
  // Moved 199, 196, ..., 130: the first position inside the box (y 126 +- 6).
  EXPECT_EQ(frame_count, 24);
}

TEST_F(ShipTest, ShotBoxIsOpenAtItsEdges) {
  struct Case {
    int dx, dy;
    bool hit;
  };
  const Case cases[] = {{0, 0, true},   {5, 5, true},    {-5, -5, true}, {6, 0, false},
                        {-6, 0, false}, {0, 6, false},   {0, -6, false}, {5, -6, false}};
  for (const Case c : cases) {
    start_game_without_bombs();
    const std::size_t explosions = effects.size();
    shot_x = 100 + c.dx;
    shot_y = 100 + c.dy;
    test_shot_against_alien(12, 100, 100, 6, 50);
    EXPECT_EQ(score, c.hit ? 50 : 0) << c.dx << "," << c.dy;
    EXPECT_EQ(alien_alive[12], c.hit ? 0 : 1) << c.dx << "," << c.dy;
    EXPECT_EQ(effects.size(), explosions + (c.hit ? 1 : 0));
    EXPECT_EQ(shot_y, c.hit ? -1 : 100 + c.dy);
    EXPECT_EQ(shot_x, 100 + c.dx) << "the shot's x is kept";
    if (c.hit) {
      const Effect& e = effects[effects.size() - 1];
      EXPECT_EQ(e.x, 100.0f);
      EXPECT_EQ(e.y, 100.0f);
      EXPECT_EQ(e.limit, 30.0f);
    }
  }
  // A shot at y 0 is spent: it hits nothing, even inside a box.
  start_game_without_bombs();
  shot_x = 100;
  shot_y = 0;
  test_shot_against_alien(0, 100, 3, 6, 60);
  EXPECT_EQ(score, 0);
}

TEST_F(ShipTest, ShotBetweenTwoColumnsHitsNeither) {
  start_game_without_bombs();
  formation_dir = 0;
  shot_x = 28;  // 12 units from the columns at 16 and 40
  shot_y = 150;
  frames(60);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(alive_count, 60);
}

TEST_F(ShipTest, HitShipSlidesOffInTwentySevenFrames) {
  struct Case {
    int lives;
    bool playing_after;
    int lives_after, ship_x_after;
  };
  for (const Case c : {Case{3, true, 2, 160}, Case{2, true, 1, 160}, Case{1, false, 0, 322}}) {
    start_game_without_bombs();
    lives = c.lives;
    max_bombs = 4;
    // One bomb about to hit, one in flight far away, a shot in flight.
    bomb_active[0] = 1, bomb_x[0] = 160, bomb_y[0] = 204;
    bomb_active[1] = 1, bomb_x[1] = 40, bomb_y[1] = 150;
    bomb_count = 2;
    shot_x = 100, shot_y = 180;
    int frame_count = 0, formation_x_at_hit = 0;
    do {
      frame();
      ++frame_count;
      if (frame_count == 1) formation_x_at_hit = formation_x;
      if (ship_hit) {
        EXPECT_EQ(bomb_y[1], 152) << "bombs wait during the slide";
        EXPECT_EQ(shot_y, 177) << "the shot waits during the slide";
        EXPECT_EQ(ship_x, 160 + 6 * frame_count);
        if (frame_count > 1) {
          EXPECT_TRUE(is(pixel_at(41.5f, 153.5f), 0, 0, 0)) << "no bomb drawn during the slide";
          EXPECT_TRUE(is(pixel_at(100.0f, 177.0f), 0, 0, 0)) << "no shot drawn during the slide";
        }
      }
    } while (ship_hit && frame_count < 100);
    EXPECT_EQ(frame_count, 27) << c.lives << " lives";
    EXPECT_EQ(lives, c.lives_after);
    EXPECT_EQ(playing, c.playing_after);
    EXPECT_EQ(ship_x, c.ship_x_after);
    EXPECT_EQ(formation_x, formation_x_at_hit) << "the formation waits during the slide";
    if (c.playing_after) {
      EXPECT_EQ(bomb_count, 0);
      EXPECT_EQ(bomb_active[1], 0);
      EXPECT_EQ(shot_y, -1);
    }
  }
}
