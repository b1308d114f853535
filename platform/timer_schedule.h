// When a periodic timer fires next. Used by the timers of real time
// (platform/posix) and of virtual time (platform/virtual).
#pragma once

#include <cstdint>

namespace platform {

// Called each time a periodic timer fires: `due` is the deadline it fired
// for, `now` the clock reading when it did, all in one unit. The next
// deadline is one period after `due`, so a timer woken a little late keeps
// its pace; but when `now` has already reached that one too (the timer
// thread stalled, the machine was suspended), it is one period after `now`:
// the timer fires once for everything it missed and never bursts to catch up.
inline std::uint64_t next_timer_deadline(std::uint64_t due, std::uint64_t now, std::uint64_t period) {
  const std::uint64_t next = due + period;
  return next > now ? next : now + period;
}

}  // namespace platform
