// Threads, events, periodic timers and sleeping in real time: the calls of
// platform/thread.h on the system's own clock and scheduler, for the game.
// One implementation per system: platform/posix/real_time_posix.cpp (POSIX
// threads, CLOCK_MONOTONIC, priority-inheriting locks) and
// platform/win32/real_time_win32.cpp. The SDL backend forwards
// platform/thread.h here; the test backend does when a test asks for real
// time. Its handles are its own: a handle made here is used only with the
// calls here.
#pragma once

#include "platform/thread.h"

namespace platform::real_time {

EventHandle create_event(bool manual_reset);
void set_event(EventHandle event);
void close_event(EventHandle event);
WaitResult wait_events(EventHandle first, EventHandle second, unsigned milliseconds);
// The timer never bursts: after a stall or a suspend it fires once and its
// next deadline is one period from then (platform/timer_schedule.h).
TimerHandle start_periodic_timer(unsigned milliseconds, EventHandle event);
void stop_periodic_timer(TimerHandle timer);
ThreadHandle create_thread(ThreadRoutine routine, void* argument, bool suspended);
void resume_thread(ThreadHandle thread);
bool wait_thread(ThreadHandle thread, unsigned milliseconds);
void close_thread(ThreadHandle thread);
// The highest priority the system grants this user for the thread: real
// time within the user's own limit where that is allowed, otherwise the
// highest ordinary priority the user may take. False when nothing higher
// than the thread already has was granted.
bool set_highest_thread_priority(ThreadHandle thread);
void sleep(unsigned milliseconds);

}  // namespace platform::real_time
