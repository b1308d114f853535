// platform/thread.h for the game on Windows: straight to the kernel's threads,
// events and the multimedia timer (platform/real_time.h).
#include "platform/real_time.h"
#include "platform/thread.h"
#include "platform/win32/faults.h"

namespace platform {

// Creating an event passes through win32::fail_step first, which can make it return null before
// any kernel event exists. The caller then sees the same null that a failed CreateEvent gives
// through real_time::create_event.
EventHandle create_event(bool manual_reset) {
  if (win32::fail_step("create_event")) return nullptr;
  return real_time::create_event(manual_reset);
}
void set_event(EventHandle event) { real_time::set_event(event); }
void close_event(EventHandle event) { real_time::close_event(event); }
// A single wait passes null as the second event, so real_time::wait_events waits on the first
// alone and answers first or timeout. With a null event it only sleeps the time and answers
// timeout.
WaitResult wait_event(EventHandle event, unsigned milliseconds) {
  return real_time::wait_events(event, nullptr, milliseconds);
}
WaitResult wait_events(EventHandle first, EventHandle second, unsigned milliseconds) {
  return real_time::wait_events(first, second, milliseconds);
}
// A fail_step refusal comes before real_time makes any timer record or calls timeBeginPeriod, so
// nothing is left to undo.
TimerHandle start_periodic_timer(unsigned milliseconds, EventHandle event) {
  if (win32::fail_step("start_periodic_timer")) return nullptr;
  return real_time::start_periodic_timer(milliseconds, event);
}
void stop_periodic_timer(TimerHandle timer) { real_time::stop_periodic_timer(timer); }
ThreadHandle create_thread(ThreadRoutine routine, void* argument, bool suspended) {
  return real_time::create_thread(routine, argument, suspended);
}
void resume_thread(ThreadHandle thread) { real_time::resume_thread(thread); }
bool wait_thread(ThreadHandle thread, unsigned milliseconds) { return real_time::wait_thread(thread, milliseconds); }
// Forwards to real_time::close_thread, which lets a held thread run and waits for it without limit
// before freeing the record.
void close_thread(ThreadHandle thread) { real_time::close_thread(thread); }
bool set_highest_thread_priority(ThreadHandle thread) { return real_time::set_highest_thread_priority(thread); }
void sleep(unsigned milliseconds) { real_time::sleep(milliseconds); }

}  // namespace platform
