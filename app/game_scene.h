// The game as the renderer draws it: the shell hands this to the GL set-up
// and to every frame, which is how render/ and game/ meet without knowing
// each other.
#pragma once

#include "game/game.h"
#include "render/gl_state.h"

inline constexpr Scene GAME_SCENE{scene_init, game_frame, draw_stars};
