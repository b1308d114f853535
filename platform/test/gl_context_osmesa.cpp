// The test backend's GL context on Linux: OSMesa draws into a colour buffer in
// memory, so the program's GL code runs for real and tests read pixels back.
#include <GL/osmesa.h>

#include <new>
#include <vector>

#include "platform/test/gl_context.h"

namespace platform::test {

struct GlContext {
  OSMesaContext context = nullptr;
  int width = 0;
  int height = 0;
  std::vector<unsigned char> colour_buffer;
};

GlContext* gl_context_create(int width, int height) {
  auto* gl = new (std::nothrow) GlContext;
  if (gl == nullptr) return nullptr;
  gl->context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
  if (gl->context == nullptr) {
    delete gl;
    return nullptr;
  }
  gl->width = width;
  gl->height = height;
  gl->colour_buffer.assign(static_cast<std::size_t>(width) * height * 4, 0);
  return gl;
}

bool gl_context_make_current(GlContext* gl) {
  if (gl == nullptr) {
    OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
    return true;
  }
  return OSMesaMakeCurrent(gl->context, gl->colour_buffer.data(), GL_UNSIGNED_BYTE, gl->width, gl->height) == GL_TRUE;
}

void gl_context_destroy(GlContext* gl) {
  if (gl == nullptr) return;
  OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
  OSMesaDestroyContext(gl->context);
  delete gl;
}

}  // namespace platform::test
