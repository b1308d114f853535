#include "game/game_state.h"

#include "platform/virtual_keys.h"
#include "ui/key_table.h"

bool playing = false;
bool ship_hit = false;
int score = 0;
int lives = 0;
int max_bombs = 0;
int alien_size = 0;

std::uint8_t alien_alive[ALIEN_COUNT] = {};
int alive_count = 0;
int formation_x = 0;
int formation_y = 0;
int formation_dir = 0;
int formation_step = 0;
int move_counter = 0;
int move_interval = 0;
int spin_angle = 0;
int spin_speed = 0;

std::uint8_t bomb_active[BOMB_SLOTS] = {};
int bomb_x[BOMB_SLOTS] = {};
int bomb_y[BOMB_SLOTS] = {};
int bomb_count = 0;

int shot_x = 0;
int shot_y = 0;
int ship_x = 0;
int ship_velocity = 0;

namespace {

constexpr int START_BOMBS = 4;
constexpr int START_LIVES = 3;
constexpr int START_ALIEN_SIZE = 16;
constexpr int START_MOVE_INTERVAL = 6;
constexpr int START_SPIN_SPEED = -4;
constexpr int SHIP_SPEED = 2;

}  // namespace

void new_game() {
  alien_size = START_ALIEN_SIZE;
  score = 0;
  new_wave();
  max_bombs = START_BOMBS;
  lives = START_LIVES;
}

void new_wave() {
  formation_x = alien_size;
  formation_y = alien_size;
  for (std::uint8_t& alive : alien_alive) alive = 1;
  formation_dir = 1;
  spin_angle = 0;
  spin_speed = START_SPIN_SPEED;
  move_counter = 0;
  move_interval = START_MOVE_INTERVAL;
  alive_count = ALIEN_COUNT;
  formation_step = 1;
  ship_hit = false;
  reset_ship();
}

void reset_ship() {
  ship_x = SHIP_START_X;
  shot_y = -1;
  shot_x = -1;
  for (std::uint8_t& active : bomb_active) active = 0;
  bomb_count = 0;
}

void handle_input() {
  if (playing) {
    if (keys[vk::LEFT] != 0)
      ship_velocity = -SHIP_SPEED;
    else if (keys[vk::RIGHT] != 0)
      ship_velocity = SHIP_SPEED;
    else
      ship_velocity = 0;
    if (keys[vk::ESCAPE] != 0) playing = false;
    if (keys[vk::SPACE] != 0 && shot_y < 0) {
      shot_y = SHOT_START_Y;
      shot_x = ship_x;
    }
  } else if (keys[vk::F1] != 0) {
    new_game();
    playing = true;
  }
}
