// The test backend's GL context, behind create_render_context and
// make_current: a real software context where the system has one to draw
// without a display (OSMesa on Linux), a bare token where it has none
// (Windows, whose opengl32 ignores GL calls while no context is current).
#pragma once

namespace platform::test {

struct GlContext;

// A new context for an 800 x 600 colour buffer; null on failure.
GlContext* gl_context_create(int width, int height);

// Makes the context current on the calling thread; null releases the current one.
bool gl_context_make_current(GlContext* context);

void gl_context_destroy(GlContext* context);

}  // namespace platform::test
