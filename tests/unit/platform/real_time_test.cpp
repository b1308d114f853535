// Threads and time in real time on POSIX: events, the periodic timer,
// threads and their priority. Waits are for conditions; where a test must
// show that something does not happen, it waits a while and finds it still
// not done, which a slow machine cannot turn into a false failure.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/real_time.h"

namespace rt = platform::real_time;
using platform::WaitResult;

namespace {

// Long enough for anything that is going to happen on a busy machine.
constexpr unsigned PATIENCE_MS = 60000;

TEST(RealTime, EventsResetAsAskedAndTheFirstOfTwoWins) {
  platform::EventHandle manual = rt::create_event(true);
  platform::EventHandle automatic = rt::create_event(false);
  ASSERT_NE(manual, nullptr);
  EXPECT_EQ(rt::wait_events(manual, automatic, 0), WaitResult::timeout);
  EXPECT_EQ(rt::wait_events(manual, automatic, 20), WaitResult::timeout);
  rt::set_event(manual);
  rt::set_event(automatic);
  EXPECT_EQ(rt::wait_events(manual, automatic, 0), WaitResult::first);
  EXPECT_EQ(rt::wait_events(manual, nullptr, 0), WaitResult::first) << "a manual-reset event stays set";
  EXPECT_EQ(rt::wait_events(nullptr, automatic, 0), WaitResult::second);
  EXPECT_EQ(rt::wait_events(automatic, nullptr, 0), WaitResult::timeout) << "an auto-reset event is taken once";
  rt::close_event(manual);
  rt::close_event(automatic);
}

struct Handoff {
  platform::EventHandle request = nullptr;
  platform::EventHandle answer = nullptr;
};

unsigned answer_request(void* argument) {
  auto* handoff = static_cast<Handoff*>(argument);
  if (rt::wait_events(handoff->request, nullptr, PATIENCE_MS) == WaitResult::first) rt::set_event(handoff->answer);
  return 0;
}

TEST(RealTime, AnEventSetOnOneThreadEndsTheWaitOnAnother) {
  Handoff handoff{rt::create_event(false), rt::create_event(false)};
  platform::ThreadHandle thread = rt::create_thread(answer_request, &handoff, false);
  ASSERT_NE(thread, nullptr);
  rt::set_event(handoff.request);
  EXPECT_EQ(rt::wait_events(handoff.answer, nullptr, PATIENCE_MS), WaitResult::first);
  EXPECT_TRUE(rt::wait_thread(thread, PATIENCE_MS));
  rt::close_thread(thread);
  rt::close_event(handoff.request);
  rt::close_event(handoff.answer);
}

TEST(RealTime, TheTimerSetsItsEventUntilItIsStopped) {
  platform::EventHandle event = rt::create_event(false);
  EXPECT_EQ(rt::start_periodic_timer(0, event), nullptr);
  EXPECT_EQ(rt::start_periodic_timer(10, nullptr), nullptr);
  platform::TimerHandle timer = rt::start_periodic_timer(10, event);
  ASSERT_NE(timer, nullptr);
  for (int firing = 0; firing < 5; ++firing)
    ASSERT_EQ(rt::wait_events(event, nullptr, PATIENCE_MS), WaitResult::first) << firing;
  rt::stop_periodic_timer(timer);
  rt::wait_events(event, nullptr, 0);  // one firing may have come before the stop
  EXPECT_EQ(rt::wait_events(event, nullptr, 50), WaitResult::timeout) << "a stopped timer sets nothing";
  rt::close_event(event);
}

std::atomic<int> runs{0};
unsigned count_run(void*) {
  runs.fetch_add(1);
  return 0;
}

TEST(RealTime, ASuspendedThreadRunsOnlyOnceResumedOrClosed) {
  runs = 0;
  platform::ThreadHandle held = rt::create_thread(count_run, nullptr, true);
  ASSERT_NE(held, nullptr);
  EXPECT_FALSE(rt::wait_thread(held, 20));
  EXPECT_EQ(runs.load(), 0);
  rt::resume_thread(held);
  EXPECT_TRUE(rt::wait_thread(held, PATIENCE_MS));
  EXPECT_EQ(runs.load(), 1);
  rt::close_thread(held);

  platform::ThreadHandle never_resumed = rt::create_thread(count_run, nullptr, true);
  rt::close_thread(never_resumed);
  EXPECT_EQ(runs.load(), 2);
  EXPECT_TRUE(rt::wait_thread(nullptr, 0));
  EXPECT_FALSE(rt::set_highest_thread_priority(nullptr));
}

}  // namespace
