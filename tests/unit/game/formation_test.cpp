// The formation driven frame by frame through game_frame: its sweep, drops,
// speed, loss at the ship's line, wave progression, spin and bombs.
#include "game/formation.h"

#include <algorithm>

#include "game_fixture.h"

namespace {

using game_testing::GameTest;
using game_testing::seed_for;

class FormationTest : public GameTest {};

}  // namespace

// Frame 432 is 72 moves of 1 unit at one move every 6 frames: x goes from 16 to 88, the right
// margin for a full formation, where y drops by 6 and the direction turns.
TEST_F(FormationTest, FirstSweepMovesEverySixthFrameAndReversesAtTheRightMargin) {
  start_game_without_bombs();
  struct Expect {
    int frame, x, y, dir;
  };
  const Expect checkpoints[] = {{5, 16, 16, 1},   {6, 17, 16, 1},   {12, 18, 16, 1},
                                {431, 87, 16, 1}, {432, 88, 22, -1}, {438, 87, 22, -1}};
  int done = 0;
  for (const Expect& e : checkpoints) {
    frames(e.frame - done);
    done = e.frame;
    EXPECT_EQ(formation_x, e.x) << "frame " << e.frame;
    EXPECT_EQ(formation_y, e.y) << "frame " << e.frame;
    EXPECT_EQ(formation_dir, e.dir) << "frame " << e.frame;
  }
  EXPECT_EQ(spin_speed, 4);
}

TEST_F(FormationTest, UntouchedFormationReachesTheShipsLineInFrame5185) {
  start_game_without_bombs();
  int frame_count = 0;
  while (playing && frame_count < 6000) {
    frame();
    ++frame_count;
  }
  // 5185 is 12 sweeps of 432 frames plus one; after 12 drops of 6 the game ends at the ship's line
  // with all 3 lives left.
  EXPECT_EQ(frame_count, 5185);
  EXPECT_EQ(formation_y, 16 + 12 * 6);
  EXPECT_EQ(lives, 3);
  EXPECT_EQ(alive_count, 60);
}

TEST_F(FormationTest, OnlyTheLivingCountForTheMargins) {
  struct Case {
    const char* what;
    std::initializer_list<int> living;
    int reversal_x;  // formation_x of the first reversal
  };
  // The margin follows the rightmost living column, columns being 24 units apart: with only column
  // 0 left the formation goes 9 columns further, 88 + 9 * 24 = 304.
  const Case cases[] = {
      {"column 0 only", {0, 10, 20, 30, 40, 50}, 304},
      {"column 9 only", {9, 19, 29, 39, 49, 59}, 88},
      {"columns 0 and 9", {0, 59}, 88},
  };
  for (const Case& c : cases) {
    start_game_without_bombs();
    kill_all_but(c.living);
    int last_x = formation_x;
    for (int i = 0; i < 3000 && formation_dir == 1; ++i) {
      last_x = formation_x;
      frame();
    }
    EXPECT_EQ(formation_dir, -1) << c.what;
    EXPECT_EQ(formation_x, c.reversal_x) << c.what;
    EXPECT_EQ(formation_x - last_x, 1) << c.what;
  }
}

TEST_F(FormationTest, SpeedGrowsAsTheFormationThins) {
  struct Case {
    int living, interval, step;
  };
  // 33 living still move every 6 frames and 32 every 5; each halving takes one frame off the
  // interval down to 1 at 2 living, and a lone alien also steps 4 units.
  const Case cases[] = {{60, 6, 1}, {33, 6, 1}, {32, 5, 1}, {16, 4, 1}, {8, 3, 1}, {4, 2, 1}, {2, 1, 1}, {1, 1, 4}};
  for (const Case& c : cases) {
    start_game_without_bombs();
    // Aliens go from the top index down; the frame recounts alive_count before the speed is read.
    for (int i = c.living; i < ALIEN_COUNT; ++i) alien_alive[i] = 0;
    frame();
    EXPECT_EQ(alive_count, c.living);
    EXPECT_EQ(move_interval, c.interval) << c.living << " living";
    EXPECT_EQ(formation_step, c.step) << c.living << " living";
  }
}

TEST_F(FormationTest, LastAlienMovesFourUnitsEveryFrameAndMayOvershoot) {
  start_game_without_bombs();
  kill_all_but({0});
  formation_x = 290;  // 290, 294, ..., 302, 306: past the margin of 304
  frame();            // the count drops to 1: interval 1, step 4
  frame();
  EXPECT_EQ(formation_x, 294);
  for (int expected : {298, 302, 306}) {
    frame();
    EXPECT_EQ(formation_x, expected);
  }
  EXPECT_EQ(formation_dir, -1);
  frame();
  EXPECT_EQ(formation_x, 302);
}

TEST_F(FormationTest, EachClearedWaveAddsABombSlotUpToTen) {
  start_game();
  const int expected[] = {4, 5, 6, 7, 8, 9, 10, 10, 10};
  for (int wave = 1; wave <= 9; ++wave) {
    EXPECT_EQ(max_bombs, expected[wave - 1]) << "wave " << wave;
    // ship_x and shot_y are moved off their start values so the checks below show the new wave
    // resets them.
    ship_x = 40;
    shot_y = 100;
    kill_all_but({});
    // A first draw of 32767 is above the bomb threshold (see the 3276 and 3277 cases below), so no
    // bomb enters the counts.
    seed_random(seed_for(32767));  // no bomb in this frame
    frame();
    EXPECT_TRUE(playing);
    // The new wave puts everything back except the bomb slots and the score.
    EXPECT_EQ(alive_count, 60);
    EXPECT_EQ(formation_x, 16);
    EXPECT_EQ(ship_x, 160);
    EXPECT_EQ(shot_y, -1);
    EXPECT_EQ(bomb_count, 0);
  }
}

TEST_F(FormationTest, NeverMoreBombsThanSlotsAndOnlyTheSlotsInUse) {
  for (int slots : {4, 10}) {
    start_game();
    max_bombs = slots;
    int most = 0;
    for (int i = 0; i < 3000; ++i) {
      // Bombs can end the game, so a new one is started with the same slot limit.
      if (!playing) {
        start_game();
        max_bombs = slots;
      }
      frame();
      int active = 0;
      for (int slot = 0; slot < BOMB_SLOTS; ++slot) {
        if (bomb_active[slot] == 0) continue;
        ++active;
        ASSERT_LT(slot, max_bombs);
      }
      ASSERT_EQ(active, bomb_count);
      ASSERT_LE(bomb_count, max_bombs);
      most = std::max(most, bomb_count);
    }
    if (slots == 4) {
      EXPECT_EQ(most, 4) << "all four slots are used at some time";
    }
  }
}

TEST_F(FormationTest, BombComesFromTheLowestLivingAlienOfItsColumnWhenTheDrawPasses) {
  struct Case {
    int first_draw;
    bool dropped;
  };
  // Draws up to 3276 drop a bomb; from 3277 up none does.
  for (const Case c : {Case{0, true}, Case{3276, true}, Case{3277, false}, Case{32767, false}}) {
    start_game();
    kill_all_but({3, 13, 23});  // column 3, rows 0 to 2
    // kill_all_but leaves alive_count alone and try_drop_bomb runs without a frame to recount it,
    // so the count is set by hand.
    alive_count = 3;
    seed_random(seed_for(c.first_draw));
    try_drop_bomb();
    EXPECT_EQ(bomb_count, c.dropped ? 1 : 0) << "draw " << c.first_draw;
    if (!c.dropped) continue;
    EXPECT_EQ(bomb_active[0], 1);
    // x is formation_x 16 plus column 3 times 24; y is formation_y 16 plus row 2, the lowest
    // living, times 22.
    EXPECT_EQ(bomb_x[0], 16 + 3 * 24);
    EXPECT_EQ(bomb_y[0], 16 + 2 * 22);
  }
}

TEST_F(FormationTest, BombsFallTwoUnitsAndEndBelowTheShipsLine) {
  start_game_without_bombs();
  max_bombs = 4;
  bomb_active[2] = 1;
  bomb_x[2] = 20;  // far from the ship
  bomb_y[2] = 200;
  bomb_count = 1;
  // Slot 2 shows that any slot below max_bombs falls; once at 208 the bomb is taken out and
  // bomb_count drops to 0 without a hit.
  for (int expected : {202, 204, 206, 208}) {
    update_bombs();
    EXPECT_EQ(bomb_y[2], expected);
  }
  EXPECT_EQ(bomb_active[2], 0);
  EXPECT_EQ(bomb_count, 0);
  EXPECT_FALSE(ship_hit);
}

TEST_F(FormationTest, ShipWindowIsSixLeftAndFiveRightBothOpen) {
  struct Case {
    int dx;
    bool hit;
  };
  // Hits come for dx from -5 to 4: the window is open at ship_x - 6 and ship_x + 5.
  for (const Case c : {Case{-6, false}, Case{-5, true}, Case{0, true}, Case{4, true}, Case{5, false}}) {
    start_game_without_bombs();
    max_bombs = 4;
    bomb_active[0] = 1;
    bomb_x[0] = ship_x + c.dx;
    bomb_y[0] = 204;  // tested at 206 and 208
    bomb_count = 1;
    update_bombs();
    update_bombs();
    EXPECT_EQ(ship_hit, c.hit) << "dx " << c.dx;
  }
}

TEST_F(FormationTest, SpinWrapsWithoutModulo) {
  struct Case {
    int angle, speed;
    std::initializer_list<int> then;
  };
  // Wrapping snaps to the far end instead of carrying the remainder: 0 - 4 gives 359, not 356, and
  // 358 + 4 gives 0, not 2.
  const Case cases[] = {{0, -4, {359, 355, 351}}, {358, 4, {0, 4}}, {2, -4, {359}}, {356, 4, {0}}};
  for (const Case& c : cases) {
    spin_angle = c.angle;
    spin_speed = c.speed;
    for (int expected : c.then) {
      draw_formation();
      EXPECT_EQ(spin_angle, expected) << "from " << c.angle << " by " << c.speed;
    }
  }
}
