// platform/thread.h for the virtual backend (the offline renderer and the
// benchmarks): threads in virtual time, so a song plays at full speed.
#include "platform/thread_forward.h"
#include "platform/virtual_time.h"

namespace platform {
PLATFORM_FORWARD_THREAD_CALLS(virtual_time)
}  // namespace platform
