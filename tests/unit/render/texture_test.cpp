// Textures made from the embedded bitmaps, read back from a real GL context.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/bitmap.h"
#include "render/texture.h"
#include "support/osmesa_context.h"

namespace {

// texel(s, t) indexes row t in the order glGetTexImage returns rows, 4 bytes per texel.
struct Texture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  const std::uint8_t* texel(int s, int t) const { return &rgba[(static_cast<std::size_t>(t) * width + s) * 4]; }
};

class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context.ok());
    // texture_names is indexed by slot. Fresh names in each test mean a slot nothing was uploaded
    // to reads back with width 0.
    glGenTextures(2, texture_names);
  }
  void TearDown() override { glDeleteTextures(2, texture_names); }

  static Texture read_back(int slot) {
    Texture t;
    glBindTexture(GL_TEXTURE_2D, texture_names[slot]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
    t.rgba.resize(static_cast<std::size_t>(t.width) * t.height * 4);
    // Rows come back with no alignment padding, matching texel's row size of width * 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // A slot without an image reports width 0, so there is nothing to read.
    if (!t.rgba.empty()) glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    return t;
  }

  testing_support::OsMesaContext context;
};

// Every texel of the picture area against its source pixel: colour kept,
// alpha 0 exactly for pure black; the padding rows below are all zero.
void expect_texture_of(const Texture& texture, int resource) {
  Bitmap bitmap;
  ASSERT_TRUE(load_bitmap_resource(resource, bitmap));
  // Texture rows below pad are padding. Row t >= pad holds bitmap row t - pad, so the bitmap's
  // stored rows go up in order and the picture sits at the top. For the font, pad is 256 - 80 =
  // 176.
  const int pad = texture.height - bitmap.height;
  int mismatches = 0;
  for (int t = 0; t < texture.height; ++t) {
    for (int s = 0; s < texture.width; ++s) {
      const std::uint8_t* texel = texture.texel(s, t);
      std::uint8_t r = 0, g = 0, b = 0, a = 0;
      if (t >= pad) {
        const unsigned char* p = bitmap.bits + static_cast<std::size_t>(t - pad) * bitmap.stride + s * 3;
        // The bitmap stores blue, green, red. The texture holds red, green, blue and an alpha that
        // is 0 only where all three are 0.
        b = p[0], g = p[1], r = p[2];
        a = (r | g | b) == 0 ? 0 : 255;
      }
      if (texel[0] != r || texel[1] != g || texel[2] != b || texel[3] != a) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace

TEST_F(TextureTest, SpotIsASquareWithTransparentCornersAndAnOpaqueDisc) {
  ASSERT_TRUE(load_bitmap_texture(BITMAP_SPOT, TEXTURE_SPOT));
  const Texture spot = read_back(TEXTURE_SPOT);
  ASSERT_EQ(spot.width, 64);
  ASSERT_EQ(spot.height, 64);
  expect_texture_of(spot, BITMAP_SPOT);
  // Alpha 0 here means these four corner pixels are pure black in the bitmap.
  for (const auto& [s, t] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}})
    EXPECT_EQ(spot.texel(s, t)[3], 0) << "corner " << s << "," << t;
  EXPECT_EQ(spot.texel(32, 32)[0], 255);
  // Along a radius every texel of the disc is opaque, the outermost grey too.
  for (int s = 32; s < 64; ++s) {
    EXPECT_EQ(spot.texel(s, 32)[3], 255) << s;
    EXPECT_GE(spot.texel(s, 32)[0], 160) << s;
  }
}

TEST_F(TextureTest, FontIsPaddedToASquareWithThePictureAtTheTop) {
  ASSERT_TRUE(load_bitmap_texture(BITMAP_FONT, TEXTURE_FONT));
  const Texture font = read_back(TEXTURE_FONT);
  ASSERT_EQ(font.width, 256);
  ASSERT_EQ(font.height, 256);
  expect_texture_of(font, BITMAP_FONT);
  // Below t = 176/256 = 0.6875 nothing but transparent black.
  int visible_below = 0, visible_above = 0;
  // Rows 0 to 175 are the padding below the 80-row picture.
  for (int t = 0; t < 256; ++t)
    for (int s = 0; s < 256; ++s) (t < 176 ? visible_below : visible_above) += font.texel(s, t)[3] != 0;
  EXPECT_EQ(visible_below, 0);
  EXPECT_GT(visible_above, 0);
}

TEST_F(TextureTest, GlyphsStayInsideTheirCells) {
  ASSERT_TRUE(load_bitmap_texture(BITMAP_FONT, TEXTURE_FONT));
  const Texture font = read_back(TEXTURE_FONT);
  ASSERT_EQ(font.height, 256);
  // Picture row y (from the top) is texture row 255 - y.
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 256; ++x) {
      // There are 12 cells of 20 pixels per picture row and 4 rows of cells, 48 in all, of which
      // 40 hold glyphs; for example, x = 45, y = 23 is cell 1 * 12 + 2 = 14. Only a cell's inner
      // 16 by 16, at offsets 2 to 17, may be opaque, while the strip x >= 240 and cells 40 to 47
      // must be transparent.
      const int cell = (y / 20) * 12 + x / 20;
      const bool glyph_area = x < 240 && cell < 40 && x % 20 >= 2 && x % 20 <= 17 && y % 20 >= 2 && y % 20 <= 17;
      if (!glyph_area) {
        ASSERT_EQ(font.texel(x, 255 - y)[3], 0) << "picture pixel " << x << "," << y;
      }
    }
  }
  for (int cell = 0; cell < 40; ++cell) {
    int opaque = 0;
    // Cell n's top-left picture pixel is (n % 12 * 20, n / 12 * 20), flipped to texture row 255 -
    // y.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) opaque += font.texel(cell % 12 * 20 + x, 255 - (cell / 12 * 20 + y))[3] != 0;
    EXPECT_GT(opaque, 0) << "glyph " << cell;
  }
}

TEST_F(TextureTest, FiltersAreLinear) {
  ASSERT_TRUE(load_bitmap_texture(BITMAP_SPOT, TEXTURE_SPOT));
  GLint min_filter = 0, mag_filter = 0;
  // The query applies to whatever texture is bound, so this relies on load_bitmap_texture leaving
  // the spot bound.
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag_filter);
  EXPECT_EQ(min_filter, GL_LINEAR);
  EXPECT_EQ(mag_filter, GL_LINEAR);
}

TEST_F(TextureTest, AnUnknownBitmapOrSlotUploadsNothing) {
  // 113 is no resource, and 2 and -1 fall outside the two slots. In each case both slots stay
  // empty.
  EXPECT_FALSE(load_bitmap_texture(113, TEXTURE_SPOT));
  EXPECT_FALSE(load_bitmap_texture(BITMAP_SPOT, 2));
  EXPECT_FALSE(load_bitmap_texture(BITMAP_SPOT, -1));
  EXPECT_EQ(read_back(TEXTURE_SPOT).width, 0);
  EXPECT_EQ(read_back(TEXTURE_FONT).width, 0);
}
