// The state of one game in plain globals, and the set-up operations that
// assign it afresh. Positions are integer game units: x 0..320 from the
// left, y from the top, the ship's line at y 210.
#pragma once

#include <cstdint>

// Game units to GL units: X = x * UNIT_SCALE - 28, Y = 21 - y * UNIT_SCALE.
inline constexpr float UNIT_SCALE = 0.175f;

inline constexpr int ALIEN_ROWS = 6;
inline constexpr int ALIEN_COLUMNS = 10;
inline constexpr int ALIEN_COUNT = ALIEN_ROWS * ALIEN_COLUMNS;
inline constexpr int BOMB_SLOTS = 10;
inline constexpr int FIELD_WIDTH = 320;
inline constexpr int SHIP_LINE = 210;
inline constexpr int SHIP_START_X = 160;
inline constexpr int SHOT_START_Y = 202;

extern bool playing;     // a game is running; false shows the title screen
extern bool ship_hit;    // the ship is sliding off; formation, shot and bombs wait
extern int score;        // points of the current or last game
extern int lives;        // ships left, counting the one in play
extern int max_bombs;    // bomb slots in use this wave, 4 to 10
extern int alien_size;   // formation metric: pitches, margins, hit box

extern std::uint8_t alien_alive[ALIEN_COUNT];  // row-major, row 0 at the top
extern int alive_count;
extern int formation_x;     // centre x of column 0
extern int formation_y;     // centre y of row 0
extern int formation_dir;   // +1 right, -1 left
extern int formation_step;  // units per horizontal move
extern int move_counter;    // frames counted toward the next move
extern int move_interval;   // frames per horizontal move
extern int spin_angle;      // degrees, 0..359
extern int spin_speed;      // degrees per frame, -4 or +4

extern std::uint8_t bomb_active[BOMB_SLOTS];
extern int bomb_x[BOMB_SLOTS];
extern int bomb_y[BOMB_SLOTS];
extern int bomb_count;

extern int shot_x;
extern int shot_y;  // negative: no shot
extern int ship_x;
extern int ship_velocity;  // -2, 0 or +2 per frame, from the cursor keys

// A fresh game: score 0, a new wave, 4 bomb slots, 3 lives. Called by
// scene_init and by handle_input on F1.
void new_game();

// A fresh formation at (alien_size, alien_size) and reset_ship. Called by
// new_game and by move_formation when a wave is cleared.
void new_wave();

// Ship back at x 160, no shot, no bombs. Called by new_wave and by
// update_ship after a lost life.
void reset_ship();

// Reads the key table once per frame, at the end of the game's updates and
// drawing: steering, ESC and space while playing, F1 on the title screen.
void handle_input();
