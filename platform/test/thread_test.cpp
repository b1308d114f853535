// platform/thread.h for unit tests: the shared implementation, with the
// set-up steps recorded and failable.
#include "platform/test/recorder.h"
#include "platform/test/test_sound.h"
#include "platform/thread.h"
#include "platform/threads/threads.h"
#include "platform/virtual/virtual_sound.h"

namespace platform {
namespace {

// Unit tests run in virtual time unless one asks otherwise.
struct VirtualTimeByDefault {
  VirtualTimeByDefault() { threads::set_virtual_time(true); }
} virtual_time_by_default;

}  // namespace

namespace test {

void use_virtual_time(bool enabled) { threads::set_virtual_time(enabled); }

void reset_sound() {
  threads::set_virtual_time(true);
  threads::reset_clock();
  set_initialise_result(SoundResult::ok);
  virtual_sound::set_write_tap(nullptr, nullptr);
}

}  // namespace test

EventHandle create_event(bool manual_reset) {
  if (!test::step("create_event")) return nullptr;
  return threads::create_event(manual_reset);
}
void set_event(EventHandle event) { threads::set_event(event); }
void close_event(EventHandle event) { threads::close_event(event); }
WaitResult wait_event(EventHandle event, unsigned milliseconds) {
  return threads::wait_events(event, nullptr, milliseconds);
}
WaitResult wait_events(EventHandle first, EventHandle second, unsigned milliseconds) {
  return threads::wait_events(first, second, milliseconds);
}
TimerHandle start_periodic_timer(unsigned milliseconds, EventHandle event) {
  if (!test::step("start_periodic_timer")) return nullptr;
  return threads::start_periodic_timer(milliseconds, event);
}
void stop_periodic_timer(TimerHandle timer) {
  test::record("stop_periodic_timer");
  threads::stop_periodic_timer(timer);
}
ThreadHandle create_thread(ThreadRoutine routine, void* argument, bool suspended) {
  if (!test::step("create_thread")) return nullptr;
  return threads::create_thread(routine, argument, suspended);
}
void resume_thread(ThreadHandle thread) { threads::resume_thread(thread); }
bool wait_thread(ThreadHandle thread, unsigned milliseconds) {
  test::record("wait_thread");
  return threads::wait_thread(thread, milliseconds);
}
void close_thread(ThreadHandle thread) {
  test::record("close_thread");
  threads::close_thread(thread);
}
bool set_highest_thread_priority(ThreadHandle thread) {
  if (!test::step("set_highest_thread_priority")) return false;
  return threads::set_highest_thread_priority(thread);
}
void sleep(unsigned milliseconds) { threads::sleep(milliseconds); }

}  // namespace platform
