// When a periodic timer fires next. Used by the timers of real time
// (platform/posix, platform/win32) and of virtual time (platform/virtual).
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

// For a timer whose ticks come from the system's own periodic callback (the
// multimedia timer on Windows), which is free to deliver the ticks it missed
// during a stall in a burst: called on each tick at `now`; true when the
// timer fires for it, and `due` (its deadline, first one period after the
// start) moves on. A tick up to half a period early fires, since the
// callback's clock may run a little fast against `now`'s; the next deadline
// then counts from the tick itself, so that a fast callback never drifts
// out of that half period. A burst after a stall fires once: its first tick
// puts the deadline one period after it, and the rest come before that.
inline bool periodic_tick_fires(std::uint64_t& due, std::uint64_t now, std::uint64_t period) {
  if (now + period / 2 < due) return false;
  due = next_timer_deadline(now < due ? now : due, now, period);
  return true;
}

}  // namespace platform
