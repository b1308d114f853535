// platform/thread.h on SDL (the game): threads and time are real.
#include "platform/real_time.h"
#include "platform/thread_forward.h"

namespace platform {
PLATFORM_FORWARD_THREAD_CALLS(real_time)
}  // namespace platform
