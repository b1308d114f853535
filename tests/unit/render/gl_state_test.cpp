// GL state of the renderer on a real OSMesa context: projection, one-time
// set-up, and the per-frame reset and camera.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/gl_state.h"
#include "support/osmesa_context.h"

namespace {

// A scene that records the order of its calls and the GL state its frame
// starts from: what the game's drawing relies on.
struct ProbeState {
  // Names of the callbacks in the order they were called, each followed by a space.
  std::string calls;
  // These are captured at the start of the frame callback, before it changes anything, so they
  // show the state render_frame hands over.
  bool lighting, blend, texture, depth;
  GLint blend_src, blend_dst, matrix_mode;
  GLdouble modelview[16];
};
// The scene callbacks capture nothing, so they reach the test through this global.
ProbeState probe;

bool enabled(GLenum capability) { return glIsEnabled(capability) == GL_TRUE; }

// The callbacks record "init", "frame" and "last". The frame callback records the state and then
// leaves blend, texture and depth on with a translated modelview, so a second frame shows whether
// render_frame resets them.
const Scene PROBE_SCENE{
    [] { probe.calls += "init "; },
    [] {
      probe.calls += "frame ";
      probe.lighting = enabled(GL_LIGHTING);
      probe.blend = enabled(GL_BLEND);
      probe.texture = enabled(GL_TEXTURE_2D);
      probe.depth = enabled(GL_DEPTH_TEST);
      glGetIntegerv(GL_BLEND_SRC, &probe.blend_src);
      glGetIntegerv(GL_BLEND_DST, &probe.blend_dst);
      glGetIntegerv(GL_MATRIX_MODE, &probe.matrix_mode);
      glGetDoublev(GL_MODELVIEW_MATRIX, probe.modelview);
      // What a frame of the game may leave behind.
      glEnable(GL_BLEND);
      glEnable(GL_TEXTURE_2D);
      glEnable(GL_DEPTH_TEST);
      glTranslatef(1.0f, 2.0f, 3.0f);
    },
    [] { probe.calls += "last "; },
};

class GlStateTest : public ::testing::Test {
 protected:
  // requested_width and requested_height are what the projection follows. They are reset to 800 by
  // 600 here so that the 4:3 view of expect_program_projection holds in every test.
  void SetUp() override {
    ASSERT_TRUE(context.ok());
    probe = ProbeState{};
    requested_width = 800;
    requested_height = 600;
  }
  testing_support::OsMesaContext context;
};

// GL returns matrices column-major, so the expected arrays are written in that order too.
void expect_matrix(GLenum which, const double (&expected)[16], double tolerance) {
  GLdouble m[16];
  glGetDoublev(which, m);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], tolerance) << "element " << i;
}

// The projection of a 45-degree, 4:3 view with near 0.1 (single precision) and far 100.
void expect_program_projection() {
  const double near_plane = static_cast<double>(0.1f), far_plane = 100.0;
  // f is the cotangent of half the 45-degree field, about 2.41421. Element 0 is f / aspect, about
  // 1.81066; element 10 is (100 + 0.1) / (0.1 - 100), about -1.002; element 14 is about -0.2002.
  const double f = 1.0 / std::tan(22.5 * M_PI / 180.0);
  const double aspect = 800.0 / 600.0;
  const double expected[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (far_plane + near_plane) / (near_plane - far_plane), -1,
                               0, 0, 2 * far_plane * near_plane / (near_plane - far_plane), 0};
  expect_matrix(GL_PROJECTION_MATRIX, expected, 1e-6);
}

}  // namespace

TEST_F(GlStateTest, ProjectionAlwaysFollowsTheRequestedSizeNotTheViewport) {
  struct Case {
    int width, height, viewport_height;
  };
  // The viewport takes each size, except that height 0 becomes 1. The projection stays at 800 by
  // 600 throughout, and set_projection leaves the modelview matrix selected.
  for (const Case c : {Case{800, 600, 600}, Case{400, 300, 300}, Case{1024, 200, 200}, Case{640, 0, 1}}) {
    set_projection(c.width, c.height);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], c.width);
    EXPECT_EQ(viewport[3], c.viewport_height);
    expect_program_projection();
    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
  }
}

TEST_F(GlStateTest, SetupEstablishesTheProgramState) {
  set_projection(800, 600);
  // init runs once, at the end of the set-up, and neither frame nor last runs yet.
  ASSERT_TRUE(setup_gl_state(PROBE_SCENE));
  EXPECT_EQ(probe.calls, "init ") << "the set-up ends by starting the scene";

  GLint value;
  glGetIntegerv(GL_SHADE_MODEL, &value);
  EXPECT_EQ(value, GL_SMOOTH);
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_FLOAT_EQ(clear[0], 0.0f);
  EXPECT_FLOAT_EQ(clear[1], 0.0f);
  EXPECT_FLOAT_EQ(clear[2], 0.0f);
  // The clear colour is black with alpha 0.5.
  EXPECT_FLOAT_EQ(clear[3], 0.5f);
  GLdouble depth;
  glGetDoublev(GL_DEPTH_CLEAR_VALUE, &depth);
  EXPECT_EQ(depth, 1.0);
  EXPECT_TRUE(enabled(GL_DEPTH_TEST));
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  EXPECT_EQ(value, GL_LEQUAL);
  glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &value);
  EXPECT_EQ(value, GL_NICEST);
  glGetIntegerv(GL_BLEND_SRC, &value);
  EXPECT_EQ(value, GL_SRC_ALPHA);
  glGetIntegerv(GL_BLEND_DST, &value);
  EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
  // The cull mode is set to both faces, but culling itself stays off.
  glGetIntegerv(GL_CULL_FACE_MODE, &value);
  EXPECT_EQ(value, GL_FRONT_AND_BACK);
  EXPECT_FALSE(enabled(GL_CULL_FACE));
  glGetIntegerv(GL_MATRIX_MODE, &value);
  EXPECT_EQ(value, GL_MODELVIEW);
}

TEST_F(GlStateTest, EveryFrameStartsFromTheCameraWithEverythingOff) {
  set_projection(800, 600);
  setup_gl_state(PROBE_SCENE);
  // Whatever the previous frame left behind...
  glEnable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glBlendFunc(GL_ONE, GL_ONE);
  glTranslatef(3.0f, 4.0f, 5.0f);

  // In column-major order element 14 is the z translation, so the camera is the identity moved 59
  // units along -z.
  const double camera[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -59, 1};
  for (int frame = 0; frame < 2; ++frame) {  // the second after what the first frame left
    probe.calls.clear();
    // render_frame calls the frame callback, then last. It must undo both the state set above and
    // what the first frame's callback leaves behind, including its glTranslatef.
    ASSERT_TRUE(render_frame(PROBE_SCENE));
    EXPECT_EQ(probe.calls, "frame last ");
    EXPECT_FALSE(probe.lighting);
    EXPECT_FALSE(probe.blend);
    EXPECT_FALSE(probe.texture);
    EXPECT_FALSE(probe.depth);
    EXPECT_EQ(probe.blend_src, GL_SRC_ALPHA);
    EXPECT_EQ(probe.blend_dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(probe.matrix_mode, GL_MODELVIEW);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(probe.modelview[i], camera[i], 1e-9) << "element " << i;
  }
  // The frames leave the projection as the set-up made it.
  expect_program_projection();
}
