// Starting further into a song and following a saved song text, on the
// virtual-clock device: what the device is given must be the offline render
// byte for byte. The player thread runs in virtual time, at full speed; the
// tests wait for what it has done (a position reached, blocks written),
// never for a time.
//
// The songs: position 0 sets speed 3 on its first row and plays 16 rows;
// position 1 ends with a jump to itself, so once there the song stays there,
// each pass a loop. Position 1's first row is then read on tick 21 + 16 x 3
// (0-based): a start at position 1 must carry the speed that position 0 set.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "live_player.h"
#include "live_session.h"
#include "platform/virtual/virtual_sound.h"
#include "render_song.h"
#include "song/song_module.h"
#include "tools/songc/song_text.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t BLOCK = render::BLOCK_BYTES;
constexpr long FIRST_ROW_TICK = 21;
constexpr long POSITION_TICKS = 16 * 3;
constexpr std::size_t COMPARED_BLOCKS = 150;
constexpr auto GIVE_UP = std::chrono::seconds(120);

const char* const NOTES[] = {"C-3", "D-3", "E-3", "F-3", "G-3", "A-3", "B-3", "C-4"};

// Song text: `patterns` as above, notes shifted by `shift` so that two
// versions sound different; positions 2 and up (when asked for) play
// pattern 3 and are never reached.
std::string song_text(int shift, int positions = 3) {
  std::string text =
      "title \"LIVE\"\nversion V.3\n"
      "table 0 square 96\ntable 1 ramp 127 -128\n"
      "instrument 1 synth\n  wave_table 0  wave_length 16\n"
      "  env_control 1  env_table 1  env_length 64  env_speed 1\n  volume 64\nend\n";
  // The module holds the patterns up to the highest one a position names.
  const int highest = std::min(positions, 3);
  for (int pattern = 1; pattern <= highest; ++pattern) {
    text += "pattern " + std::to_string(pattern) + "\n";
    for (int row = 0; row < 16; ++row) {
      std::string effect = "0 00";
      if (pattern == 1 && row == 0) effect = "2 03";
      if (pattern == 2 && row == 15) effect = "7 01";
      const char* note = row % 4 == 0 ? NOTES[(pattern * 3 + row / 4 + shift) % 8] : "---";
      text += std::string("  ") + note + (row % 4 == 0 ? " 1 " : " . ") + effect + "\n";
    }
    text += "end\n";
  }
  for (int position = 0; position < positions; ++position) {
    const int pattern = position < 2 ? position + 1 : 3;
    text += "position " + std::to_string(pattern) + "/0/0 " + std::to_string(pattern) + "/0/+7 0 0\n";
  }
  return text;
}

std::vector<std::uint8_t> compiled(const std::string& text) {
  std::vector<std::uint8_t> module;
  SongTextError error;
  EXPECT_TRUE(compile_song(text, "live.txt", ".", module, error)) << error.message();
  return module;
}

// The render of a module from its first tick: `blocks` blocks.
std::vector<std::uint8_t> render_of(std::vector<std::uint8_t> module, std::size_t blocks) {
  SongModule song(module.data(), module.size());
  EXPECT_EQ(song.load(), 0);
  return render::render_bytes(song, blocks * BLOCK);
}

// What the player threads write into the virtual device, kept apart by the
// thread that wrote it: each new thread starts a new part (a thread-local
// mark, so that a thread id the system reuses still counts as new). Keeps
// the first COMPARED_BLOCKS blocks of each part and counts the rest.
class StreamTap {
 public:
  StreamTap() { platform::virtual_sound::set_write_tap(&StreamTap::take, this); }
  ~StreamTap() { platform::virtual_sound::set_write_tap(nullptr, nullptr); }

  // Waits until part `part` holds at least `bytes` bytes written.
  void wait_for(std::size_t part, std::uint64_t bytes) {
    std::unique_lock lock(mutex_);
    ASSERT_TRUE(changed_.wait_for(lock, GIVE_UP, [&] { return part < written_.size() && written_[part] >= bytes; }))
        << "part " << part << " did not reach " << bytes << " bytes";
  }

  std::uint64_t written(std::size_t part) {
    std::lock_guard lock(mutex_);
    return part < written_.size() ? written_[part] : 0;
  }

  std::size_t parts() {
    std::lock_guard lock(mutex_);
    return kept_.size();
  }

  std::vector<std::uint8_t> kept(std::size_t part) {
    std::lock_guard lock(mutex_);
    return part < kept_.size() ? kept_[part] : std::vector<std::uint8_t>{};
  }

 private:
  static void take(const std::uint8_t* bytes, std::uint32_t count, void* context) {
    thread_local StreamTap* marked_for = nullptr;
    thread_local std::size_t part = 0;
    auto* self = static_cast<StreamTap*>(context);
    std::lock_guard lock(self->mutex_);
    if (marked_for != self) {
      marked_for = self;
      part = self->kept_.size();
      self->kept_.emplace_back();
      self->written_.push_back(0);
    }
    auto& kept = self->kept_[part];
    const std::size_t room = COMPARED_BLOCKS * BLOCK - kept.size();
    kept.insert(kept.end(), bytes, bytes + std::min<std::size_t>(room, count));
    self->written_[part] += count;
    self->changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::vector<std::uint8_t>> kept_;
  std::vector<std::uint64_t> written_;
};

// Waits until the session's song has reached `position`.
void wait_for_position(const LiveSession& session, int position) {
  const auto deadline = std::chrono::steady_clock::now() + GIVE_UP;
  while (session.state().position != position || session.state().row < 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "position " << position << " never reached";
    std::this_thread::yield();
  }
}

// Where the two streams first differ, for a readable failure.
std::string first_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) return "bytes differ first at " + std::to_string(i);
  return a.size() == b.size() ? "equal" : "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

// The bytes written by one player thread, against the render from block
// `from_block` on; at least `blocks` blocks of them.
void expect_stream(const std::vector<std::uint8_t>& heard, const std::vector<std::uint8_t>& render, long from_block,
                   std::size_t blocks = COMPARED_BLOCKS) {
  ASSERT_GE(heard.size(), blocks * BLOCK);
  const auto start = render.begin() + from_block * static_cast<long>(BLOCK);
  ASSERT_LE(heard.size(), static_cast<std::size_t>(render.end() - start));
  const std::vector<std::uint8_t> expected(start, start + static_cast<long>(heard.size()));
  EXPECT_TRUE(heard == expected) << first_difference(heard, expected);
}

TEST(TicksToPosition, CountsTheTicksBeforeThePositionsFirstRow) {
  std::vector<std::uint8_t> three = compiled(song_text(0));
  SongModule song(three.data(), three.size());
  ASSERT_EQ(song.load(), 0);
  // Position 2 comes after position 1, but position 1 jumps to itself: the
  // song loops before it gets there. Position 3 lies beyond the song.
  const std::pair<int, long> cases[] = {
      {0, FIRST_ROW_TICK}, {1, FIRST_ROW_TICK + POSITION_TICKS}, {2, -1}, {3, -1}};
  for (const auto& [position, ticks] : cases) EXPECT_EQ(ticks_to_position(song, position), ticks) << position;
}

TEST(LivePlayer, PublishesThePositionRowTicksAndLoopsItHasPlayed) {
  std::vector<std::uint8_t> bytes = compiled(song_text(0));
  SongModule song(bytes.data(), bytes.size());
  ASSERT_EQ(song.load(), 0);
  LivePlayer player(&song);
  ASSERT_EQ(player.start_after(0), 0);
  const auto deadline = std::chrono::steady_clock::now() + GIVE_UP;
  while (player.progress().loops < 3) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    std::this_thread::yield();
  }
  player.stop();
  // Once stopped the figures stand still and agree with one another: row n
  // (counting every row read from 0) is read on tick 22 + 3n; rows 0 to 15
  // are position 0, every further 16 a pass of position 1, and a pass counts
  // as a loop once the first row after it has been read.
  const PlayProgress done = player.progress();
  ASSERT_GE(done.ticks, 22u);
  const long n = (static_cast<long>(done.ticks) - 22) / 3;
  EXPECT_EQ(done.position, n < 16 ? 0 : 1);
  EXPECT_EQ(done.row, n % 16);
  EXPECT_EQ(done.loops, n < 16 ? 0 : (n - 16) / 16);
}

TEST(LiveSession, ASavedSongRestartsAtThePositionReachedAndABrokenOneLeavesTheOldPlaying) {
  const std::string first = song_text(0), second = song_text(2);
  const std::vector<std::uint8_t> first_render = render_of(compiled(first), COMPARED_BLOCKS);
  const std::vector<std::uint8_t> second_render =
      render_of(compiled(second), FIRST_ROW_TICK + POSITION_TICKS + COMPARED_BLOCKS);
  const fs::path path = fs::path(testing::TempDir()) / "live_session_song.txt";
  std::string last_text = first;

  StreamTap tap;
  LiveSession session;
  ASSERT_EQ(session.start(compiled(first)), 0);
  wait_for_position(session, 1);

  // A mistake on line 4: the compiler's message, and the same song plays on.
  std::ofstream(path) << "title \"LIVE\"\nversion V.3\n\ntable 0 bogus 1\n";
  const std::uint64_t before = tap.written(0);
  SaveOutcome outcome = follow_save(session, path.string(), last_text);
  EXPECT_EQ(outcome.kind, SaveOutcome::not_compiled);
  EXPECT_EQ(outcome.message.rfind(path.string() + ":4: ", 0), 0u) << outcome.message;
  tap.wait_for(0, before + 20 * BLOCK);
  EXPECT_EQ(tap.parts(), 1u);
  // Saved again as it was: nothing to do.
  EXPECT_EQ(follow_save(session, path.string(), last_text).kind, SaveOutcome::unchanged);

  std::ofstream(path, std::ios::trunc) << second;
  outcome = follow_save(session, path.string(), last_text);
  ASSERT_EQ(outcome.kind, SaveOutcome::restarted) << outcome.message;
  EXPECT_EQ(outcome.from_position, 1);
  tap.wait_for(1, COMPARED_BLOCKS * BLOCK);
  session.stop();

  // The first version from its first tick; the second from the tick that
  // reads the first row of position 1.
  expect_stream(tap.kept(0), first_render, 0, FIRST_ROW_TICK + POSITION_TICKS + 20);
  expect_stream(tap.kept(1), second_render, FIRST_ROW_TICK + POSITION_TICKS);
  fs::remove(path);
}

TEST(LiveSession, ASongThatDoesNotReachThePositionRestartsAtItsFirstRow) {
  // One position: position 1, which the old song has reached, is not in it.
  const std::vector<std::uint8_t> short_song = compiled(song_text(5, 1));
  const std::vector<std::uint8_t> render = render_of(short_song, FIRST_ROW_TICK + COMPARED_BLOCKS);
  StreamTap tap;
  LiveSession session;
  ASSERT_EQ(session.start(compiled(song_text(0))), 0);
  wait_for_position(session, 1);
  int from = -1;
  ASSERT_EQ(session.restart(short_song, from), 0);
  EXPECT_EQ(from, 0);
  tap.wait_for(1, COMPARED_BLOCKS * BLOCK);
  session.stop();
  expect_stream(tap.kept(1), render, FIRST_ROW_TICK);
}

TEST(LiveSession, ABlockThatIsNotAModuleLeavesTheOldSongPlaying) {
  StreamTap tap;
  LiveSession session;
  ASSERT_EQ(session.start(compiled(song_text(0))), 0);
  wait_for_position(session, 1);
  int from = -1;
  EXPECT_EQ(session.restart(std::vector<std::uint8_t>(600, 0x55), from), 1);
  EXPECT_TRUE(session.playing());
  const std::uint64_t before = tap.written(0);
  tap.wait_for(0, before + 20 * BLOCK);
  EXPECT_EQ(tap.parts(), 1u);
  EXPECT_EQ(session.title(), "LIVE");
}

}  // namespace
