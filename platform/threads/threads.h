// The one implementation of platform/thread.h, in both kinds of time, under
// its own names. A backend's platform:: functions forward here (the test
// backend after recording the step), so every backend shares the same
// threads, events and timers.
#pragma once

#include <cstdint>

#include "platform/thread.h"

namespace platform::threads {

// Switches the process between real time (the default) and virtual time.
// Set before any event, timer or thread exists; a timer keeps the kind of
// time it was started in.
void set_virtual_time(bool enabled);
bool virtual_time();

// The virtual clock, in milliseconds since the last reset. advance fires the
// virtual timers that fall due and then tells the clock listener.
std::uint64_t now();
void advance(unsigned milliseconds);

// The virtual-clock sound device listens here: called after every advance
// with the clock's old and new readings.
using ClockListener = void (*)(std::uint64_t from, std::uint64_t to);
void set_clock_listener(ClockListener listener);

// Sets the virtual clock back to 0. Only while no virtual timer runs.
void reset_clock();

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

}  // namespace platform::threads
