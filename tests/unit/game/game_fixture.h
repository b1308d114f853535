// A real GL context with the program's GL state, textures and a fresh game,
// and helpers that drive game_frame frame by frame through the key table
// and read back the pixel where a game position is drawn.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "app/game_scene.h"
#include "game/effects.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/random.h"
#include "game/scene.h"
#include "platform/virtual_keys.h"
#include "render/gl_state.h"
#include "support/osmesa_context.h"
#include "ui/key_table.h"

namespace game_testing {

using testing_support::Rgba;

struct WindowPoint {
  int x, y;  // pixels, y from the top
};

// The seed whose next draw returns r: the state after the step must hold r
// in bits 16 to 30, so the step is undone with the multiplier's inverse
// modulo 2^32 (Newton's iteration doubles the correct bits each round).
inline std::uint32_t seed_for(int r) {
  std::uint32_t inverse = 214013;
  for (int i = 0; i < 5; ++i) inverse *= 2 - 214013u * inverse;
  return ((static_cast<std::uint32_t>(r) << 16) - 2531011u) * inverse;
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context.ok());
    requested_width = 800;
    requested_height = 600;
    set_projection(800, 600);
    // The program-start values that scene_init relies on.
    playing = false;
    ship_velocity = 0;
    setup_gl_state(GAME_SCENE);
    std::memset(keys, 0, sizeof keys);
    seed_random(12345);
    title_phase = 0.0f;
    drain_effects();
  }

  void TearDown() override {
    std::memset(keys, 0, sizeof keys);
    drain_effects();
  }

  // One frame as the renderer runs it, without the star field, so that no
  // star covers a pixel a test reads.
  void frame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    place_camera();
    game_frame();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  // F1 for one frame on the title screen: a new game is running, and its
  // first frame of play is the next frame.
  void start_game() {
    playing = false;
    keys[vk::F1] = 1;
    frame();
    keys[vk::F1] = 0;
    ASSERT_TRUE(playing);
  }

  // A game in which no bomb is ever released.
  void start_game_without_bombs() {
    start_game();
    max_bombs = 0;
  }

  static void kill_all_but(std::initializer_list<int> living) {
    std::memset(alien_alive, 0, sizeof alien_alive);
    for (int index : living) alien_alive[index] = 1;
  }

  // Where game position (x, y) at GL depth z lands in the window.
  static WindowPoint window_of(float x, float y, float z = 0.0f) {
    GLdouble model[16], projection[16], wx, wy, wz;
    GLint viewport[4];
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    place_camera();
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glPopMatrix();
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    gluProject(to_gl_x(x), to_gl_y(y), z, model, projection, viewport, &wx, &wy, &wz);
    return WindowPoint{static_cast<int>(wx), viewport[3] - 1 - static_cast<int>(wy)};
  }

  Rgba pixel_at(float x, float y, float z = 0.0f) const {
    const WindowPoint p = window_of(x, y, z);
    return context.pixel(p.x, p.y);
  }

  static bool is(Rgba p, int r, int g, int b, int tolerance = 3) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
  }

  static void drain_effects() {
    for (int i = 0; i < 100 && effects.size() > 0; ++i) effects.update_and_draw();
  }

  testing_support::OsMesaContext context;
};

}  // namespace game_testing
