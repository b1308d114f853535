/*
 * Drives the game's MusicPlayer one tick at a time on the calling thread and collects what its
 * output writes into the virtual sound device. The constructor installs take as the device's write
 * tap. next_block clears the block, ticks the sequencer and the output, and accepts the step only
 * if exactly one full block arrived. render_stream repeats this until the requested bytes have
 * reached the sink. ticks_for_loops uses a separate player that is never opened, and wav_header
 * writes the little-endian RIFF header.
 */
#include "render_song.h"

#include <algorithm>

#include "platform/virtual/virtual_sound.h"
#include "song/song_module.h"

namespace render {
namespace {

// Little-endian, as WAV wants: 0x1234 is stored as 34 12.
void put16(std::uint8_t* out, std::uint32_t value) {
  out[0] = static_cast<std::uint8_t>(value & 0xFF);
  out[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void put32(std::uint8_t* out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out + 2, value >> 16);
}

}  // namespace

long ticks_for_loops(SongModule& module, int loops) {
  // A player that is never started: its output has no voices, so the
  // sequencer runs without making sound.
  MusicPlayer counter(&module, nullptr, true);
  int loops_done = 0;
  bool loop_pending = false;
  // A loop is marked pending when a newly read row 0 lies at a position no later than the one
  // before. It is counted at the next row read, and ticks - 1 leaves out the tick that read that
  // row.
  for (long ticks = 1; ticks <= MAX_TICKS; ++ticks) {
    const std::int32_t row_before = counter.row;
    const std::int32_t position_before = counter.position;
    counter.tick();
    // A row counts as read only when the row number changes during the tick.
    const bool row_read = counter.row != row_before;
    if (loop_pending && row_read) {
      if (++loops_done == loops) return ticks - 1;
      loop_pending = false;
    }
    if (row_read && counter.row == 0 && counter.position <= position_before) loop_pending = true;
  }
  return MAX_TICKS;
}

SongRenderer::SongRenderer(SongModule& module) : player_(&module, nullptr, true) {
  // The renderer links the virtual-time backend: the output's wait for room
  // in the stream moves the virtual clock, and with it the device's play
  // position, instead of sleeping.
  platform::virtual_sound::set_write_tap(&SongRenderer::take, this);
}

// The tap is removed first, so no write that happens while the player stops can reach this object.
SongRenderer::~SongRenderer() {
  platform::virtual_sound::set_write_tap(nullptr, nullptr);
  player_.stop();
}

int SongRenderer::open() { return player_.open_output(); }

// At most the room left in the block is kept. Any surplus is dropped but flagged, so next_block
// fails the step instead of returning a block with lost bytes.
void SongRenderer::take(const std::uint8_t* bytes, std::uint32_t count, void* context) {
  auto* self = static_cast<SongRenderer*>(context);
  const std::uint32_t room = BLOCK_BYTES - self->taken_;
  if (count > room) self->overflowed_ = true;
  const std::uint32_t part = std::min(count, room);
  std::copy(bytes, bytes + part, self->block_.begin() + self->taken_);
  self->taken_ += part;
}

// The counters are reset before the tick so each step is judged only on its own writes.
// render_tick is what writes to the device, so a player without an output yields null.
const std::uint8_t* SongRenderer::next_block() {
  taken_ = 0;
  overflowed_ = false;
  player_.tick();
  if (player_.output != nullptr) player_.output->render_tick();
  return taken_ == BLOCK_BYTES && !overflowed_ ? block_.data() : nullptr;
}

RenderResult render_stream(SongModule& module, std::uint64_t bytes, const ByteSink& sink) {
  SongRenderer renderer(module);
  if (renderer.open() != 0) return RenderResult::cannot_start;
  // The last block is cut to what is still wanted. For example, 2.5 blocks' worth passes two whole
  // blocks and half of a third, and no tick runs beyond that.
  for (std::uint64_t done = 0; done < bytes;) {
    const std::uint8_t* block = renderer.next_block();
    if (block == nullptr) return RenderResult::stopped_producing;
    const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(BLOCK_BYTES, bytes - done));
    if (!sink(block, part)) return RenderResult::sink_refused;
    done += part;
  }
  return RenderResult::done;
}

// render_stream's result is ignored here, so a failed render simply leaves `out` shorter than
// `bytes`.
std::vector<std::uint8_t> render_bytes(SongModule& module, std::size_t bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(bytes);
  render_stream(module, bytes, [&out](const std::uint8_t* data, std::size_t count) {
    out.insert(out.end(), data, data + count);
    return true;
  });
  return out;
}

std::array<std::uint8_t, WAV_HEADER_BYTES> wav_header(std::uint32_t data_bytes) {
  std::array<std::uint8_t, WAV_HEADER_BYTES> header{};
  std::uint8_t* out = header.data();
  std::copy_n("RIFF", 4, out);
  // The RIFF size is everything after its own 8-byte id and size field: the 36 remaining header
  // bytes plus the data.
  put32(out + 4, 36 + data_bytes);
  std::copy_n("WAVEfmt ", 8, out + 8);
  put32(out + 16, 16);
  put16(out + 20, 1);  // PCM
  put16(out + 22, RENDER_CHANNELS);
  put32(out + 24, RENDER_RATE);
  put32(out + 28, RENDER_RATE * RENDER_CHANNELS);
  // Block align and byte rate use RENDER_CHANNELS as bytes, since each 8-bit sample is one byte
  // per channel.
  put16(out + 32, RENDER_CHANNELS);
  put16(out + 34, 8);
  std::copy_n("data", 4, out + 36);
  put32(out + 40, data_bytes);
  return header;
}

}  // namespace render
