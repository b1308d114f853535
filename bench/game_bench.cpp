// Game frame benchmark: prints what one frame costs (the game's update and
// all its drawing, with the frame's clear and reset, as render_frame does it)
// on a real OSMesa context of 800 x 600, on the title screen and in play. Run
// by hand; the figures go into docs/benchmarks.md.
//
//   zorvanth-bench-game [FRAMES]
#include <GL/gl.h>
#include <GL/osmesa.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/game_scene.h"
#include "game/game_state.h"
#include "platform/virtual_keys.h"
#include "render/gl_state.h"
#include "ui/key_table.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs `frames` frames, each finished on the GL side as a swap would, and
// returns the mean cost of one in microseconds. `steer` sets the key table
// before each frame.
template <typename Steer>
double mean_frame_us(int frames, Steer steer) {
  const auto start = Clock::now();
  for (int frame = 0; frame < frames; ++frame) {
    steer(frame);
    render_frame(GAME_SCENE);
    glFinish();
  }
  const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
  return spent.count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 3000;
  if (frames <= 0) {
    std::fprintf(stderr, "usage: zorvanth-bench-game [FRAMES]\n");
    return 2;
  }
  constexpr int WIDTH = 800, HEIGHT = 600;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(WIDTH) * HEIGHT * 4);
  OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
  if (context == nullptr || !OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, WIDTH, HEIGHT)) {
    std::fprintf(stderr, "no OSMesa context\n");
    return 1;
  }
  requested_width = WIDTH;
  requested_height = HEIGHT;
  set_projection(WIDTH, HEIGHT);
  setup_gl_state(GAME_SCENE);

  const double title = mean_frame_us(frames, [](int) {});

  // Play: F1 starts a game (again, whenever one has ended); the ship sweeps
  // left and right and fires all the time, so aliens explode throughout.
  const double play = mean_frame_us(frames, [](int frame) {
    keys[vk::F1] = playing ? 0 : 1;
    keys[vk::SPACE] = 1;
    const bool left = (frame / 90) % 2 == 0;
    keys[vk::LEFT] = left ? 1 : 0;
    keys[vk::RIGHT] = left ? 0 : 1;
  });

  std::printf("game frame on OSMesa %dx%d, %d frames each (the frame budget is 15000 us)\n", WIDTH, HEIGHT, frames);
  std::printf("  title screen: %8.1f us per frame\n", title);
  std::printf("  play:         %8.1f us per frame\n", play);

  OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
  OSMesaDestroyContext(context);
  return 0;
}
