// Text drawing: the quads and texture coordinates draw_text issues, caught
// with GL feedback under a projection that maps world units to pixels.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/text.h"
#include "support/osmesa_context.h"

namespace {

// A feedback vertex: its window position, which the fixture's projection makes equal to world
// units, and its texture coordinates divided by q.
struct Corner {
  float x, y, z, u, v;
};
using Quad = std::vector<Corner>;

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context.ok());
    // The viewport and the ortho box are both 800 by 600, so one world unit is one pixel and
    // feedback positions read as the coordinates draw_glyph was given.
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 800, 0, 600, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
  }

  // The quads that `draw` issues, each as its distinct corners. GL feedback
  // reports a quad as two triangles, so consecutive pairs are merged.
  template <typename Draw>
  std::vector<Quad> capture(Draw draw) {
    // 64K floats hold about 1870 triangles, at 2 + 3 * 11 floats each.
    std::vector<GLfloat> buffer(64 * 1024);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns how many floats were written, which bounds the walk below.
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<Quad> triangles;
    // Each vertex: x, y, z, colour (4), texture (4).
    for (GLint at = 0; at < used;) {
      EXPECT_EQ(buffer[at], GL_POLYGON_TOKEN);
      // The vertex count is stored as a float, like every value in the feedback buffer.
      const int count = static_cast<int>(buffer[at + 1]);
      at += 2;
      Quad polygon;
      for (int i = 0; i < count; ++i, at += 11) {
        const GLfloat* v = &buffer[at];
        // Floats 7 to 10 are s, t, r and q; dividing by q gives the coordinates as they were
        // issued.
        polygon.push_back(Corner{v[0], v[1], v[2], v[7] / v[10], v[8] / v[10]});
      }
      triangles.push_back(polygon);
    }
    std::vector<Quad> quads;
    // The second triangle of each pair adds the one corner it does not share with the first, so
    // each merged quad has 4 corners.
    for (std::size_t i = 0; i + 1 < triangles.size(); i += 2) {
      Quad quad = triangles[i];
      for (const Corner& c : triangles[i + 1])
        if (!has_corner(quad, c)) quad.push_back(c);
      quads.push_back(quad);
    }
    // An odd count would mean a triangle that is not half of a quad.
    EXPECT_EQ(triangles.size() % 2, 0u);
    return quads;
  }

  static float centre_x(const Quad& quad) {
    float low = quad[0].x, high = quad[0].x;
    for (const Corner& c : quad) low = std::min(low, c.x), high = std::max(high, c.x);
    // Midpoint of the lowest and highest x.
    return (low + high) / 2;
  }

  // Positions must match within 1e-3 pixels and texture coordinates within 1e-6, well under the
  // 1/256 step of the cases.
  static bool has_corner(const Quad& quad, const Corner& c) {
    for (const Corner& q : quad)
      if (std::abs(q.x - c.x) < 1e-3f && std::abs(q.y - c.y) < 1e-3f && std::abs(q.u - c.u) < 1e-6f &&
          std::abs(q.v - c.v) < 1e-6f)
        return true;
    return false;
  }

  testing_support::OsMesaContext context;
};

}  // namespace

// The font has 12 cells of 20 texels per row. 'M' is cell 12, in column 0 and row 1, so u runs
// from 0 to 19/256 and v from (256 - 20 - 19)/256 = 0.84765625 to 236/256. The quad is centred on
// (100, 200) with side 20.
TEST_F(TextTest, GlyphSamplesTheTopLeftOfItsCell) {
  struct Case {
    char character;
    float u_left, u_right, v_bottom, v_top;
  };
  const Case cases[] = {
      {'A', 0.0f, 0.07421875f, 0.92578125f, 1.0f},
      {'!', 0.234375f, 0.30859375f, 0.69140625f, 0.765625f},
      {'M', 0.0f, 0.07421875f, 0.84765625f, 0.921875f},
      {'9', 0.859375f, 0.93359375f, 0.76953125f, 0.84375f},
  };
  for (const Case& c : cases) {
    const std::vector<Quad> quads = capture([&] { draw_glyph(c.character, 100.0f, 200.0f, 0.0f, 20.0f); });
    ASSERT_EQ(quads.size(), 1u) << c.character;
    const Quad& q = quads[0];
    ASSERT_EQ(q.size(), 4u);
    const Corner expected[4] = {{90, 190, 0, c.u_left, c.v_bottom},
                                {110, 190, 0, c.u_right, c.v_bottom},
                                {110, 210, 0, c.u_right, c.v_top},
                                {90, 210, 0, c.u_left, c.v_top}};
    for (const Corner& corner : expected)
      EXPECT_TRUE(has_corner(q, corner)) << c.character << " corner " << corner.x << "," << corner.y << " got "
                                          << q[0].x << "," << q[0].y << " " << q[0].u << "," << q[0].v;
  }
}

// Each byte moves the pen 20 units whether or not it has a glyph. In "A B" the space draws
// nothing, yet B is centred at 140. Lowercase letters, '#' and byte 1 draw nothing but still
// advance.
TEST_F(TextTest, EveryByteAdvancesDrawnOrNot) {
  struct Case {
    const char* text;
    std::vector<float> centres;  // x of each drawn glyph
  };
  const Case cases[] = {
      {"", {}},
      {"A B", {100.0f, 140.0f}},
      {"hello", {}},
      {"aZ", {120.0f}},
      {"SCORE:002100", {100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300, 320}},
      {"?.\x01#", {100.0f, 120.0f}},
  };
  for (const Case& c : cases) {
    // The first glyph is centred on x = 100, so byte i is centred on 100 + 20 i.
    const std::vector<Quad> quads = capture([&] { draw_text(c.text, 100.0f, 300.0f, 0.0f, 20.0f); });
    ASSERT_EQ(quads.size(), c.centres.size()) << '"' << c.text << '"';
    for (std::size_t i = 0; i < quads.size(); ++i)
      EXPECT_FLOAT_EQ(centre_x(quads[i]), c.centres[i]) << '"' << c.text << "\" glyph " << i;
  }
}
