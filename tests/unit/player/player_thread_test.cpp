// MusicPlayer's start and stop with its thread, timer and sound output on
// the test backend, start_music and stop_music, and the player thread's
// promise to allocate nothing while it plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "allocation_counter.h"
#include "module_builder.h"
#include "platform/test/test_backend.h"
#include "platform/test/test_sound.h"
#include "platform/virtual/virtual_sound.h"
#include "player/music.h"
#include "player/music_player.h"

namespace backend = platform::test;
namespace vsound = platform::virtual_sound;

namespace {

// Blocks written into the stream while it plays, kept up to a limit without
// allocating on the player thread.
struct BlockTap {
  // The sound write tap. It copies what still fits into the buffer sized at construction and adds
  // every byte to total, so a tap with limit 0 only counts. used is read and stored separately,
  // not in one atomic step.
  static void take(const std::uint8_t* bytes, std::uint32_t count, void* context) {
    auto* tap = static_cast<BlockTap*>(context);
    const std::size_t used = tap->used.load();
    const std::size_t room = tap->bytes.size() - used;
    // Only the room left is copied: at limit 24 blocks with 22 used, a 3-block write keeps 2,
    // while total still grows by 3.
    std::copy(bytes, bytes + std::min<std::size_t>(count, room), tap->bytes.begin() + static_cast<long>(used));
    tap->used.store(used + std::min<std::size_t>(count, room));
    tap->total.fetch_add(count);
  }
  explicit BlockTap(std::size_t limit) : bytes(limit) {}
  std::vector<std::uint8_t> bytes;
  std::atomic<std::size_t> used{0};
  std::atomic<std::size_t> total{0};
};

// How long a test waits for something that is going to happen, however busy
// the machine: only a fault makes it wait this long.
constexpr unsigned WAIT_MS = 60000;

// Waits (real time) until the tap has seen `count` bytes.
bool wait_for_bytes(const BlockTap& tap, std::size_t count) {
  // The deadline is in real time; the loop polls every 1 ms and returns false on timeout, which
  // callers ASSERT on.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
  while (tap.total.load() < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A note on channel 0 in row 0: a loud looping sample.
ModuleBuilder one_note_song() {
  // 64 bytes of 250 looping from byte 0 over 32 words, the whole sample, at volume 64. Row 0 holds
  // note 13 with instrument 1 and no effect.
  ModuleBuilder builder(1, 1, 1);
  builder.slot(0, 0, 1).sample(1, std::vector<std::uint8_t>(64, 250), 0, 32, 64).step(1, 0, 13, 1, 0, 0);
  return builder;
}

class PlayerThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend::reset();
    backend::reset_sound();
  }
  void TearDown() override {
    // Taps live on the tests' stacks, so the pointer is cleared before anything else can write.
    vsound::set_write_tap(nullptr, nullptr);
    backend::reset_sound();
  }

  // How often the backend recorded a call with this name.
  static long count_calls(const std::string& name) {
    const auto calls = backend::calls();
    return std::count(calls.begin(), calls.end(), name);
  }

  // Built with the fixture, before SetUp resets the backend.
  LoadedModule song{one_note_song()};
};

}  // namespace

// A backend step made to fail, and the code start must then return.
struct StartRow {
  const char* failing_step;
  int code;
};

// gtest names each parameter by its failing step.
void PrintTo(const StartRow& row, std::ostream* out) { *out << row.failing_step; }

class StartCodeTest : public PlayerThreadTest, public ::testing::WithParamInterface<StartRow> {};

TEST_P(StartCodeTest, ReportsEachFailureAndStopsCleanly) {
  const StartRow& row = GetParam();
  {
    MusicPlayer player(&song.module, nullptr, true);
    // Armed after the player is built, just before start.
    backend::fail(row.failing_step);
    EXPECT_EQ(player.start(), row.code);
    EXPECT_EQ(player.stop(), 0);
  }
  // After the failed start, stop and destruction, no virtual sound object is left alive.
  EXPECT_EQ(vsound::live_objects(), 0);
}

// Codes 2 for the sound device or stream, 3 for the event or timer; thread creation and priority
// failures still give 0.
INSTANTIATE_TEST_SUITE_P(Steps, StartCodeTest,
                         ::testing::Values(StartRow{"sound_create_device", 2}, StartRow{"sound_create_stream", 2},
                                           StartRow{"create_event", 3}, StartRow{"start_periodic_timer", 3},
                                           // Neither of these stops the start.
                                           StartRow{"create_thread", 0},
                                           StartRow{"set_highest_thread_priority", 0}),
                         [](const auto& info) { return std::string(info.param.failing_step); });

TEST_F(PlayerThreadTest, StartReportsAModuleThatDoesNotLoadAndAMissingOutput) {
  std::vector<std::uint8_t> not_a_module(600, 0);
  SongModule bad(not_a_module.data(), not_a_module.size());
  // 600 zero bytes do not load: start returns 1 and posts no quit.
  MusicPlayer refused(&bad, nullptr, true);
  EXPECT_EQ(refused.start(), 1);
  EXPECT_FALSE(backend::quit_posted());

  MusicPlayer without_output(&song.module, nullptr, true);
  // With the output deleted and set to null, start returns 3.
  delete without_output.output;
  without_output.output = nullptr;
  EXPECT_EQ(without_output.start(), 3);
}

TEST_F(PlayerThreadTest, StartOpensPansArmsTheTimerAndRunsTheThread) {
  MusicPlayer player(&song.module, nullptr, true);
  ASSERT_EQ(player.start(), 0);
  // Start sets the thread, timer id and timer event; stop clears each back to null and closes the
  // output, leaving its voices null.
  EXPECT_NE(player.thread, nullptr);
  EXPECT_NE(player.timer_id, nullptr);
  EXPECT_NE(player.timer_event, nullptr);
  EXPECT_EQ(count_calls("set_highest_thread_priority"), 1);
  player.stop();
  EXPECT_EQ(player.thread, nullptr);
  EXPECT_EQ(player.timer_id, nullptr);
  EXPECT_EQ(player.timer_event, nullptr);
  EXPECT_EQ(player.output->voices, nullptr) << "closed by stop";
}

TEST_F(PlayerThreadTest, PansChannelsZeroAndThreeLeftOneAndTwoRight) {
  MusicPlayer player(&song.module, nullptr, true);
  backend::fail("create_event");  // start returns after the pans, before the thread
  ASSERT_EQ(player.start(), 3);
  // Voices 0 and 3 get left 1; voices 1 and 2 get left 0.
  const std::uint8_t left[] = {1, 0, 0, 1};
  for (int v = 0; v < 4; ++v) EXPECT_EQ(player.output->voices[v].left, left[v]) << v;
}

TEST_F(PlayerThreadTest, SecondStopReleasesNothing) {
  MusicPlayer player(&song.module, nullptr, true);
  ASSERT_EQ(player.start(), 0);
  EXPECT_EQ(player.stop(), 0);
  // The call log's size after the first stop; a second stop must record no further backend call.
  const auto after_first = backend::calls().size();
  EXPECT_EQ(player.stop(), 0);
  const auto calls = backend::calls();
  EXPECT_EQ(calls.size(), after_first);
}

TEST_F(PlayerThreadTest, StreamBeginsWithTwentyOneSilentBlocks) {
  BlockTap tap(24 * MIX_BUFFER_BYTES);
  vsound::set_write_tap(&BlockTap::take, &tap);
  MusicPlayer player(&song.module, nullptr, true);
  ASSERT_EQ(player.start(), 0);
  ASSERT_TRUE(wait_for_bytes(tap, 24 * MIX_BUFFER_BYTES));
  player.stop();
  // The first 21 blocks are all 128, the unsigned silence. Block 21 carries the note: its first
  // byte is above 128 and the second stays at 128.
  const auto silent_end = tap.bytes.begin() + 21 * MIX_BUFFER_BYTES;
  EXPECT_TRUE(std::all_of(tap.bytes.begin(), silent_end, [](std::uint8_t b) { return b == 128; }));
  EXPECT_FALSE(std::all_of(silent_end, silent_end + MIX_BUFFER_BYTES, [](std::uint8_t b) { return b == 128; }));
  EXPECT_GT(tap.bytes[21 * MIX_BUFFER_BYTES], 128) << "channel 0 sounds on the left";
  EXPECT_EQ(tap.bytes[21 * MIX_BUFFER_BYTES + 1], 128);
}

TEST_F(PlayerThreadTest, PlayerThreadAllocatesNothingWhilePlaying) {
  // Limit 0, so take only counts and never copies.
  BlockTap tap(0);
  vsound::set_write_tap(&BlockTap::take, &tap);
  MusicPlayer player(&song.module, nullptr, true);
  ASSERT_EQ(player.start(), 0);
  // Two blocks are waited for first, so start's own allocations happen before counting begins.
  ASSERT_TRUE(wait_for_bytes(tap, 2 * MIX_BUFFER_BYTES));
  // Counted over the next 100 blocks, however long the machine takes.
  allocations = 0;
  counting_allocations = true;
  // The counter is process-wide, so this wait on the test thread must not allocate either.
  const bool played_on = wait_for_bytes(tap, tap.total.load() + 100 * MIX_BUFFER_BYTES);
  counting_allocations = false;
  player.stop();
  EXPECT_TRUE(played_on) << "the thread played on meanwhile";
  EXPECT_EQ(allocations.load(), 0);
}

TEST_F(PlayerThreadTest, StopEndsAThreadWaitingForRoom) {
  // In real time the virtual device's clock stands still, so once the ring
  // is full the thread waits for room for ever, 10 ms at a time, unless the
  // stop request ends the wait.
  backend::use_virtual_time(false);
  BlockTap tap(0);
  vsound::set_write_tap(&BlockTap::take, &tap);
  MusicPlayer player(&song.module, nullptr, true);
  ASSERT_EQ(player.start(), 0);
  // 18 blocks is all the thread writes before the ring, under stopped virtual time, has no more
  // room (checked at the end).
  ASSERT_TRUE(wait_for_bytes(tap, 18 * MIX_BUFFER_BYTES));
  // Only the stop event is set, without stop(), so it alone must end the wait; wait_thread returns
  // true if the thread ended within WAIT_MS.
  platform::set_event(player.stop_event.handle);
  EXPECT_TRUE(platform::wait_thread(player.thread, WAIT_MS));
  player.stop();
  EXPECT_EQ(player.thread, nullptr);
  EXPECT_EQ(tap.total.load(), 18 * MIX_BUFFER_BYTES) << "the ring is never filled up to the play position";
}

TEST_F(PlayerThreadTest, StartAndStopCyclesLeaveNothingRunning) {
  for (int cycle = 0; cycle < 20; ++cycle) {
    // Alternates virtual and real time and sleeps 0 to 2 ms, so destroying the player without stop
    // meets the thread at different points.
    backend::use_virtual_time(cycle % 2 == 0);
    auto player = std::make_unique<MusicPlayer>(&song.module, nullptr, true);
    ASSERT_EQ(player->start(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(cycle % 3));
    player.reset();
    EXPECT_EQ(vsound::live_objects(), 0);
  }
}

TEST_F(PlayerThreadTest, RestartedWorkerEndsAtOnceBecauseTheStopEventStaysSet) {
  MusicPlayer player(&song.module, nullptr, true);
  ASSERT_EQ(player.start(), 0);
  player.stop();
  // The stop event is still set after stop, so a worker started again ends at once.
  ASSERT_NE(player.WorkerThread::start(false), nullptr);
  EXPECT_TRUE(platform::wait_thread(player.thread, WAIT_MS));
  player.WorkerThread::stop();
  // WorkerThread::stop clears the thread, so start succeeds again; with that thread still held, a
  // further start returns null.
  EXPECT_EQ(player.WorkerThread::start(false) != nullptr, true);
  EXPECT_EQ(player.WorkerThread::start(false), nullptr) << "a second start while a thread exists";
}

class MusicTest : public PlayerThreadTest {};

TEST_F(MusicTest, StartsTheEmbeddedSongWithoutAMessage) {
  // A null argument plays the embedded song. A second stop_music closes no further thread.
  start_music(nullptr);
  EXPECT_TRUE(backend::message_boxes().empty());
  EXPECT_EQ(count_calls("create_thread"), 1);
  stop_music();
  EXPECT_EQ(vsound::live_objects(), 0);
  EXPECT_EQ(count_calls("close_thread"), 1);
  stop_music();
  EXPECT_EQ(count_calls("close_thread"), 1);
}

TEST_F(MusicTest, WithoutASoundDeviceShowsDirectXErrorOnceAndGoesOn) {
  // A failing sound device gives one "Direct-X error" box and no thread; stop_music then shows no
  // further box.
  backend::fail("sound_create_device");
  start_music(nullptr);
  const auto& boxes = backend::message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Direct-X error");
  EXPECT_EQ(boxes[0].caption, "ERROR");
  EXPECT_EQ(boxes[0].buttons, platform::MessageBoxButtons::ok);
  EXPECT_EQ(count_calls("create_thread"), 0);
  stop_music();
  EXPECT_EQ(backend::message_boxes().size(), 1u);
}

TEST_F(MusicTest, StopWithoutStartDoesNothing) {
  // With nothing started, stop_music makes no backend call at all.
  stop_music();
  EXPECT_TRUE(backend::calls().empty());
}
