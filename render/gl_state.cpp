/*
 * Sets the renderer's OpenGL state once and restores part of it each frame. setup_gl_state fixes
 * the shading, depth and blend state, asks for vsync through the platform, loads both textures and
 * then runs the scene's init. render_frame clears the buffers, and prepare_scene resets state,
 * places the camera and draws the scene's frame and last layers. set_swap_interval does nothing
 * until detect_swap_control has filled swap_interval_fn.
 */
#include "render/gl_state.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "render/texture.h"

platform::SwapIntervalFn swap_interval_fn = nullptr;
int requested_width = 0;
int requested_height = 0;

namespace {

constexpr double FIELD_OF_VIEW = 45.0;
constexpr float NEAR_PLANE = 0.1f;
constexpr double FAR_PLANE = 100.0;

}  // namespace

void set_projection(int width, int height) {
  // A zero height is raised to 1 for the viewport only; the aspect ratio comes from the requested
  // size.
  if (height == 0) height = 1;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(FIELD_OF_VIEW, static_cast<double>(requested_width) / static_cast<double>(requested_height),
                 NEAR_PLANE, FAR_PLANE);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

bool setup_gl_state(const Scene& scene) {
  glShadeModel(GL_SMOOTH);
  glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glCullFace(GL_FRONT_AND_BACK);
  glDisable(GL_CULL_FACE);
  detect_swap_control();
  set_swap_interval(true);
  // texture_names must be filled before load_bitmap_texture binds them.
  glGenTextures(2, texture_names);
  load_bitmap_texture(BITMAP_SPOT, TEXTURE_SPOT);
  load_bitmap_texture(BITMAP_FONT, TEXTURE_FONT);
  scene.init();
  return true;
}

void detect_swap_control() { swap_interval_fn = platform::find_swap_interval(); }

void set_swap_interval(bool on) {
  if (swap_interval_fn != nullptr) swap_interval_fn(on ? 1 : 0);
}

bool render_frame(const Scene& scene) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  prepare_scene(scene);
  return true;
}

void prepare_scene(const Scene& scene) {
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  place_camera();
  scene.frame();
  scene.last();
}

void place_camera() { gluLookAt(0.0, 0.0, 59.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0); }
