// The test backend's GL context on Windows, which has no GL library that draws
// without a window: the context is a token, and while it is "current" the
// program's GL calls reach opengl32 with no context and do nothing. The shell,
// the song and the replayer are tested here; tests that read pixels back run
// on Linux.
#include <new>

#include "platform/test/gl_context.h"

namespace platform::test {

struct GlContext {};

GlContext* gl_context_create(int, int) { return new (std::nothrow) GlContext; }

bool gl_context_make_current(GlContext*) { return true; }

void gl_context_destroy(GlContext* gl) { delete gl; }

}  // namespace platform::test
