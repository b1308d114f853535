/*
 * Moves, draws and arms the alien formation. Every alien's position derives from the formation
 * origin plus a column and row pitch. move_formation steps that origin, turns at the field edges
 * and sets the pace from the living count. draw_formation draws each living alien and tests the
 * shot against it. try_drop_bomb and update_bombs launch and move bombs in fixed slots. All of
 * this state is shared through game-wide globals.
 */
#include "game/formation.h"

#include "game/game_state.h"
#include "game/random.h"
#include "game/scene.h"
#include "game/ship.h"

namespace {

constexpr int DROP = 6;
constexpr int BOMB_FALL = 2;
constexpr int BOMB_END_Y = 207;
constexpr int BOMB_HIT_Y = 205;
// The ship's window for bombs: open, 6 units left and 5 right of its centre.
constexpr int BOMB_WINDOW_LEFT = 6;
constexpr int BOMB_WINDOW_RIGHT = 5;
constexpr double BOMB_CHANCE = 0.1;
constexpr double HIT_BOX_FACTOR = 0.4;

// Row 0 scores 60 and each lower row 10 less, so row 5 scores 10.
int row_points(int row) { return 60 - 10 * row; }

}  // namespace

// Columns sit alien_size + 8 apart: with alien_size 16 and formation_x 40, column 3 stands at 40 +
// 3 * 24 = 112.
int alien_x(int column) { return formation_x + column * (alien_size + 8); }

int alien_y(int row) { return formation_y + row * (alien_size + 6); }

void move_formation() {
  ++move_counter;
  // The origin moves only every move_interval frames, but the census below runs every frame.
  const bool move_frame = move_counter >= move_interval;
  if (move_frame) formation_x += formation_step * formation_dir;

  // With no living alien the sentinels stay, so there is no edge turn and no landing check.
  int count = 0, smallest_x = 30000, largest_x = -1, largest_y = -1;
  for (int row = 0; row < ALIEN_ROWS; ++row) {
    for (int column = 0; column < ALIEN_COLUMNS; ++column) {
      if (alien_alive[row * ALIEN_COLUMNS + column] == 0) continue;
      ++count;
      const int x = alien_x(column), y = alien_y(row);
      if (x < smallest_x) smallest_x = x;
      if (x > largest_x) largest_x = x;
      if (y > largest_y) largest_y = y;
    }
  }
  alive_count = count;

  if (move_frame) {
    move_counter = 0;
    // Only the living count, so a thinned formation travels further.
    if (smallest_x <= alien_size || largest_x >= FIELD_WIDTH - alien_size) {
      formation_y += DROP;
      formation_dir = -formation_dir;
      spin_speed = -spin_speed;
    }
  }
  // The lowest alien as it stood before this frame's drop.
  if (largest_y >= SHIP_LINE - alien_size) playing = false;

  // The thresholds overwrite in turn: with 7 alive, 5, 4 and 3 all apply, leaving 3. Nothing here
  // raises the interval again.
  if (count <= 32) move_interval = 5;
  if (count <= 16) move_interval = 4;
  if (count <= 8) move_interval = 3;
  if (count <= 4) move_interval = 2;
  if (count <= 2) move_interval = 1;

  if (count == 1) {
    formation_step = 4;
  } else if (count == 0) {
    // Each cleared wave allows one more simultaneous bomb, up to BOMB_SLOTS.
    if (max_bombs < BOMB_SLOTS) ++max_bombs;
    new_wave();
  }
}

void draw_formation() {
  // The hit-box measure is truncated: alien_size 16 gives 6.
  const int h = static_cast<int>(alien_size * HIT_BOX_FACTOR);
  for (int row = 0; row < ALIEN_ROWS; ++row) {
    for (int column = 0; column < ALIEN_COLUMNS; ++column) {
      const int index = row * ALIEN_COLUMNS + column;
      if (alien_alive[index] == 0) continue;
      const int x = alien_x(column), y = alien_y(row);
      draw_alien(x, y, spin_angle, row);
      test_shot_against_alien(index, x, y, h, row_points(row));
    }
  }
  spin_angle += spin_speed;
  if (spin_angle < 0)
    spin_angle = 359;
  else if (spin_angle >= 360)
    spin_angle = 0;
}

void try_drop_bomb() {
  // About one call in ten proceeds.
  if (static_cast<double>(random_range(0.0f, 1.0f)) > BOMB_CHANCE) return;
  if (bomb_count >= max_bombs) return;
  int slot = -1;
  for (int i = 0; i < max_bombs && i < BOMB_SLOTS; ++i) {
    if (bomb_active[i] == 0) {
      slot = i;
      break;
    }
  }
  if (slot < 0) return;

  // Clamped so a draw of exactly 1.0 still picks the last living alien.
  int n = static_cast<int>(random_range(0.0f, 1.0f) * static_cast<float>(alive_count));
  if (n >= alive_count) n = alive_count - 1;
  // The n-th living alien in index order; none when the count is stale.
  int chosen = -1;
  for (int index = 0; index < ALIEN_COUNT; ++index) {
    if (alien_alive[index] == 0) continue;
    if (n-- == 0) {
      chosen = index;
      break;
    }
  }
  if (chosen < 0) return;
  // The bomb comes from the lowest living alien of that column.
  int bomber = chosen;
  // Rows grow downward, so the last living alien found down the column is the lowest.
  for (int index = chosen; index < ALIEN_COUNT; index += ALIEN_COLUMNS)
    if (alien_alive[index] != 0) bomber = index;

  bomb_x[slot] = alien_x(bomber % ALIEN_COLUMNS);
  bomb_y[slot] = alien_y(bomber / ALIEN_COLUMNS);
  bomb_active[slot] = 1;
  ++bomb_count;
}

void update_bombs() {
  for (int i = 0; i < max_bombs && i < BOMB_SLOTS; ++i) {
    if (bomb_active[i] == 0) continue;
    draw_bomb(bomb_x[i], bomb_y[i]);
    bomb_y[i] += BOMB_FALL;
    // A hit needs the bomb strictly inside the window around ship_x and below y 205, that is, only
    // in its last frames of fall.
    if (ship_x - BOMB_WINDOW_LEFT < bomb_x[i] && bomb_x[i] < ship_x + BOMB_WINDOW_RIGHT && bomb_y[i] > BOMB_HIT_Y)
      ship_hit = true;
    // The hit test runs before removal, so a bomb can still hit in the frame it passes 207.
    if (bomb_y[i] > BOMB_END_Y) {
      bomb_active[i] = 0;
      --bomb_count;
    }
  }
}
