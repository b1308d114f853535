// Defines the calls of platform/thread.h as calls of one implementation of
// them: PLATFORM_FORWARD_THREAD_CALLS(real_time) in the SDL backend,
// PLATFORM_FORWARD_THREAD_CALLS(virtual_time) in the virtual backend. Used
// once per backend, inside namespace platform, after the implementation's
// header. (The test backend forwards by hand: it records the calls first.)
#pragma once

#include "platform/thread.h"

// Each expansion defines the thirteen platform calls as one-line forwards to the same-named
// functions of `time`, which must be reachable from the point of expansion. wait_event becomes
// wait_events with a null second event, so an implementation needs only the two-event wait. The
// definitions are ordinary functions in namespace platform, so expanding the macro twice in one
// program defines each call twice.
#define PLATFORM_FORWARD_THREAD_CALLS(time)                                                                   \
  EventHandle create_event(bool manual_reset) { return time::create_event(manual_reset); }                    \
  void set_event(EventHandle event) { time::set_event(event); }                                               \
  void close_event(EventHandle event) { time::close_event(event); }                                           \
  WaitResult wait_event(EventHandle event, unsigned milliseconds) {                                           \
    return time::wait_events(event, nullptr, milliseconds);                                                   \
  }                                                                                                           \
  WaitResult wait_events(EventHandle first, EventHandle second, unsigned milliseconds) {                      \
    return time::wait_events(first, second, milliseconds);                                                    \
  }                                                                                                           \
  TimerHandle start_periodic_timer(unsigned milliseconds, EventHandle event) {                                \
    return time::start_periodic_timer(milliseconds, event);                                                   \
  }                                                                                                           \
  void stop_periodic_timer(TimerHandle timer) { time::stop_periodic_timer(timer); }                           \
  ThreadHandle create_thread(ThreadRoutine routine, void* argument, bool suspended) {                         \
    return time::create_thread(routine, argument, suspended);                                                 \
  }                                                                                                           \
  void resume_thread(ThreadHandle thread) { time::resume_thread(thread); }                                    \
  bool wait_thread(ThreadHandle thread, unsigned milliseconds) { return time::wait_thread(thread, milliseconds); } \
  void close_thread(ThreadHandle thread) { time::close_thread(thread); }                                      \
  bool set_highest_thread_priority(ThreadHandle thread) { return time::set_highest_thread_priority(thread); } \
  void sleep(unsigned milliseconds) { time::sleep(milliseconds); }
