// Threads and time in virtual time: the clock moves only when a wait or a
// sleep moves it, and its timers fire by it.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/timer_schedule.h"
#include "platform/virtual_time.h"

namespace vt = platform::virtual_time;
using platform::WaitResult;

namespace {

class VirtualTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { vt::reset_clock(); }
};

TEST(TimerSchedule, NextDeadlineKeepsThePaceButNeverBurstsAfterAStall) {
  struct Row {
    std::uint64_t due, now, next;
  };
  const Row rows[] = {
      {100, 100, 110},        // on time
      {100, 107, 110},        // woken late within the period: the pace is kept
      {100, 110, 120},        // a whole period late: one firing, then a period from now
      {100, 1005, 1015},      // stalled for 90 periods: no burst of 90 firings
      {100, 3600100, 3600110},  // suspended for an hour
  };
  for (const Row& row : rows) EXPECT_EQ(platform::next_timer_deadline(row.due, row.now, 10), row.next) << row.now;
}

TEST(TimerSchedule, TicksOfASystemTimerFireAtTheirPaceAndABurstFiresOnce) {
  // Ticks of a system timer with a period of 10, as they arrive, and whether
  // each fires; `due` starts one period after a start at 0.
  struct Row {
    std::uint64_t now;
    bool fires;
    std::uint64_t due_after;
  };
  const Row rows[] = {
      {10, true, 20},    // on time
      {23, true, 30},    // late within the period: the pace is kept
      {29, true, 39},    // early: the next deadline counts from the tick
      {38, true, 48},    // early again, by less than half a period
      {100, true, 110},  // after a stall: one firing...
      {100, false, 110}, // ...and the burst of missed ticks fires nothing
      {101, false, 110},
      {104, false, 110},
      {105, true, 115},  // half a period early still fires
      {115, true, 125},
  };
  std::uint64_t due = 10;
  for (const Row& row : rows) {
    EXPECT_EQ(platform::periodic_tick_fires(due, row.now, 10), row.fires) << row.now;
    EXPECT_EQ(due, row.due_after) << row.now;
  }
}

TEST_F(VirtualTimeTest, EventsResetAsAskedAndTheFirstOfTwoWins) {
  platform::EventHandle manual = vt::create_event(true);
  platform::EventHandle automatic = vt::create_event(false);
  EXPECT_EQ(vt::wait_events(manual, automatic, 0), WaitResult::timeout);
  vt::set_event(manual);
  vt::set_event(automatic);
  EXPECT_EQ(vt::wait_events(manual, automatic, 0), WaitResult::first);
  EXPECT_EQ(vt::wait_events(manual, automatic, 0), WaitResult::first) << "a manual-reset event stays set";
  EXPECT_EQ(vt::wait_events(automatic, nullptr, 0), WaitResult::first);
  EXPECT_EQ(vt::wait_events(automatic, nullptr, 0), WaitResult::timeout) << "an auto-reset event is taken once";
  EXPECT_EQ(vt::wait_events(nullptr, manual, 0), WaitResult::second);
  EXPECT_EQ(vt::now(), 0u) << "polls leave the clock alone";
  vt::close_event(manual);
  vt::close_event(automatic);
}

TEST_F(VirtualTimeTest, WaitsAdvanceTheClockToTheTimeoutOrTheTimersFiring) {
  platform::EventHandle event = vt::create_event(false);
  EXPECT_EQ(vt::wait_events(event, nullptr, 25), WaitResult::timeout);
  EXPECT_EQ(vt::now(), 25u);
  platform::TimerHandle timer = vt::start_periodic_timer(10, event);
  ASSERT_NE(timer, nullptr);
  for (std::uint64_t firing : {35u, 45u, 55u}) {
    EXPECT_EQ(vt::wait_events(event, nullptr, 100), WaitResult::first);
    EXPECT_EQ(vt::now(), firing);
  }
  vt::sleep(4);
  EXPECT_EQ(vt::now(), 59u);
  vt::stop_periodic_timer(timer);
  EXPECT_EQ(vt::wait_events(event, nullptr, 100), WaitResult::timeout) << "a stopped timer sets nothing";
  EXPECT_EQ(vt::now(), 159u);
  vt::close_event(event);
}

TEST_F(VirtualTimeTest, AfterAStallTheTimerFiresOnceAndThenAPeriodLater) {
  platform::EventHandle event = vt::create_event(false);
  platform::TimerHandle timer = vt::start_periodic_timer(10, event);
  vt::advance(1005);
  EXPECT_EQ(vt::wait_events(event, nullptr, 0), WaitResult::first);
  EXPECT_EQ(vt::wait_events(event, nullptr, 0), WaitResult::timeout);
  EXPECT_EQ(vt::wait_events(event, nullptr, 100), WaitResult::first);
  EXPECT_EQ(vt::now(), 1015u);
  vt::stop_periodic_timer(timer);
  vt::close_event(event);
}

std::atomic<int> runs{0};
unsigned count_run(void*) {
  runs.fetch_add(1);
  return 0;
}

TEST_F(VirtualTimeTest, ThreadsRunForRealAndAreRefusedARaisedPriority) {
  runs = 0;
  platform::ThreadHandle held = vt::create_thread(count_run, nullptr, true);
  ASSERT_NE(held, nullptr);
  EXPECT_FALSE(vt::wait_thread(held, 0));
  EXPECT_FALSE(vt::set_highest_thread_priority(held));
  vt::resume_thread(held);
  EXPECT_TRUE(vt::wait_thread(held, 60000));
  EXPECT_EQ(runs.load(), 1);
  vt::close_thread(held);

  // Closing a thread that was never resumed lets it run to its end first.
  platform::ThreadHandle never_resumed = vt::create_thread(count_run, nullptr, true);
  vt::close_thread(never_resumed);
  EXPECT_EQ(runs.load(), 2);
}

}  // namespace
