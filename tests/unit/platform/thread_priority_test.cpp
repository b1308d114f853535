// The player thread's priority request on POSIX: the highest priority the
// system grants this user, whatever the user may have.
//
// Real threads where this machine can show the case on request: a
// privileged process, and a forked child that drops to an unprivileged user
// whose limits allow nothing. The limits in between (a real-time or a nice
// allowance) need a raised hard limit, which a process may set only with a
// privilege test machines often lack; for them the system's answers come
// from a fake that follows the kernel's rules.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/posix/thread_priority.h"
#include "platform/real_time.h"

namespace {

namespace rt = platform::real_time;

const int TOP = sched_get_priority_max(SCHED_FIFO);

// What a kernel answers a process with these rights and limits.
class FakeSystem : public platform::posix::PriorityCalls {
 public:
  bool privileged = false;
  bool real_time_allowed = true;  // false: a control group without real-time budget
  rlim_t real_time_allowance = 0;
  rlim_t nice_allowance = 0;
  int nice_value = 0;
  int real_time_priority = 0;  // 0: not in real time

  bool set_real_time(int priority) override {
    if (!real_time_allowed || (!privileged && static_cast<rlim_t>(priority) > real_time_allowance)) return false;
    real_time_priority = priority;
    return true;
  }
  int nice() override { return nice_value; }
  bool set_nice(int value) override {
    if (value < nice_value && !privileged && static_cast<rlim_t>(20 - value) > nice_allowance) return false;
    nice_value = value;
    return true;
  }
  rlim_t real_time_limit() override { return real_time_allowance; }
  rlim_t nice_limit() override { return nice_allowance; }
};

struct RequestRow {
  const char* name;
  bool privileged, real_time_allowed;
  rlim_t real_time_limit, nice_limit;
  int start_nice;
  bool granted;
  int real_time_priority, nice;
};

TEST(ThreadPriority, RequestTakesTheHighestPriorityTheLimitsGrant) {
  const RequestRow rows[] = {
      {"privileged", true, true, 0, 0, 0, true, TOP, 0},
      {"real time within the user's limit", false, true, 10, 0, 0, true, 10, 0},
      {"a real-time limit above the top", false, true, RLIM_INFINITY, 0, 0, true, TOP, 0},
      {"no real time: the lowest nice the limit allows", false, true, 0, 25, 0, true, 0, -5},
      {"a nice limit beyond the highest nice", false, true, 0, 60, 0, true, 0, -20},
      {"real time refused even to the privileged", true, false, 0, 0, 0, true, 0, -20},
      {"real time refused within the user's limit", false, false, 10, 30, 0, true, 0, -10},
      {"nothing allowed", false, true, 0, 0, 0, false, 0, 0},
      {"already above what the limit allows", false, true, 0, 25, -10, false, 0, -10},
  };
  for (const RequestRow& row : rows) {
    FakeSystem system;
    system.privileged = row.privileged;
    system.real_time_allowed = row.real_time_allowed;
    system.real_time_allowance = row.real_time_limit;
    system.nice_allowance = row.nice_limit;
    system.nice_value = row.start_nice;
    EXPECT_EQ(platform::posix::request_highest_priority(system), row.granted) << row.name;
    EXPECT_EQ(system.real_time_priority, row.real_time_priority) << row.name;
    EXPECT_EQ(system.nice_value, row.nice) << row.name;
  }
}

// What a thread found itself running at.
struct Priority {
  int granted = -1;
  int policy = -1;
  int real_time_priority = -1;
  int nice = 99;
};

unsigned record_own_priority(void* argument) {
  auto* priority = static_cast<Priority*>(argument);
  sched_param parameter{};
  pthread_getschedparam(pthread_self(), &priority->policy, &parameter);
  priority->real_time_priority = parameter.sched_priority;
  errno = 0;
  priority->nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  return 0;
}

// In a forked child, so that nothing of this process changes: optionally
// drops to the unprivileged user "nobody" with no real-time and no nice
// allowance, then starts a real-time thread held until its priority has been
// requested, and reports what the request said and what the thread got.
Priority request_in_child(bool unprivileged) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    Priority priority;
    bool ready = true;
    if (unprivileged) {
      rlimit none{};
      getrlimit(RLIMIT_RTPRIO, &none);
      none.rlim_cur = 0;
      ready = setrlimit(RLIMIT_RTPRIO, &none) == 0;
      getrlimit(RLIMIT_NICE, &none);
      none.rlim_cur = 0;
      ready = ready && setrlimit(RLIMIT_NICE, &none) == 0;
      if (geteuid() == 0) ready = ready && setgid(65534) == 0 && setuid(65534) == 0;
    }
    if (ready) {
      platform::ThreadHandle thread = rt::create_thread(record_own_priority, &priority, true);
      priority.granted = rt::set_highest_thread_priority(thread) ? 1 : 0;
      rt::resume_thread(thread);
      rt::close_thread(thread);
    }
    const bool sent = write(pipe_ends[1], &priority, sizeof priority) == static_cast<ssize_t>(sizeof priority);
    _exit(sent ? 0 : 1);
  }
  close(pipe_ends[1]);
  Priority priority;
  if (child < 0 || read(pipe_ends[0], &priority, sizeof priority) != static_cast<ssize_t>(sizeof priority))
    priority = {};
  close(pipe_ends[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return priority;
}

// Whether this machine lets a privileged process run in real time at all
// (a container may withhold it even from root).
bool privileged_real_time_allowed() {
  const pid_t child = fork();
  if (child == 0) {
    sched_param parameter{};
    parameter.sched_priority = TOP;
    _exit(sched_setscheduler(0, SCHED_FIFO, &parameter) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ThreadPriority, APrivilegedProcessGetsRealTimeAtTheTop) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  const Priority got = request_in_child(false);
  EXPECT_EQ(got.granted, 1);
  if (privileged_real_time_allowed()) {
    EXPECT_EQ(got.policy, SCHED_FIFO);
    EXPECT_EQ(got.real_time_priority, TOP);
  } else {
    EXPECT_EQ(got.policy, SCHED_OTHER);
    EXPECT_EQ(got.nice, -20);
  }
}

TEST(ThreadPriority, AUserAllowedNothingIsRefusedAndTheThreadKeepsItsPriority) {
  const Priority got = request_in_child(true);
  EXPECT_EQ(got.granted, 0);
  EXPECT_EQ(got.policy, SCHED_OTHER);
  EXPECT_EQ(got.nice, getpriority(PRIO_PROCESS, 0));
}

}  // namespace
