// Threads, events, periodic timers and sleeping in real time on POSIX
// systems (platform/real_time.h).
//
// Every lock the player thread takes is shared with threads of lower
// priority (the user-interface thread sets the stop event and waits for the
// thread's end), so every lock here inherits priority: a low-priority
// holder runs at the waiter's priority until it lets go. Every wait runs
// on CLOCK_MONOTONIC, which neither jumps with the calendar nor counts a
// suspend.
#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <new>

#include "platform/posix/thread_priority.h"
#include "platform/real_time.h"
#include "platform/event_flags.h"
#include "platform/timer_schedule.h"

namespace platform::real_time {
namespace {

constexpr std::uint64_t NS_PER_MS = 1000000;
constexpr std::uint64_t NS_PER_S = 1000000000;

std::uint64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * NS_PER_S + static_cast<std::uint64_t>(now.tv_nsec);
}

timespec to_timespec(std::uint64_t ns) {
  timespec result{};
  result.tv_sec = static_cast<time_t>(ns / NS_PER_S);
  result.tv_nsec = static_cast<long>(ns % NS_PER_S);
  return result;
}

// A lock that inherits priority and a condition that waits on the
// monotonic clock, together.
struct Lock {
  pthread_mutex_t mutex;
  pthread_cond_t condition;

  Lock() {
    pthread_mutexattr_t mutex_attributes;
    pthread_mutexattr_init(&mutex_attributes);
    pthread_mutexattr_setprotocol(&mutex_attributes, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(&mutex, &mutex_attributes);
    pthread_mutexattr_destroy(&mutex_attributes);
    pthread_condattr_t condition_attributes;
    pthread_condattr_init(&condition_attributes);
    pthread_condattr_setclock(&condition_attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&condition, &condition_attributes);
    pthread_condattr_destroy(&condition_attributes);
  }
  ~Lock() {
    pthread_cond_destroy(&condition);
    pthread_mutex_destroy(&mutex);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  void lock() { pthread_mutex_lock(&mutex); }
  void unlock() { pthread_mutex_unlock(&mutex); }
  void notify_all() { pthread_cond_broadcast(&condition); }
  void wait() { pthread_cond_wait(&condition, &mutex); }
  // False once the deadline (monotonic nanoseconds) has passed.
  bool wait_until(std::uint64_t deadline) {
    const timespec until = to_timespec(deadline);
    return pthread_cond_timedwait(&condition, &mutex, &until) != ETIMEDOUT;
  }
};

class Locked {
 public:
  explicit Locked(Lock& lock) : lock_(lock) { lock_.lock(); }
  ~Locked() { lock_.unlock(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  Lock& lock_;
};

using Event = EventFlags;

struct Timer {
  Event* event = nullptr;
  std::uint64_t period_ns = 0;
  pthread_t thread{};
  Lock lock;
  bool stopping = false;
};

struct Thread {
  ThreadRoutine routine = nullptr;
  void* argument = nullptr;
  pthread_t id{};
  pid_t system_id = 0;  // the kernel's id, for its nice value; 0 until it runs
  Lock lock;
  bool released = false;  // false while held by a suspended start
  bool finished = false;
};

Event* event_of(EventHandle handle) { return reinterpret_cast<Event*>(handle); }
Timer* timer_of(TimerHandle handle) { return reinterpret_cast<Timer*>(handle); }
Thread* thread_of(ThreadHandle handle) { return reinterpret_cast<Thread*>(handle); }

// One lock and one condition for every event: a wait on two events needs a
// single place to sleep, and events change rarely (100 times a second).
// Never destroyed, so no thread can outlive it at exit.
Lock& event_lock() {
  static Lock& lock = *new Lock;
  return lock;
}

void signal(Event* event) {
  if (event == nullptr) return;
  Locked locked(event_lock());
  event->signalled = true;
  event_lock().notify_all();
}

// The priority calls for one thread of this process.
class SystemPriorityCalls : public posix::PriorityCalls {
 public:
  SystemPriorityCalls(pthread_t thread, pid_t system_id) : thread_(thread), system_id_(system_id) {}

  bool set_real_time(int priority) override {
    sched_param parameter{};
    parameter.sched_priority = priority;
    return pthread_setschedparam(thread_, SCHED_FIFO, &parameter) == 0;
  }
  int nice() override {
    errno = 0;
    const int value = getpriority(PRIO_PROCESS, static_cast<id_t>(system_id_));
    return errno == 0 ? value : 0;
  }
  bool set_nice(int value) override { return setpriority(PRIO_PROCESS, static_cast<id_t>(system_id_), value) == 0; }
  rlim_t real_time_limit() override { return soft_limit(RLIMIT_RTPRIO); }
  rlim_t nice_limit() override { return soft_limit(RLIMIT_NICE); }

 private:
  static rlim_t soft_limit(int resource) {
    rlimit limit{};
    return getrlimit(resource, &limit) == 0 ? limit.rlim_cur : 0;
  }

  pthread_t thread_;
  pid_t system_id_;
};

// The timer's thread: sets the event at every deadline until stopped. It
// asks for the highest priority for itself, as the player thread does, so
// that the player's wake-ups come on time.
void* timer_main(void* argument) {
  auto* timer = static_cast<Timer*>(argument);
  SystemPriorityCalls priority(pthread_self(), gettid());
  posix::request_highest_priority(priority);
  std::uint64_t due = monotonic_ns() + timer->period_ns;
  timer->lock.lock();
  while (!timer->stopping) {
    if (timer->lock.wait_until(due) || timer->stopping) continue;
    if (monotonic_ns() < due) continue;
    timer->lock.unlock();
    signal(timer->event);
    timer->lock.lock();
    due = next_timer_deadline(due, monotonic_ns(), timer->period_ns);
  }
  timer->lock.unlock();
  return nullptr;
}

void* thread_main(void* argument) {
  auto* thread = static_cast<Thread*>(argument);
  {
    Locked locked(thread->lock);
    thread->system_id = gettid();
    thread->lock.notify_all();
    while (!thread->released) thread->lock.wait();
  }
  thread->routine(thread->argument);
  Locked locked(thread->lock);
  thread->finished = true;
  thread->lock.notify_all();
  return nullptr;
}

}  // namespace

EventHandle create_event(bool manual_reset) { return reinterpret_cast<EventHandle>(new_event_flags(manual_reset)); }

void set_event(EventHandle event) { signal(event_of(event)); }

void close_event(EventHandle event) { delete event_of(event); }

WaitResult wait_events(EventHandle first_handle, EventHandle second_handle, unsigned milliseconds) {
  Event* first = event_of(first_handle);
  Event* second = event_of(second_handle);
  Locked locked(event_lock());
  WaitResult result = take_either_event(first, second);
  if (result != WaitResult::timeout || milliseconds == 0) return result;
  const std::uint64_t deadline = monotonic_ns() + milliseconds * NS_PER_MS;
  for (;;) {
    const bool woken = event_lock().wait_until(deadline);
    result = take_either_event(first, second);
    if (result != WaitResult::timeout || !woken) return result;
  }
}

TimerHandle start_periodic_timer(unsigned milliseconds, EventHandle event) {
  if (event == nullptr || milliseconds == 0) return nullptr;
  auto* timer = new (std::nothrow) Timer;
  if (timer == nullptr) return nullptr;
  timer->event = event_of(event);
  timer->period_ns = milliseconds * NS_PER_MS;
  if (pthread_create(&timer->thread, nullptr, timer_main, timer) != 0) {
    delete timer;
    return nullptr;
  }
  return reinterpret_cast<TimerHandle>(timer);
}

void stop_periodic_timer(TimerHandle handle) {
  Timer* timer = timer_of(handle);
  if (timer == nullptr) return;
  {
    Locked locked(timer->lock);
    timer->stopping = true;
    timer->lock.notify_all();
  }
  pthread_join(timer->thread, nullptr);
  delete timer;
}

ThreadHandle create_thread(ThreadRoutine routine, void* argument, bool suspended) {
  auto* thread = new (std::nothrow) Thread;
  if (thread == nullptr) return nullptr;
  thread->routine = routine;
  thread->argument = argument;
  thread->released = !suspended;
  if (pthread_create(&thread->id, nullptr, thread_main, thread) != 0) {
    delete thread;
    return nullptr;
  }
  return reinterpret_cast<ThreadHandle>(thread);
}

void resume_thread(ThreadHandle handle) {
  Thread* thread = thread_of(handle);
  if (thread == nullptr) return;
  Locked locked(thread->lock);
  thread->released = true;
  thread->lock.notify_all();
}

bool wait_thread(ThreadHandle handle, unsigned milliseconds) {
  Thread* thread = thread_of(handle);
  if (thread == nullptr) return true;
  const std::uint64_t deadline = monotonic_ns() + milliseconds * NS_PER_MS;
  Locked locked(thread->lock);
  while (!thread->finished)
    if (!thread->lock.wait_until(deadline)) break;
  return thread->finished;
}

void close_thread(ThreadHandle handle) {
  Thread* thread = thread_of(handle);
  if (thread == nullptr) return;
  real_time::resume_thread(handle);
  pthread_join(thread->id, nullptr);
  delete thread;
}

bool set_highest_thread_priority(ThreadHandle handle) {
  Thread* thread = thread_of(handle);
  if (thread == nullptr) return false;
  pid_t system_id;
  {
    // The thread records its kernel id as the first thing it does.
    Locked locked(thread->lock);
    while (thread->system_id == 0) thread->lock.wait();
    system_id = thread->system_id;
  }
  SystemPriorityCalls calls(thread->id, system_id);
  return posix::request_highest_priority(calls);
}

void sleep(unsigned milliseconds) {
  const timespec until = to_timespec(monotonic_ns() + milliseconds * NS_PER_MS);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

}  // namespace platform::real_time
