// The game's own build: no step is ever made to fail (platform/win32/faults.h).
#include "platform/win32/faults.h"

namespace platform::win32 {

bool fail_step(const char*) { return false; }

}  // namespace platform::win32
