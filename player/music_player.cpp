// MusicPlayer's construction, start, stop and the step of its thread.
#include "player/music_player.h"

#include <cstring>
#include <new>

#include "song/song_module.h"

namespace {

constexpr std::int16_t VOICE_COUNT = 4;
constexpr std::int32_t PAN_LEFT = -10000;
constexpr std::int32_t PAN_RIGHT = 10000;
constexpr std::uint8_t ZERO_LEVEL = 128;

}  // namespace

MusicPlayer::MusicPlayer(SongModule* song, platform::WindowHandle window_handle, bool want_stereo)
    : module(song),
      output(new (std::nothrow) SoundOutput(window_handle, song)),
      window(window_handle),
      stereo(want_stereo ? 1 : 0) {
  std::memset(channels, 0, sizeof channels);
  // The buffers are filled by each channel's first synth note; until then they
  // hold silence, so a synth instrument reached without a restart (effects 13
  // to 15) modulates defined bytes.
  std::memset(waves, ZERO_LEVEL, sizeof waves);
  if (output != nullptr) output->stop_event = stop_event.handle;
}

MusicPlayer::~MusicPlayer() {
  stop();
  delete output;
  output = nullptr;
}

int MusicPlayer::open_output() {
  const int loaded = module->load();
  if (loaded != 0) return loaded;
  if (output == nullptr) return 3;
  if (!output->open(VOICE_COUNT, stereo != 0)) return 2;
  output->set_pan(0, PAN_LEFT);
  output->set_pan(1, PAN_RIGHT);
  output->set_pan(2, PAN_RIGHT);
  output->set_pan(3, PAN_LEFT);
  return 0;
}

int MusicPlayer::start() {
  const int opened = open_output();
  if (opened != 0) return opened;
  timer_event = platform::create_event(false);
  if (timer_event == nullptr) return 3;
  timer_id = platform::start_periodic_timer(TIMER_PERIOD_MS, timer_event);
  if (timer_id == nullptr) return 3;
  WorkerThread::start(false);
  platform::set_highest_thread_priority(thread);
  return 0;
}

int MusicPlayer::stop() {
  WorkerThread::stop();
  if (timer_id != nullptr) {
    platform::stop_periodic_timer(timer_id);
    timer_id = nullptr;
  }
  if (timer_event != nullptr) {
    platform::close_event(timer_event);
    timer_event = nullptr;
  }
  if (output != nullptr) output->close();
  return 0;
}

void MusicPlayer::run_step() {
  // The stop request ends the wait too; the thread then leaves at its next
  // poll without mixing another block.
  if (platform::wait_events(timer_event, stop_event.handle, TIMER_PERIOD_MS) == platform::WaitResult::second) return;
  tick();
  if (output != nullptr) output->render_tick();
}
