/*
 * Steers the ship, clamped to x 24..296, slides it off to the right once hit and then takes a
 * life; it also moves the single shot and tests it against an alien.
 */
#include "game/ship.h"

#include "game/effects.h"
#include "game/game_state.h"
#include "game/scene.h"

namespace {

constexpr int SHIP_MIN_X = 24;
constexpr int SHIP_MAX_X = 296;
constexpr int SLIDE_SPEED = 6;
constexpr int SHOT_SPEED = 3;
constexpr float EXPLOSION_SIZE = 30.0f;

}  // namespace

void update_ship() {
  if (!ship_hit) {
    ship_x += ship_velocity;
    if (ship_x >= SHIP_MAX_X)
      ship_x = SHIP_MAX_X;
    else if (ship_x <= SHIP_MIN_X)
      ship_x = SHIP_MIN_X;
    draw_ship(ship_x, SHIP_LINE);
    return;
  }
  // At 6 units a frame, a ship hit at x 160 passes 320 after 27 frames.
  ship_x += SLIDE_SPEED;
  if (ship_x < FIELD_WIDTH) {
    draw_ship(ship_x, SHIP_LINE);
    return;
  }
  ship_hit = false;
  --lives;
  if (lives > 0) {
    reset_ship();
    draw_ship(SHIP_START_X, SHIP_LINE);
  } else {
    playing = false;
    draw_ship(ship_x, SHIP_LINE);
  }
}

void update_shot() {
  if (shot_y < 0) return;
  shot_y -= SHOT_SPEED;
  draw_shot(shot_x, shot_y);
}

void test_shot_against_alien(int index, int x, int y, int h, int points) {
  // shot_y > 0 rules out the no-shot value -1. For an alien at x 100 with h 16, only shots at x 85
  // to 115 hit.
  if (shot_y > 0 && x - h < shot_x && shot_x < x + h && y - h < shot_y && shot_y < y + h) {
    score += points;
    alien_alive[index] = 0;
    effects.add(static_cast<float>(x), static_cast<float>(y), EXPLOSION_SIZE);
    shot_y = -1;
  }
}
