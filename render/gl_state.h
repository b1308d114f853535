// The program's OpenGL state: projection, one-time set-up, vsync request, and
// the per-frame reset and camera that every frame starts from.
#pragma once

#include "platform/window.h"

// The wglSwapIntervalEXT equivalent of the platform; null when not offered.
extern platform::SwapIntervalFn swap_interval_fn;

// The client size asked for at creation (800 x 600), set by the window set-up
// before the first set_projection: the projection's aspect ratio.
extern int requested_width;
extern int requested_height;

// What the renderer draws: the set-up ends with `init`, and every frame draws
// `frame` after the reset and the camera, then `last` over it. The program
// (app/) hands in the game's scene_init, game_frame and draw_stars; the
// renderer knows nothing else of the game.
struct Scene {
  void (*init)();
  void (*frame)();
  void (*last)();
};

// Called by open_main_window with 800 x 600 and by the window procedure on
// every size message. The aspect ratio is always that of the size asked for
// at creation, never of the viewport.
void set_projection(int width, int height);

// Called once by open_main_window after set_projection, with the context
// current. Ends with scene.init. Always returns true.
bool setup_gl_state(const Scene& scene);

void detect_swap_control();
void set_swap_interval(bool on);

// Called by the window procedure on each frame tick while not minimized; the
// caller swaps the buffers afterwards. Always returns true.
bool render_frame(const Scene& scene);

// The per-frame reset, camera and scene; called by render_frame.
void prepare_scene(const Scene& scene);

// Loads the camera onto the model-view matrix: eye (0, 0, 59) looking at the origin.
void place_camera();
