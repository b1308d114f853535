// The Windows backend's own steps, run under Wine with a sound server:
// kernel events and their waits, the 10 ms multimedia timer, threads held and
// let go, and the DirectSound device, buffers and ring as SoundOutput uses
// them. Waits are for conditions, each with a generous limit.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "platform/real_time.h"
#include "platform/sound_device.h"
#include "platform/window.h"

namespace rt = platform::real_time;
using platform::WaitResult;

namespace {

// This is a generous bound for every wait that should succeed; a passing test returns long before
// it.
constexpr unsigned LIMIT_MS = 10000;
constexpr std::uint32_t RING = 32768;

TEST(Events, AutoResetReleasesOneWaitAndManualResetStaysSet) {
  auto* automatic = rt::create_event(false);
  auto* manual = rt::create_event(true);
  ASSERT_NE(automatic, nullptr);
  ASSERT_NE(manual, nullptr);
  // A timeout of 0 polls: the result tells which event is set without blocking.
  EXPECT_EQ(rt::wait_events(automatic, nullptr, 0), WaitResult::timeout) << "created not signalled";
  rt::set_event(automatic);
  EXPECT_EQ(rt::wait_events(automatic, nullptr, 0), WaitResult::first);
  EXPECT_EQ(rt::wait_events(automatic, nullptr, 0), WaitResult::timeout) << "cleared by the wait it released";
  rt::set_event(manual);
  EXPECT_EQ(rt::wait_events(manual, nullptr, 0), WaitResult::first);
  EXPECT_EQ(rt::wait_events(manual, nullptr, 0), WaitResult::first) << "stays set";
  rt::close_event(automatic);
  rt::close_event(manual);
}

TEST(Events, WaitOnTwoNamesTheOneSetAndTheFirstWhenBoth) {
  auto* first = rt::create_event(false);
  auto* second = rt::create_event(false);
  EXPECT_EQ(rt::wait_events(first, second, 1), WaitResult::timeout);
  rt::set_event(second);
  EXPECT_EQ(rt::wait_events(first, second, 0), WaitResult::second);
  rt::set_event(first);
  rt::set_event(second);
  // With both events set, the wait names the first. Being auto-reset, only that one is cleared, so
  // the next poll still finds the second set.
  EXPECT_EQ(rt::wait_events(first, second, 0), WaitResult::first);
  EXPECT_EQ(rt::wait_events(first, second, 0), WaitResult::second);
  rt::close_event(first);
  rt::close_event(second);
}

TEST(PeriodicTimer, SetsItsEventAgainAndAgainUntilStopped) {
  auto* event = rt::create_event(false);
  auto* timer = rt::start_periodic_timer(10, event);
  ASSERT_NE(timer, nullptr);
  for (int tick = 0; tick < 20; ++tick) ASSERT_EQ(rt::wait_events(event, nullptr, LIMIT_MS), WaitResult::first) << tick;
  rt::stop_periodic_timer(timer);
  // The timer may fire between the last wait and the stop. This poll clears such a firing, so the
  // 100 ms wait below sees only firings after the stop, which spans ten 10 ms periods.
  rt::wait_events(event, nullptr, 0);  // a firing just before the stop
  EXPECT_EQ(rt::wait_events(event, nullptr, 100), WaitResult::timeout) << "ten periods without a firing";
  rt::close_event(event);
}

TEST(PeriodicTimer, NeedsAnEvent) { EXPECT_EQ(rt::start_periodic_timer(10, nullptr), nullptr); }

// This struct is shared between the test and the worker thread. The count is atomic because the
// test reads it while the thread may write it. A non-null release makes the thread block after
// counting until that event is set.
struct Counter {
  std::atomic<int> count{0};
  platform::EventHandle release = nullptr;
};

unsigned count_and_wait(void* argument) {
  auto* run = static_cast<Counter*>(argument);
  ++run->count;
  if (run->release != nullptr) rt::wait_events(run->release, nullptr, LIMIT_MS);
  return 0;
}

TEST(Threads, HeldThreadStartsOnlyWhenLetGo) {
  Counter run;
  // The thread is created held, so the 50 ms wait must time out with the count still 0, showing
  // the body has not begun.
  auto* thread = rt::create_thread(count_and_wait, &run, true);
  ASSERT_NE(thread, nullptr);
  EXPECT_FALSE(rt::wait_thread(thread, 50));
  EXPECT_EQ(run.count, 0);
  rt::resume_thread(thread);
  EXPECT_TRUE(rt::wait_thread(thread, LIMIT_MS));
  EXPECT_EQ(run.count, 1);
  rt::close_thread(thread);
}

TEST(Threads, RunsAtTimeCriticalPriorityAndIsWaitedForToItsEnd) {
  Counter run;
  // The event is manual-reset and not yet set, so the thread stays alive after counting until the
  // test sets it.
  run.release = rt::create_event(true);
  auto* thread = rt::create_thread(count_and_wait, &run, false);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(rt::set_highest_thread_priority(thread));
  EXPECT_FALSE(rt::wait_thread(thread, 0)) << "still waiting for its release";
  rt::set_event(run.release);
  rt::close_thread(thread);  // returns only once the thread has ended
  EXPECT_EQ(run.count, 1);
  rt::close_event(run.release);
}

// ---- DirectSound ---------------------------------------------------------

std::intptr_t owner_procedure(platform::WindowHandle window, platform::WindowMessage message, std::uintptr_t wparam,
                             std::intptr_t lparam) {
  return platform::default_window_proc(window, message, wparam, lparam);
}

// The cooperative level binds the device to a window: one of the game's
// class, made by the backend's own window steps, never shown.
class DirectSound : public ::testing::Test {
 protected:
  // SetUp builds the owner window and the device for each test; open_stream then carries the
  // device on to a stream.
  void SetUp() override {
    instance = platform::module_handle();
    ASSERT_TRUE(platform::register_window_class(instance, owner_procedure));
    window = platform::create_window(instance, "sound owner", 64, 64, false);
    ASSERT_NE(window, nullptr);
    device = platform::sound_create_device();
    ASSERT_NE(device, nullptr) << "no DirectSound device: is the sound server running?";
  }
  // Resources are released in the opposite order of creation: the buffers before the device, then
  // the window before its class.
  void TearDown() override {
    platform::sound_release_buffer(stream);
    platform::sound_release_buffer(primary);
    platform::sound_release_device(device);
    if (window != nullptr) platform::destroy_window(window);
    platform::unregister_window_class(instance);
  }

  // This is 8-bit stereo at 44100 Hz. Two channels of 1 byte give a block_align of 2, and 44100
  // frames of 2 bytes give 88200 bytes per second.
  static platform::PcmFormat stereo() {
    platform::PcmFormat format;
    format.channels = 2;
    format.samples_per_second = 44100;
    format.bits_per_sample = 8;
    format.block_align = 2;
    format.average_bytes_per_second = 88200;
    return format;
  }

  // The device steps of SoundOutput::open up to a silent, looping stream.
  void open_stream() {
    // already_initialised is accepted, since a freshly created device reports exactly that, as the
    // next test checks.
    ASSERT_NE(platform::sound_initialise(device), platform::SoundResult::failed);
    // The cooperative level is set before the primary buffer is created and given its format.
    ASSERT_TRUE(platform::sound_set_cooperative_level(device, window));
    primary = platform::sound_create_primary_buffer(device);
    ASSERT_NE(primary, nullptr);
    EXPECT_TRUE(platform::sound_set_format(primary, stereo()));
    EXPECT_TRUE(platform::sound_play(primary, false));
    stream = platform::sound_create_stream(device, RING, stereo());
    ASSERT_NE(stream, nullptr);
  }

  platform::InstanceHandle instance = nullptr;
  platform::WindowHandle window = nullptr;
  platform::SoundDevice device = nullptr;
  platform::SoundBuffer primary = nullptr;
  platform::SoundBuffer stream = nullptr;
};

TEST_F(DirectSound, CreatedDeviceCountsAsInitialised) {
  EXPECT_EQ(platform::sound_initialise(device), platform::SoundResult::already_initialised);
}

TEST_F(DirectSound, WholeRingLocksAsOneRegionAndAWrappingRangeAsTwo) {
  open_stream();
  platform::SoundRegions whole;
  ASSERT_TRUE(platform::sound_lock(stream, 0, RING, whole));
  EXPECT_EQ(whole.first_bytes, RING);
  EXPECT_EQ(whole.second_bytes, 0u);
  // The value 128 is silence in unsigned 8-bit PCM, so the ring starts out silent.
  std::memset(whole.first, 128, whole.first_bytes);
  EXPECT_TRUE(platform::sound_unlock(stream, whole));

  platform::SoundRegions wrapped;
  // This 1764-byte range of 882 frames starts 768 bytes before the end. It splits into 768 bytes
  // up to the end and 1764 - 768 = 996 bytes from the ring's start.
  ASSERT_TRUE(platform::sound_lock(stream, RING - 768, 1764, wrapped));
  EXPECT_EQ(wrapped.first_bytes, 768u);
  EXPECT_EQ(wrapped.second_bytes, 996u);
  ASSERT_NE(wrapped.second, nullptr);
  EXPECT_EQ(wrapped.second, whole.first) << "the second region is the ring's start";
  EXPECT_TRUE(platform::sound_unlock(stream, wrapped));
}

TEST_F(DirectSound, LoopingStreamPlaysRoundTheRingAtNeutralSettings) {
  open_stream();
  platform::SoundRegions whole;
  ASSERT_TRUE(platform::sound_lock(stream, 0, RING, whole));
  std::memset(whole.first, 128, whole.first_bytes);
  ASSERT_TRUE(platform::sound_unlock(stream, whole));
  // These are neutral settings: volume 0, the format's own rate of 44100 Hz, and pan 0.
  EXPECT_TRUE(platform::sound_set_volume(stream, 0));
  EXPECT_TRUE(platform::sound_set_frequency(stream, 44100));
  EXPECT_TRUE(platform::sound_set_pan(stream, 0));
  ASSERT_TRUE(platform::sound_play(stream, true));

  // The play cursor moves on and, looping, comes round past the ring's end.
  std::uint32_t play = 0, write = 0, highest = 0;
  bool wrapped = false;
  // The cursor is polled every 5 ms up to LIMIT_MS and must stay inside the ring. A position below
  // the highest seen so far means it has come round past the end.
  for (unsigned waited = 0; waited < LIMIT_MS && !wrapped; waited += 5) {
    ASSERT_TRUE(platform::sound_get_position(stream, play, write));
    ASSERT_LT(play, RING);
    wrapped = play < highest;
    if (play > highest) highest = play;
    rt::sleep(5);
  }
  EXPECT_TRUE(wrapped) << "the play cursor went round the ring";
  EXPECT_TRUE(platform::sound_stop(stream));
}

}  // namespace
