// platform/thread.h for the SDL and virtual backends: straight to the shared
// implementation, with nothing recorded.
#include "platform/thread.h"

#include "platform/threads/threads.h"

namespace platform {

EventHandle create_event(bool manual_reset) { return threads::create_event(manual_reset); }
void set_event(EventHandle event) { threads::set_event(event); }
void close_event(EventHandle event) { threads::close_event(event); }
// The null second event is never taken, so the result is only `first` or `timeout`.
WaitResult wait_event(EventHandle event, unsigned milliseconds) {
  return threads::wait_events(event, nullptr, milliseconds);
}
WaitResult wait_events(EventHandle first, EventHandle second, unsigned milliseconds) {
  return threads::wait_events(first, second, milliseconds);
}
TimerHandle start_periodic_timer(unsigned milliseconds, EventHandle event) {
  return threads::start_periodic_timer(milliseconds, event);
}
void stop_periodic_timer(TimerHandle timer) { threads::stop_periodic_timer(timer); }
ThreadHandle create_thread(ThreadRoutine routine, void* argument, bool suspended) {
  return threads::create_thread(routine, argument, suspended);
}
void resume_thread(ThreadHandle thread) { threads::resume_thread(thread); }
// This waits in real time even in virtual mode; the virtual clock does not move.
bool wait_thread(ThreadHandle thread, unsigned milliseconds) { return threads::wait_thread(thread, milliseconds); }
void close_thread(ThreadHandle thread) { threads::close_thread(thread); }
// Virtual mode returns false without touching the thread's priority.
bool set_highest_thread_priority(ThreadHandle thread) { return threads::set_highest_thread_priority(thread); }
// In virtual mode this advances the shared clock, which fires due timers, instead of blocking.
void sleep(unsigned milliseconds) { threads::sleep(milliseconds); }

}  // namespace platform
