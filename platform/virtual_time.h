// Threads, events, periodic timers and sleeping in virtual time: the calls of
// platform/thread.h, for the offline renderer, the benchmarks and the unit
// tests. Nothing waits for the system clock: a wait or a sleep advances one
// process-wide virtual clock instead, which fires the periodic timers and
// moves the virtual-clock sound device (platform/virtual/virtual_sound.h)
// on, so a whole song plays at full speed with the pacing arithmetic of a
// real device. Threads are real threads; only time is virtual.
//
// Portable C++ (the standard library only), in the core library every
// backend shares. The virtual backend forwards platform/thread.h here; the
// test backend forwards here unless a test asks for real time. Its handles
// are its own: a handle made here is used only with the calls here.
#pragma once

#include <cstdint>

#include "platform/thread.h"

namespace platform::virtual_time {

// The twelve calls of platform/thread.h (wait_event is wait_events with a
// null second event), with the same meaning, in virtual time.
EventHandle create_event(bool manual_reset);
void set_event(EventHandle event);
void close_event(EventHandle event);
// Advances the clock, timer by timer, until an event is signalled or
// `milliseconds` have passed; never blocks.
WaitResult wait_events(EventHandle first, EventHandle second, unsigned milliseconds);
TimerHandle start_periodic_timer(unsigned milliseconds, EventHandle event);
void stop_periodic_timer(TimerHandle timer);
ThreadHandle create_thread(ThreadRoutine routine, void* argument, bool suspended);
void resume_thread(ThreadHandle thread);
// Waits in real time: the thread runs on its own, only its clock is virtual.
bool wait_thread(ThreadHandle thread, unsigned milliseconds);
void close_thread(ThreadHandle thread);
// Refused (false): a thread that runs through virtual time never blocks, and
// at a raised priority it would starve the machine.
bool set_highest_thread_priority(ThreadHandle thread);
// Advances the clock by `milliseconds`, then lets other threads run.
void sleep(unsigned milliseconds);

// ---- The clock ---------------------------------------------------------

// Milliseconds since the last reset.
std::uint64_t now();

// Moves the clock on: fires the timers that fall due (each once, however
// many of its periods the advance spans) and then tells the clock listener.
void advance(unsigned milliseconds);

// The virtual-clock sound device listens here: called after every advance
// with the clock's old and new readings.
using ClockListener = void (*)(std::uint64_t from, std::uint64_t to);
void set_clock_listener(ClockListener listener);

// Sets the clock back to 0. Only while no timer runs.
void reset_clock();

}  // namespace platform::virtual_time
