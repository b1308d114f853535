#include <ctime>

#include "game/effects.h"
#include "game/formation.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/random.h"
#include "game/scene.h"
#include "game/ship.h"

void scene_init() {
  seed_random(static_cast<std::uint32_t>(std::time(nullptr)));
  new_game();
  fill_star_field();
}

// The order of the steps is also the painting order: depth testing is off,
// so what comes later covers what came earlier. playing and ship_hit are
// read once, at the top: a game that ends or a ship that is hit during the
// updates still runs the rest of them in this frame.
void game_frame() {
  if (playing) {
    if (!ship_hit) {
      move_formation();
      update_shot();
      try_drop_bomb();
      update_bombs();
    }
    update_ship();
  }
  draw_formation();
  if (!playing) draw_title_screen();
  draw_hud(score, lives);
  draw_ground(SHIP_LINE, GROUND_THICKNESS);
  handle_input();
  effects.update_and_draw();
}
