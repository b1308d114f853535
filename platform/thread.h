// Threads, events, the periodic timer and sleeping: what the music player
// asks of the operating system. The player's WorkerThread, SyncEvent and
// MusicPlayer reach threads and time only through these calls.
//
// Time comes in two kinds. Real time (the game) sleeps and waits on the
// system clock. Virtual time (unit tests, the offline renderer) never blocks:
// a wait or sleep advances one process-wide virtual clock instead, which also
// drives the periodic timers and the virtual-clock sound device
// (platform/sound_device.h), so a whole song renders at full speed with the
// same pacing arithmetic as on a real device.
//
// Implementations: real time in platform/real_time.h (one per system: POSIX
// in platform/posix), virtual time in platform/virtual_time.h (portable).
// The SDL backend forwards these calls to real time, the virtual backend to
// virtual time, the test backend to whichever the test chose.
#pragma once

#include <cstdint>

namespace platform {

struct NativeEvent;
struct NativeThread;
struct NativeTimer;
using EventHandle = NativeEvent*;
using ThreadHandle = NativeThread*;
using TimerHandle = NativeTimer*;

// ---- Events ------------------------------------------------------------

// Called by SyncEvent's constructor and MusicPlayer::start: a new event,
// not signalled. A manual-reset event stays signalled once set; an
// auto-reset event is cleared by the wait it releases. Null on failure.
EventHandle create_event(bool manual_reset);

// Called by WorkerThread::stop (the stop request) and by the periodic timer.
void set_event(EventHandle event);

// Called by SyncEvent's destructor and MusicPlayer::stop. Null is ignored.
void close_event(EventHandle event);

enum class WaitResult { first, second, timeout };

// Called on the player thread: waits at most `milliseconds` for the event;
// `first` when it was signalled, else `timeout`. A timeout of 0 only polls.
WaitResult wait_event(EventHandle event, unsigned milliseconds);

// Called on the player thread: waits at most `milliseconds` for either event
// (`first` wins when both are signalled). `second` may be null.
WaitResult wait_events(EventHandle first, EventHandle second, unsigned milliseconds);

// ---- Periodic timer ----------------------------------------------------

// Called by MusicPlayer::start: sets `event` every `milliseconds` until
// stopped. Null on failure.
TimerHandle start_periodic_timer(unsigned milliseconds, EventHandle event);

// Called by MusicPlayer::stop. After it returns the timer sets nothing more.
void stop_periodic_timer(TimerHandle timer);

// ---- Threads -----------------------------------------------------------

using ThreadRoutine = unsigned (*)(void* argument);

// Called by WorkerThread::start: runs routine(argument) on a new thread, or
// holds it until resume_thread when `suspended`. Null on failure.
ThreadHandle create_thread(ThreadRoutine routine, void* argument, bool suspended);

// Lets a thread created suspended begin.
void resume_thread(ThreadHandle thread);

// Called by WorkerThread::stop: waits at most `milliseconds` of real time for
// the thread to end; true when it has ended.
bool wait_thread(ThreadHandle thread, unsigned milliseconds);

// Called by WorkerThread::stop after wait_thread: releases the handle. A
// thread that has not ended yet is waited for first, for as long as it takes,
// because there is no forced termination and its memory must outlive it.
void close_thread(ThreadHandle thread);

// Called by MusicPlayer::start: the highest priority the system grants this
// user for the thread (real time within the user's limits where allowed,
// otherwise a raised ordinary priority). False when refused; callers ignore
// that.
bool set_highest_thread_priority(ThreadHandle thread);

// ---- Sleeping ----------------------------------------------------------

// Sleeps the calling thread for `milliseconds`.
void sleep(unsigned milliseconds);

}  // namespace platform
