// Threads, events, the periodic timer and sleeping in real time: the
// system's own calls behind platform/thread.h, one implementation per system
// (platform/win32/real_time_win32.cpp on Windows). A backend's platform::
// functions forward here. The signatures are those of platform/thread.h.
#pragma once

#include "platform/thread.h"

namespace platform::real_time {

EventHandle create_event(bool manual_reset);
void set_event(EventHandle event);
void close_event(EventHandle event);
WaitResult wait_events(EventHandle first, EventHandle second, unsigned milliseconds);
TimerHandle start_periodic_timer(unsigned milliseconds, EventHandle event);
void stop_periodic_timer(TimerHandle timer);
ThreadHandle create_thread(ThreadRoutine routine, void* argument, bool suspended);
void resume_thread(ThreadHandle thread);
bool wait_thread(ThreadHandle thread, unsigned milliseconds);
void close_thread(ThreadHandle thread);
bool set_highest_thread_priority(ThreadHandle thread);
void sleep(unsigned milliseconds);

}  // namespace platform::real_time
