// The request for the highest thread priority the system grants this user,
// on POSIX systems. The system calls it makes come through PriorityCalls, so
// that a test can answer them as systems with other limits would; the real
// ones are in real_time_posix.cpp.
#pragma once

#include <sys/resource.h>

namespace platform::posix {

// What the request asks of the system about one thread.
class PriorityCalls {
 public:
  virtual ~PriorityCalls() = default;
  // Switches the thread to first-in-first-out real time at `priority`;
  // false when the system refuses.
  virtual bool set_real_time(int priority) = 0;
  // The thread's nice value (-20 highest .. 19 lowest), and a change of it;
  // false when the system refuses.
  virtual int nice() = 0;
  virtual bool set_nice(int value) = 0;
  // The user's soft limits: the highest real-time priority
  // (RLIMIT_RTPRIO), and RLIMIT_NICE, which allows nice values down to
  // 20 - the limit.
  virtual rlim_t real_time_limit() = 0;
  virtual rlim_t nice_limit() = 0;
};

// Called by real_time::set_highest_thread_priority, on the user-interface
// thread for the player thread and on the timer thread for itself. Asks, in
// turn, for: real time at the system's highest priority (granted to a
// privileged process); real time at the user's RLIMIT_RTPRIO; nice -20
// (privileged); the lowest nice value RLIMIT_NICE allows. Stops at the first
// that is granted. True when the thread got a priority higher than it had;
// false when everything was refused, and the thread keeps what it had.
bool request_highest_priority(PriorityCalls& calls);

}  // namespace platform::posix
