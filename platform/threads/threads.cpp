// Threads, events, periodic timers and sleeping over the C++ standard library
// and POSIX thread priorities, in real or virtual time (threads.h).
#include "platform/threads/threads.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace platform {

struct NativeEvent {
  bool manual_reset = false;
  bool signalled = false;
};

struct NativeTimer {
  bool is_virtual = false;
  unsigned period = 0;
  EventHandle event = nullptr;
  // Virtual time: clock reading of the next firing.
  std::uint64_t next_fire = 0;
  // Real time: the thread that sets the event, and its stop request.
  std::thread worker;
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
};

struct NativeThread {
  ThreadRoutine routine = nullptr;
  void* argument = nullptr;
  std::thread worker;
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;  // false while held by a suspended start
  bool finished = false;
};

namespace threads {
namespace {

// One lock and one condition for every event: a wait on two events needs a
// single place to sleep, and events change rarely (100 times a second).
std::mutex event_mutex;
std::condition_variable event_changed;

std::atomic<bool> virtual_mode{false};

// The virtual clock and the virtual timers it drives.
std::mutex clock_mutex;
std::uint64_t clock_now = 0;
std::vector<NativeTimer*> virtual_timers;
std::atomic<ClockListener> clock_listener{nullptr};

// With event_mutex held: takes a signalled event, clearing it when it is
// auto-reset.
bool take(EventHandle event) {
  if (event == nullptr || !event->signalled) return false;
  if (!event->manual_reset) event->signalled = false;
  return true;
}

WaitResult take_either(EventHandle first, EventHandle second) {
  if (take(first)) return WaitResult::first;
  if (take(second)) return WaitResult::second;
  return WaitResult::timeout;
}

// Milliseconds from now until the next virtual timer fires, at most `limit`.
unsigned until_next_timer(unsigned limit) {
  std::lock_guard lock(clock_mutex);
  std::uint64_t wait = limit;
  for (const NativeTimer* timer : virtual_timers) wait = std::min(wait, timer->next_fire - clock_now);
  return static_cast<unsigned>(std::max<std::uint64_t>(wait, 1));
}

void real_timer_loop(NativeTimer* timer) {
  const auto period = std::chrono::milliseconds(timer->period);
  auto next = std::chrono::steady_clock::now() + period;
  std::unique_lock lock(timer->mutex);
  while (!timer->wake.wait_until(lock, next, [timer] { return timer->stopping; })) {
    threads::set_event(timer->event);
    next += period;
  }
}

void thread_entry(NativeThread* thread) {
  {
    std::unique_lock lock(thread->mutex);
    thread->changed.wait(lock, [thread] { return thread->released; });
  }
  thread->routine(thread->argument);
  std::lock_guard lock(thread->mutex);
  thread->finished = true;
  thread->changed.notify_all();
}

}  // namespace

void set_virtual_time(bool enabled) { virtual_mode = enabled; }
bool virtual_time() { return virtual_mode; }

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
    for (NativeTimer* timer : virtual_timers) {
      while (timer->next_fire <= to) {
        threads::set_event(timer->event);
        timer->next_fire += timer->period;
      }
    }
    clock_now = to;
  }
  if (ClockListener listener = clock_listener.load()) listener(from, to);
}

void set_clock_listener(ClockListener listener) { clock_listener = listener; }

void reset_clock() {
  std::lock_guard lock(clock_mutex);
  clock_now = 0;
}

EventHandle create_event(bool manual_reset) {
  auto* event = new (std::nothrow) NativeEvent;
  if (event != nullptr) event->manual_reset = manual_reset;
  return event;
}

void set_event(EventHandle event) {
  if (event == nullptr) return;
  std::lock_guard lock(event_mutex);
  event->signalled = true;
  event_changed.notify_all();
}

void close_event(EventHandle event) { delete event; }

WaitResult wait_events(EventHandle first, EventHandle second, unsigned milliseconds) {
  if (!virtual_mode) {
    std::unique_lock lock(event_mutex);
    WaitResult result = take_either(first, second);
    if (result != WaitResult::timeout || milliseconds == 0) return result;
    event_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
      result = take_either(first, second);
      return result != WaitResult::timeout;
    });
    return result;
  }
  // Virtual time: nothing blocks; the wait moves the clock on, timer by
  // timer, until an event is signalled or the timeout has passed.
  unsigned remaining = milliseconds;
  for (;;) {
    {
      std::lock_guard lock(event_mutex);
      const WaitResult result = take_either(first, second);
      if (result != WaitResult::timeout || remaining == 0) return result;
    }
    const unsigned step = until_next_timer(remaining);
    advance(step);
    remaining -= std::min(step, remaining);
  }
}

TimerHandle start_periodic_timer(unsigned milliseconds, EventHandle event) {
  if (event == nullptr || milliseconds == 0) return nullptr;
  auto* timer = new (std::nothrow) NativeTimer;
  if (timer == nullptr) return nullptr;
  timer->period = milliseconds;
  timer->event = event;
  timer->is_virtual = virtual_mode;
  if (timer->is_virtual) {
    std::lock_guard lock(clock_mutex);
    timer->next_fire = clock_now + milliseconds;
    virtual_timers.push_back(timer);
    return timer;
  }
  timer->worker = std::thread(real_timer_loop, timer);
  return timer;
}

void stop_periodic_timer(TimerHandle timer) {
  if (timer == nullptr) return;
  if (timer->is_virtual) {
    std::lock_guard lock(clock_mutex);
    virtual_timers.erase(std::remove(virtual_timers.begin(), virtual_timers.end(), timer), virtual_timers.end());
  } else {
    {
      std::lock_guard lock(timer->mutex);
      timer->stopping = true;
    }
    timer->wake.notify_all();
    timer->worker.join();
  }
  delete timer;
}

ThreadHandle create_thread(ThreadRoutine routine, void* argument, bool suspended) {
  auto* thread = new (std::nothrow) NativeThread;
  if (thread == nullptr) return nullptr;
  thread->routine = routine;
  thread->argument = argument;
  thread->released = !suspended;
  try {
    thread->worker = std::thread(thread_entry, thread);
  } catch (...) {
    delete thread;
    return nullptr;
  }
  return thread;
}

void resume_thread(ThreadHandle thread) {
  if (thread == nullptr) return;
  std::lock_guard lock(thread->mutex);
  thread->released = true;
  thread->changed.notify_all();
}

bool wait_thread(ThreadHandle thread, unsigned milliseconds) {
  if (thread == nullptr) return true;
  std::unique_lock lock(thread->mutex);
  return thread->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [thread] { return thread->finished; });
}

void close_thread(ThreadHandle thread) {
  if (thread == nullptr) return;
  threads::resume_thread(thread);
  if (thread->worker.joinable()) thread->worker.join();
  delete thread;
}

bool set_highest_thread_priority(ThreadHandle thread) {
  // A thread spinning through virtual time at a real-time priority would
  // starve the machine, so virtual time keeps the normal priority.
  if (thread == nullptr || virtual_mode) return false;
  sched_param parameter{};
  parameter.sched_priority = sched_get_priority_max(SCHED_FIFO);
  return pthread_setschedparam(thread->worker.native_handle(), SCHED_FIFO, &parameter) == 0;
}

void sleep(unsigned milliseconds) {
  if (virtual_mode) {
    advance(milliseconds);
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace threads
}  // namespace platform
