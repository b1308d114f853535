#include "render/texture.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "render/bitmap.h"

GLuint texture_names[2] = {};

// Called twice by setup_gl_state, after glGenTextures has filled
// texture_names. The picture is padded to a square with transparent rows
// below it, so the top of the picture lies at t = 1; pure black becomes
// transparent and every other colour opaque.
bool load_bitmap_texture(int resource, int slot) {
  if (slot != TEXTURE_SPOT && slot != TEXTURE_FONT) return false;
  Bitmap bitmap;
  if (!load_bitmap_resource(resource, bitmap)) return false;
  const std::size_t width = static_cast<std::size_t>(bitmap.width);
  const std::size_t height = static_cast<std::size_t>(bitmap.height);
  const std::size_t side = height >= width ? height : width;

  std::unique_ptr<unsigned char[]> texels(new (std::nothrow) unsigned char[side * width * 4]);
  if (!texels) return false;
  std::memset(texels.get(), 0, side * width * 4);

  // Source rows run from the bottom of the picture up, as GL's rows do.
  unsigned char* out = texels.get() + (side - height) * width * 4;
  for (std::size_t row = 0; row < height; ++row) {
    const unsigned char* in = bitmap.bits + row * bitmap.stride;
    for (std::size_t x = 0; x < width; ++x, in += 3, out += 4) {
      const unsigned char blue = in[0], green = in[1], red = in[2];
      out[0] = red;
      out[1] = green;
      out[2] = blue;
      out[3] = (red | green | blue) == 0 ? 0 : 255;
    }
  }

  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, texture_names[slot]);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(side), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texels.get());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return true;
}
