// The request for the highest thread priority the system grants
// (thread_priority.h).
#include "platform/posix/thread_priority.h"

#include <sched.h>

#include <algorithm>

namespace platform::posix {
namespace {

constexpr int HIGHEST_NICE = -20;

}  // namespace

bool request_highest_priority(PriorityCalls& calls) {
  const int top = sched_get_priority_max(SCHED_FIFO);
  if (calls.set_real_time(top)) return true;
  const rlim_t real_time_limit = calls.real_time_limit();
  if (real_time_limit >= 1) {
    const int allowed = real_time_limit >= static_cast<rlim_t>(top) ? top : static_cast<int>(real_time_limit);
    if (allowed < top && calls.set_real_time(allowed)) return true;
  }

  const int current = calls.nice();
  if (current > HIGHEST_NICE && calls.set_nice(HIGHEST_NICE)) return true;
  // RLIMIT_NICE n allows nice values down to 20 - n.
  const rlim_t nice_limit = calls.nice_limit();
  const int lowest_allowed =
      nice_limit >= static_cast<rlim_t>(20 - HIGHEST_NICE) ? HIGHEST_NICE : 20 - static_cast<int>(nice_limit);
  const int target = std::max(lowest_allowed, HIGHEST_NICE);
  return target < current && target > HIGHEST_NICE && calls.set_nice(target);
}

}  // namespace platform::posix
