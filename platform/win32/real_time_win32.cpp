// platform/real_time.h on Windows: kernel events and threads, the multimedia
// timer. The opaque handles of platform/thread.h carry the kernel's handles
// (events) and small records (threads, timers).
#include "platform/real_time.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <new>

#include "platform/timer_schedule.h"

namespace platform::real_time {
namespace {

// A thread and what it runs: CreateThread's routine has its own signature,
// so the record's routine is called from thread_start.
struct Win32Thread {
  HANDLE handle = nullptr;
  ThreadRoutine routine = nullptr;
  void* argument = nullptr;
};

DWORD WINAPI thread_start(LPVOID parameter) {
  auto* thread = static_cast<Win32Thread*>(parameter);
  return thread->routine(thread->argument);
}

HANDLE event_of(EventHandle event) { return reinterpret_cast<HANDLE>(event); }
Win32Thread* thread_of(ThreadHandle thread) { return reinterpret_cast<Win32Thread*>(thread); }

// A periodic timer: the multimedia timer's id, the event it sets, and its
// schedule in performance-counter counts. The multimedia timer may deliver
// the ticks it missed while its thread was held up all at once; the schedule
// lets one of them through, so the timer never bursts (timer_schedule.h).
struct Win32Timer {
  UINT id = 0;
  UINT resolution = 1;
  HANDLE event = nullptr;
  std::uint64_t period = 0;
  std::uint64_t due = 0;  // touched only by the multimedia timer's thread once started
};

Win32Timer* timer_of(TimerHandle timer) { return reinterpret_cast<Win32Timer*>(timer); }

std::uint64_t performance_count() {
  LARGE_INTEGER count{};
  QueryPerformanceCounter(&count);
  return static_cast<std::uint64_t>(count.QuadPart);
}

std::uint64_t counts_per_millisecond() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  const auto per_ms = static_cast<std::uint64_t>(frequency.QuadPart) / 1000;
  return per_ms == 0 ? 1 : per_ms;
}

// Runs on the multimedia timer's thread for every tick.
void CALLBACK timer_tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* timer = reinterpret_cast<Win32Timer*>(user);
  if (periodic_tick_fires(timer->due, performance_count(), timer->period)) SetEvent(timer->event);
}

// The system timer's finest period, asked for while a periodic timer runs so
// that it fires every 10 ms rather than at the default 15.6 ms tick.
UINT finest_timer_period() {
  TIMECAPS caps{};
  if (timeGetDevCaps(&caps, sizeof caps) != MMSYSERR_NOERROR) return 1;
  return caps.wPeriodMin;
}

}  // namespace

EventHandle create_event(bool manual_reset) {
  return reinterpret_cast<EventHandle>(CreateEventA(nullptr, manual_reset ? TRUE : FALSE, FALSE, nullptr));
}

void set_event(EventHandle event) {
  if (event != nullptr) SetEvent(event_of(event));
}

void close_event(EventHandle event) {
  if (event != nullptr) CloseHandle(event_of(event));
}

WaitResult wait_events(EventHandle first, EventHandle second, unsigned milliseconds) {
  if (first == nullptr && second == nullptr) {
    Sleep(milliseconds);
    return WaitResult::timeout;
  }
  if (first == nullptr || second == nullptr) {
    const bool only_second = first == nullptr;
    const DWORD result = WaitForSingleObject(event_of(only_second ? second : first), milliseconds);
    if (result != WAIT_OBJECT_0) return WaitResult::timeout;
    return only_second ? WaitResult::second : WaitResult::first;
  }
  // With both signalled the lower index wins: `first`, as thread.h says.
  const HANDLE both[2] = {event_of(first), event_of(second)};
  switch (WaitForMultipleObjects(2, both, FALSE, milliseconds)) {
    case WAIT_OBJECT_0:
      return WaitResult::first;
    case WAIT_OBJECT_0 + 1:
      return WaitResult::second;
    default:
      return WaitResult::timeout;
  }
}

TimerHandle start_periodic_timer(unsigned milliseconds, EventHandle event) {
  if (event == nullptr || milliseconds == 0) return nullptr;
  auto* timer = new (std::nothrow) Win32Timer;
  if (timer == nullptr) return nullptr;
  timer->event = event_of(event);
  timer->resolution = finest_timer_period();
  timer->period = milliseconds * counts_per_millisecond();
  timer->due = performance_count() + timer->period;
  timeBeginPeriod(timer->resolution);
  timer->id = timeSetEvent(milliseconds, 0, timer_tick, reinterpret_cast<DWORD_PTR>(timer),
                           TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
  if (timer->id == 0) {
    timeEndPeriod(timer->resolution);
    delete timer;
    return nullptr;
  }
  return reinterpret_cast<TimerHandle>(timer);
}

void stop_periodic_timer(TimerHandle timer) {
  if (timer == nullptr) return;
  Win32Timer* record = timer_of(timer);
  // With TIME_KILL_SYNCHRONOUS, timeKillEvent returns once no tick of the
  // timer runs or can run any more; then the record may go.
  timeKillEvent(record->id);
  timeEndPeriod(record->resolution);
  delete record;
}

ThreadHandle create_thread(ThreadRoutine routine, void* argument, bool suspended) {
  auto* thread = new (std::nothrow) Win32Thread;
  if (thread == nullptr) return nullptr;
  thread->routine = routine;
  thread->argument = argument;
  // Created held, so the record is complete before the routine can start.
  thread->handle = CreateThread(nullptr, 0, thread_start, thread, CREATE_SUSPENDED, nullptr);
  if (thread->handle == nullptr) {
    delete thread;
    return nullptr;
  }
  if (!suspended) ResumeThread(thread->handle);
  return reinterpret_cast<ThreadHandle>(thread);
}

void resume_thread(ThreadHandle thread) {
  if (thread != nullptr) ResumeThread(thread_of(thread)->handle);
}

bool wait_thread(ThreadHandle thread, unsigned milliseconds) {
  if (thread == nullptr) return true;
  return WaitForSingleObject(thread_of(thread)->handle, milliseconds) == WAIT_OBJECT_0;
}

void close_thread(ThreadHandle thread) {
  if (thread == nullptr) return;
  Win32Thread* record = thread_of(thread);
  // No forced termination: a thread still held is let go, and one still
  // running is waited for, since it may use memory its owner frees next.
  DWORD held = 0;
  do held = ResumeThread(record->handle);
  while (held != static_cast<DWORD>(-1) && held > 1);
  WaitForSingleObject(record->handle, INFINITE);
  CloseHandle(record->handle);
  delete record;
}

bool set_highest_thread_priority(ThreadHandle thread) {
  if (thread == nullptr) return false;
  return SetThreadPriority(thread_of(thread)->handle, THREAD_PRIORITY_TIME_CRITICAL) != 0;
}

void sleep(unsigned milliseconds) { Sleep(milliseconds); }

}  // namespace platform::real_time
