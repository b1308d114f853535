#include "render_song.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "platform/virtual/virtual_sound.h"
#include "player/music_player.h"
#include "song/song_module.h"

namespace render {
namespace {

// Collects the stream's bytes on the player thread until it has enough, then
// wakes the renderer. Allocates nothing on the player thread.
struct Capture {
  explicit Capture(std::size_t wanted) : bytes(wanted) {}

  static void take(const std::uint8_t* data, std::uint32_t count, void* context) {
    auto* self = static_cast<Capture*>(context);
    std::lock_guard lock(self->mutex);
    const std::size_t room = self->bytes.size() - self->used;
    const std::size_t part = std::min<std::size_t>(count, room);
    std::copy(data, data + part, self->bytes.begin() + static_cast<std::ptrdiff_t>(self->used));
    self->used += part;
    if (self->used == self->bytes.size()) self->full.notify_all();
  }

  std::vector<std::uint8_t> bytes;
  std::size_t used = 0;
  std::mutex mutex;
  std::condition_variable full;
};

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

}  // namespace

long ticks_for_loops(SongModule& module, int loops) {
  // A player that is never started: its output has no voices, so the
  // sequencer runs without making sound.
  MusicPlayer counter(&module, nullptr, true);
  int loops_done = 0;
  bool loop_pending = false;
  for (long ticks = 1; ticks <= MAX_TICKS; ++ticks) {
    const std::int32_t row_before = counter.row;
    const std::int32_t position_before = counter.position;
    counter.tick();
    const bool row_read = counter.row != row_before;
    if (loop_pending && row_read) {
      if (++loops_done == loops) return ticks - 1;
      loop_pending = false;
    }
    if (row_read && counter.row == 0 && counter.position <= position_before) loop_pending = true;
  }
  return MAX_TICKS;
}

std::vector<std::uint8_t> render_bytes(SongModule& module, std::size_t bytes) {
  if (bytes == 0) return {};
  Capture capture(bytes);
  platform::virtual_sound::set_write_tap(&Capture::take, &capture);
  {
    MusicPlayer player(&module, nullptr, true);
    if (player.start() == 0) {
      std::unique_lock lock(capture.mutex);
      capture.full.wait(lock, [&] { return capture.used == capture.bytes.size(); });
    }
    player.stop();
  }
  platform::virtual_sound::set_write_tap(nullptr, nullptr);
  capture.bytes.resize(capture.used);
  return std::move(capture.bytes);
}

std::vector<std::uint8_t> wav_file(const std::vector<std::uint8_t>& pcm) {
  std::vector<std::uint8_t> out;
  out.reserve(44 + pcm.size());
  const auto size = static_cast<std::uint32_t>(pcm.size());
  for (char c : {'R', 'I', 'F', 'F'}) out.push_back(static_cast<std::uint8_t>(c));
  put32(out, 36 + size);
  for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) out.push_back(static_cast<std::uint8_t>(c));
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, RENDER_CHANNELS);
  put32(out, RENDER_RATE);
  put32(out, RENDER_RATE * RENDER_CHANNELS);
  put16(out, RENDER_CHANNELS);
  put16(out, 8);
  for (char c : {'d', 'a', 't', 'a'}) out.push_back(static_cast<std::uint8_t>(c));
  put32(out, size);
  out.insert(out.end(), pcm.begin(), pcm.end());
  return out;
}

}  // namespace render
