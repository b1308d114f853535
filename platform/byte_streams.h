// Standard output as a stream of bytes: what a tool writes there (a WAV file,
// a song module, song text) arrives unchanged. Windows' C runtime opens the
// standard streams in text mode, which writes every "\n" as "\r\n".
//
// Backends: platform/posix (nothing to do), platform/win32.
#pragma once

#include <cstdio>

namespace platform {

// Called by a tool before it writes its output to `stream`: no translation of
// line ends on it from now on. False when the system refuses.
bool write_bytes_unchanged(std::FILE* stream);

}  // namespace platform
