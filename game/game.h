// The game's entry points for the renderer.
#pragma once

// Called once at the end of the GL set-up, after the textures are loaded.
void scene_init();
// Called once per frame by prepare_scene, after the reset and the camera.
void game_frame();
// Called by prepare_scene after game_frame: the star field, drawn last.
void draw_stars();
