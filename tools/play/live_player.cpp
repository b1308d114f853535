#include "live_player.h"

#include "song/song_module.h"

namespace {

// The furthest a start looks for its position: an hour of ticks.
constexpr long MAX_LEAD_TICKS = 50L * 60 * 60;

// A tick read a row exactly when it moved `row` on: a row read always
// changes it (by one, modulo 16), and no other tick touches it.
bool row_was_read(const MusicPlayer& player, std::int32_t row_before) { return player.row != row_before; }

}  // namespace

long ticks_to_position(SongModule& module, int position) {
  // A player that is never opened: its output has no voices, so the
  // sequencer runs without making sound.
  MusicPlayer counter(&module, nullptr, true);
  for (long ticks = 0; ticks < MAX_LEAD_TICKS; ++ticks) {
    const std::int32_t row_before = counter.row;
    const std::int32_t position_before = counter.position;
    // The next tick reads a row when tick_count + 1 reaches speed.
    const bool reads_row = counter.tick_count + 1 >= counter.speed;
    if (reads_row && row_before == 0 && position_before == position) return ticks;
    counter.tick();
    if (row_was_read(counter, row_before) && counter.row == 0 && counter.position <= position_before) return -1;
  }
  return -1;
}

LivePlayer::LivePlayer(SongModule* module) : MusicPlayer(module, nullptr, true) {}

LivePlayer::~LivePlayer() { stop(); }

int LivePlayer::start_after(long lead_ticks) {
  const int opened = open_output();
  if (opened != 0) return opened;
  // The thread does not exist yet: this thread is the only one touching
  // the player. The mix keeps the voices where a render has them; its block
  // is not written.
  for (long i = 0; i < lead_ticks; ++i) {
    const std::int32_t row_before = row;
    const std::int32_t position_before = position;
    tick();
    if (output != nullptr) output->mix_block();
    count_tick(row_before, position_before);
  }
  return start_thread();
}

void LivePlayer::run_step() {
  const std::int32_t row_before = row;
  const std::int32_t position_before = position;
  const std::int16_t count_before = tick_count;
  MusicPlayer::run_step();
  // The step ran a tick unless the stop request ended its wait: a tick
  // either reads a row or moves tick_count on.
  if (row != row_before || tick_count != count_before) count_tick(row_before, position_before);
}

void LivePlayer::count_tick(std::int32_t row_before, std::int32_t position_before) {
  ticks_.fetch_add(1, std::memory_order_relaxed);
  if (!row_was_read(*this, row_before)) return;
  // A pass is complete when the song has gone back and read the first row
  // of its new pass, as zorvanth-render --loops counts it.
  if (loop_pending_) {
    loops_.fetch_add(1, std::memory_order_relaxed);
    loop_pending_ = false;
  }
  if (row == 0 && position <= position_before) loop_pending_ = true;
  position_.store(position_before, std::memory_order_relaxed);
  row_.store(row_before, std::memory_order_relaxed);
}

PlayProgress LivePlayer::progress() const {
  PlayProgress progress;
  progress.ticks = ticks_.load(std::memory_order_relaxed);
  progress.position = position_.load(std::memory_order_relaxed);
  progress.row = row_.load(std::memory_order_relaxed);
  progress.loops = loops_.load(std::memory_order_relaxed);
  return progress;
}
