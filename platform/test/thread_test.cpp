// platform/thread.h for unit tests: virtual time (the default) or real time,
// as the test chose, with the set-up steps recorded and failable.
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/real_time.h"
#include "platform/test/recorder.h"
#include "platform/test/test_sound.h"
#include "platform/thread.h"
#include "platform/virtual/virtual_sound.h"
#include "platform/virtual_time.h"

namespace platform {
namespace {

std::atomic<bool> virtual_mode{true};

// Events, timers and threads that exist. A handle belongs to the time that
// made it, so the kind of time may change only while there are none.
// Relaxed: the count orders nothing between threads.
std::atomic<int> live_handles{0};

void made(const void* handle) {
  if (handle != nullptr) live_handles.fetch_add(1, std::memory_order_relaxed);
}
void gone(const void* handle) {
  if (handle != nullptr) live_handles.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace

namespace test {

void use_virtual_time(bool enabled) {
  if (enabled != virtual_mode.load() && live_handles.load(std::memory_order_relaxed) != 0) {
    std::fprintf(stderr, "use_virtual_time: %d events, timers or threads of the other time still exist\n",
                 live_handles.load(std::memory_order_relaxed));
    std::abort();
  }
  virtual_mode = enabled;
}

void reset_sound() {
  use_virtual_time(true);
  virtual_time::reset_clock();
  set_initialise_result(SoundResult::ok);
  virtual_sound::set_write_tap(nullptr, nullptr);
}

}  // namespace test

// Every call goes to the time the test chose.
#define IN_CHOSEN_TIME(call) (virtual_mode.load(std::memory_order_relaxed) ? virtual_time::call : real_time::call)

EventHandle create_event(bool manual_reset) {
  if (!test::step("create_event")) return nullptr;
  EventHandle event = IN_CHOSEN_TIME(create_event(manual_reset));
  made(event);
  return event;
}
void set_event(EventHandle event) { IN_CHOSEN_TIME(set_event(event)); }
void close_event(EventHandle event) {
  gone(event);
  IN_CHOSEN_TIME(close_event(event));
}
WaitResult wait_event(EventHandle event, unsigned milliseconds) {
  return IN_CHOSEN_TIME(wait_events(event, nullptr, milliseconds));
}
WaitResult wait_events(EventHandle first, EventHandle second, unsigned milliseconds) {
  return IN_CHOSEN_TIME(wait_events(first, second, milliseconds));
}
TimerHandle start_periodic_timer(unsigned milliseconds, EventHandle event) {
  if (!test::step("start_periodic_timer")) return nullptr;
  TimerHandle timer = IN_CHOSEN_TIME(start_periodic_timer(milliseconds, event));
  made(timer);
  return timer;
}
void stop_periodic_timer(TimerHandle timer) {
  test::record("stop_periodic_timer");
  gone(timer);
  IN_CHOSEN_TIME(stop_periodic_timer(timer));
}
ThreadHandle create_thread(ThreadRoutine routine, void* argument, bool suspended) {
  if (!test::step("create_thread")) return nullptr;
  ThreadHandle thread = IN_CHOSEN_TIME(create_thread(routine, argument, suspended));
  made(thread);
  return thread;
}
void resume_thread(ThreadHandle thread) { IN_CHOSEN_TIME(resume_thread(thread)); }
bool wait_thread(ThreadHandle thread, unsigned milliseconds) {
  test::record("wait_thread");
  return IN_CHOSEN_TIME(wait_thread(thread, milliseconds));
}
void close_thread(ThreadHandle thread) {
  test::record("close_thread");
  gone(thread);
  IN_CHOSEN_TIME(close_thread(thread));
}
bool set_highest_thread_priority(ThreadHandle thread) {
  if (!test::step("set_highest_thread_priority")) return false;
  return IN_CHOSEN_TIME(set_highest_thread_priority(thread));
}
void sleep(unsigned milliseconds) { IN_CHOSEN_TIME(sleep(milliseconds)); }

}  // namespace platform
