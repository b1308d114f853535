// The player's ship and its one shot, and the shot's test against an alien.
#pragma once

// Every frame of play, after the bombs, also while the ship is hit: steers
// and draws the ship, or slides the hit ship off to the right and then takes
// a life (ending the game with the last one).
void update_ship();

// Every frame of play while the ship is not hit, after move_formation:
// moves a live shot 3 units up and draws it at its new position.
void update_shot();

// Run by draw_formation for each living alien (index into alien_alive,
// centre x, y, hit half-size h, row points): a shot strictly inside the
// box scores, kills the alien, starts its explosion and ends.
void test_shot_against_alien(int index, int x, int y, int h, int points);
