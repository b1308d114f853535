#include "game/game.h"

void scene_init() {}
void game_frame() {}
void draw_stars() {}
