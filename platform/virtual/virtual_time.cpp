// Threads, events, periodic timers and sleeping in virtual time
// (platform/virtual_time.h), over the C++ standard library alone.
#include "platform/virtual_time.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/event_flags.h"
#include "platform/timer_schedule.h"

namespace platform::virtual_time {
namespace {

using Event = EventFlags;

// A periodic timer kept in `timers`. advance() signals its event whenever the clock reaches
// next_fire.
struct Timer {
  std::uint64_t period = 0;
  Event* event = nullptr;
  std::uint64_t next_fire = 0;  // clock reading of the next firing
};

// Shared between the creating thread and the worker. The worker runs the routine once `released`
// is set, and sets `finished` after it returns.
struct Thread {
  ThreadRoutine routine = nullptr;
  void* argument = nullptr;
  std::thread worker;
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;  // false while held by a suspended start
  bool finished = false;
};

Event* event_of(EventHandle handle) { return reinterpret_cast<Event*>(handle); }
Timer* timer_of(TimerHandle handle) { return reinterpret_cast<Timer*>(handle); }
Thread* thread_of(ThreadHandle handle) { return reinterpret_cast<Thread*>(handle); }

// One lock and one condition for every event: a wait on two events needs a
// single place to sleep.
std::mutex event_mutex;
// Notified on every signal. All waiters wake and re-check their own events.
std::condition_variable event_changed;

// The clock and the timers it drives.
std::mutex clock_mutex;
std::uint64_t clock_now = 0;
// Guarded by clock_mutex. A timer is removed here before it is deleted.
std::vector<Timer*> timers;
// Atomic, so it can be set and read without clock_mutex.
std::atomic<ClockListener> clock_listener{nullptr};

void signal(Event* event) {
  if (event == nullptr) return;
  std::lock_guard lock(event_mutex);
  event->signalled = true;
  event_changed.notify_all();
}

// Milliseconds from now until the next timer fires, at least 1 and at most
// `limit`.
unsigned until_next_timer(unsigned limit) {
  std::lock_guard lock(clock_mutex);
  std::uint64_t wait = limit;
  // next_fire is always ahead of clock_now after an advance. With limit 100 and timers due in 7
  // and 30 ms, the wait is 7.
  for (const Timer* timer : timers) wait = std::min(wait, timer->next_fire - clock_now);
  // The floor of 1 ms guarantees that each step of wait_events moves the clock, so its loop ends.
  return static_cast<unsigned>(std::max<std::uint64_t>(wait, 1));
}

void thread_entry(Thread* thread) {
  {
    std::unique_lock lock(thread->mutex);
    // A thread created suspended blocks here until resume_thread or close_thread releases it.
    thread->changed.wait(lock, [thread] { return thread->released; });
  }
  thread->routine(thread->argument);
  std::lock_guard lock(thread->mutex);
  thread->finished = true;
  thread->changed.notify_all();
}

}  // namespace

std::uint64_t now() {
  std::lock_guard lock(clock_mutex);
  return clock_now;
}

void advance(unsigned milliseconds) {
  std::uint64_t from, to;
  {
    std::lock_guard lock(clock_mutex);
    from = clock_now;
    to = clock_now + milliseconds;
    for (Timer* timer : timers) {
      if (timer->next_fire > to) continue;
      // signal takes event_mutex while clock_mutex is held. The lock order is therefore clock
      // before event, so no caller may advance while holding event_mutex.
      signal(timer->event);
      // A due timer fires once per advance. Period 10, due 10, advance to 35: 20 is not after 35,
      // so the next deadline becomes 45.
      timer->next_fire = next_timer_deadline(timer->next_fire, to, timer->period);
    }
    clock_now = to;
  }
  // Called after clock_mutex is released. The sound listener takes device_mutex, and play() calls
  // now() under device_mutex, so calling the listener under clock_mutex would invert that order.
  if (ClockListener listener = clock_listener.load()) listener(from, to);
}

void set_clock_listener(ClockListener listener) { clock_listener = listener; }

void reset_clock() {
  std::lock_guard lock(clock_mutex);
  clock_now = 0;
}

EventHandle create_event(bool manual_reset) { return reinterpret_cast<EventHandle>(new_event_flags(manual_reset)); }

void set_event(EventHandle event) { signal(event_of(event)); }

void close_event(EventHandle event) { delete event_of(event); }

WaitResult wait_events(EventHandle first, EventHandle second, unsigned milliseconds) {
  // Nothing blocks: the wait moves the clock on, timer by timer, until an
  // event is signalled or the timeout has passed.
  unsigned remaining = milliseconds;
  for (;;) {
    {
      std::lock_guard lock(event_mutex);
      const WaitResult result = take_either_event(event_of(first), event_of(second));
      // A timeout of 0 only polls the events once. event_mutex is released before advance, keeping
      // the lock order.
      if (result != WaitResult::timeout || remaining == 0) return result;
    }
    const unsigned step = until_next_timer(remaining);
    advance(step);
    // The last step may overshoot `remaining` only when it is clamped to 1. min() keeps the count
    // from wrapping below zero.
    remaining -= std::min(step, remaining);
  }
}

TimerHandle start_periodic_timer(unsigned milliseconds, EventHandle event) {
  if (event == nullptr || milliseconds == 0) return nullptr;
  auto* timer = new (std::nothrow) Timer;
  if (timer == nullptr) return nullptr;
  timer->period = milliseconds;
  timer->event = event_of(event);
  std::lock_guard lock(clock_mutex);
  // The first firing is one full period after the current reading.
  timer->next_fire = clock_now + milliseconds;
  timers.push_back(timer);
  return reinterpret_cast<TimerHandle>(timer);
}

void stop_periodic_timer(TimerHandle handle) {
  Timer* timer = timer_of(handle);
  if (timer == nullptr) return;
  {
    std::lock_guard lock(clock_mutex);
    timers.erase(std::remove(timers.begin(), timers.end(), timer), timers.end());
  }
  delete timer;
}

ThreadHandle create_thread(ThreadRoutine routine, void* argument, bool suspended) {
  auto* thread = new (std::nothrow) Thread;
  if (thread == nullptr) return nullptr;
  thread->routine = routine;
  thread->argument = argument;
  // A thread that is not suspended starts released and runs at once.
  thread->released = !suspended;
  try {
    // If the thread cannot start, the exception is caught and the object freed, so the caller only
    // sees null.
    thread->worker = std::thread(thread_entry, thread);
  } catch (...) {
    delete thread;
    return nullptr;
  }
  return reinterpret_cast<ThreadHandle>(thread);
}

void resume_thread(ThreadHandle handle) {
  Thread* thread = thread_of(handle);
  if (thread == nullptr) return;
  std::lock_guard lock(thread->mutex);
  thread->released = true;
  thread->changed.notify_all();
}

bool wait_thread(ThreadHandle handle, unsigned milliseconds) {
  Thread* thread = thread_of(handle);
  if (thread == nullptr) return true;
  std::unique_lock lock(thread->mutex);
  // This waits in real time. It returns true once the routine has returned, or false if
  // `milliseconds` pass first.
  return thread->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [thread] { return thread->finished; });
}

void close_thread(ThreadHandle handle) {
  Thread* thread = thread_of(handle);
  if (thread == nullptr) return;
  // Releasing first lets a still-suspended thread run its routine and finish. Without it, the join
  // below would wait forever.
  virtual_time::resume_thread(handle);
  if (thread->worker.joinable()) thread->worker.join();
  delete thread;
}

bool set_highest_thread_priority(ThreadHandle) { return false; }

void sleep(unsigned milliseconds) {
  // A sleep never blocks: it moves the clock and fires due timers, then yields so other threads
  // can react.
  advance(milliseconds);
  std::this_thread::yield();
}

}  // namespace platform::virtual_time
