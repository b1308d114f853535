// The alien formation: its movement, its per-frame drawing pass with the
// shot test, and its bombs. Works on the globals of game/game_state.h.
#pragma once

// Column pitch alien_size + 8 and row pitch alien_size + 6, from the centre
// of the alien in row 0, column 0 at (formation_x, formation_y).
int alien_x(int column);
int alien_y(int row);

// One formation step, every frame of play while the ship is not hit: the
// sideways move, the count of the living, the drop and reversal at an edge,
// the loss at the ship's line, the speed-up and the new wave when cleared.
void move_formation();

// Every frame in every state: draws the living aliens, tests the shot
// against each in row-major order, then advances the spin.
void draw_formation();

// Every frame of play after the shot update: releases a bomb from the lowest
// living alien of a column in about one frame in ten, while a slot is free.
void try_drop_bomb();

// Every frame of play after try_drop_bomb: draws each bomb, lets it fall 2
// units, tests it against the ship and retires it below the ship's line.
void update_bombs();
