#include "player/sound_output.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "song/song_module.h"

namespace {

constexpr std::uint8_t SILENCE = 128;
constexpr std::int32_t MAX_VOLUME = 64;
constexpr unsigned ROOM_WAIT_MS = 10;

// Output samples per source sample for a rate; a rate of 0 or less plays as 1.
double step_for(std::int32_t rate) { return static_cast<double>(OUTPUT_RATE) / (rate > 0 ? rate : 1); }

}  // namespace

SoundOutput::SoundOutput(platform::WindowHandle window_handle, SongModule* song) : module(song), window(window_handle) {}

SoundOutput::~SoundOutput() { close(); }

Voice* SoundOutput::voice_at(std::int16_t voice) {
  if (voices == nullptr || voice < 0 || voice >= voice_count) return nullptr;
  return &voices[voice];
}

bool SoundOutput::open(std::int16_t count, bool want_stereo) {
  if (module == nullptr) return false;
  // The mix divides by the number of voices, so there must be one.
  if (count < 1) return false;
  // Opening again starts from nothing rather than leak the earlier objects.
  close();
  voice_count = count;
  stereo = want_stereo ? 1 : 0;
  voices = new (std::nothrow) Voice[static_cast<std::size_t>(voice_count)];
  if (voices == nullptr) return false;
  mix_buffer = new (std::nothrow) std::uint8_t[MIX_BUFFER_BYTES];
  if (mix_buffer == nullptr) return false;

  bool created = false;
  device = platform::sound_create_device();
  if (device != nullptr) {
    const platform::SoundResult result = platform::sound_initialise(device);
    created = result != platform::SoundResult::failed;
  }

  format = platform::PcmFormat{};
  format.channels = stereo != 0 ? 2 : 1;
  format.samples_per_second = OUTPUT_RATE;
  format.bits_per_sample = 8;
  format.block_align = format.channels;
  format.average_bytes_per_second = OUTPUT_RATE * format.channels;

  if (!created) {
    close();
    return false;
  }
  const bool cooperative = platform::sound_set_cooperative_level(device, window);
  primary = platform::sound_create_primary_buffer(device);
  if (primary == nullptr) {
    // Without a primary buffer the output still mixes, and drops every block.
    if (cooperative) return true;
    close();
    return false;
  }
  platform::sound_set_format(primary, format);
  platform::sound_play(primary, false);
  if (!cooperative) {
    close();
    return false;
  }
  platform::sound_play(primary, false);

  stream = platform::sound_create_stream(device, STREAM_BYTES, format);
  if (stream == nullptr) {
    close();
    return false;
  }
  platform::SoundRegions regions;
  const bool locked = platform::sound_lock(stream, 0, STREAM_BYTES, regions);
  if (locked) {
    std::memset(regions.first, SILENCE, regions.first_bytes);
    if (regions.second_bytes != 0) std::memset(regions.second, SILENCE, regions.second_bytes);
    platform::sound_unlock(stream, regions);
  }
  platform::sound_set_volume(stream, 0);
  platform::sound_set_frequency(stream, OUTPUT_RATE);
  platform::sound_set_pan(stream, 0);
  platform::sound_play(stream, true);
  if (!locked) {
    close();
    return false;
  }
  return true;
}

void SoundOutput::close() {
  if (primary != nullptr) {
    platform::sound_stop(primary);
    platform::sound_release_buffer(primary);
    primary = nullptr;
  }
  if (stream != nullptr) {
    platform::sound_stop(stream);
    platform::sound_release_buffer(stream);
    stream = nullptr;
  }
  if (device != nullptr) {
    platform::sound_release_device(device);
    device = nullptr;
  }
  delete[] voices;
  voices = nullptr;
  delete[] mix_buffer;
  mix_buffer = nullptr;
}

bool SoundOutput::play_note(std::int16_t voice, std::uint8_t instrument, std::int32_t rate, std::int32_t volume) {
  if (instrument == 0 || instrument > 15) return false;
  Voice* target = voice_at(voice);
  if (target == nullptr) return false;
  const std::int32_t limited = std::min(volume, MAX_VOLUME);

  std::uint8_t* data = nullptr;
  std::uint16_t length = 0, loop_start = 0, loop_length = 0, sample_volume = 0;
  const Instrument* entry = module->instrument(instrument);
  if (entry != nullptr && entry->is_synth()) {
    module->get_waveform(instrument, data, length);
    loop_length = length;
  } else {
    module->get_sample(instrument, length, loop_start, loop_length, sample_volume, data);
  }
  target->start(data, length, loop_start, loop_length);
  target->volume = limited;
  target->step = step_for(rate);
  target->active = 1;
  return true;
}

bool SoundOutput::stop_voice(std::int16_t voice) {
  Voice* target = voice_at(voice);
  if (target == nullptr) return false;
  target->active = 0;
  return true;
}

bool SoundOutput::set_pan(std::int16_t voice, std::int32_t pan) {
  Voice* target = voice_at(voice);
  if (target == nullptr) return false;
  target->left = (pan >= 0 && stereo != 0) ? 0 : 1;
  return true;
}

bool SoundOutput::set_rate(std::int16_t voice, std::int32_t rate) {
  Voice* target = voice_at(voice);
  if (target == nullptr) return false;
  target->step = step_for(rate);
  return true;
}

bool SoundOutput::set_volume(std::int16_t voice, std::int32_t volume) {
  Voice* target = voice_at(voice);
  if (target == nullptr) return false;
  target->volume = std::min(volume, MAX_VOLUME);
  return true;
}

bool SoundOutput::set_overlay(std::int16_t voice, const std::uint8_t* data, std::uint16_t start, std::uint16_t length) {
  Voice* target = voice_at(voice);
  if (target == nullptr) return false;
  target->set_overlay(data, start, length);
  return true;
}

bool SoundOutput::render_tick() {
  const std::uint32_t bytes = mix_block();
  if (bytes != 0) write_block(mix_buffer, bytes);
  return true;
}

namespace {

// The one-pole pass over a block's side sums. `divide` is the division by
// the voice count, truncating toward zero; the game's four voices get a
// division by a constant, which the compiler turns into shifts.
template <typename Divide>
void one_pole(const std::int32_t* left, const std::int32_t* right, bool stereo, std::uint8_t* out, Divide divide) {
  std::int32_t a = 0, b = 0;
  if (!stereo) {
    for (int frame = 0; frame < BLOCK_FRAMES; ++frame) {
      a = divide(a + left[frame]);
      out[frame] = static_cast<std::uint8_t>(a + SILENCE);
    }
    return;
  }
  for (int frame = 0; frame < BLOCK_FRAMES; ++frame) {
    a = divide(a + left[frame]);
    b = divide(b + right[frame]);
    out[2 * frame] = static_cast<std::uint8_t>(a + SILENCE);
    out[2 * frame + 1] = static_cast<std::uint8_t>(b + SILENCE);
  }
}

}  // namespace

// Each voice adds a whole block to its side's sums in runs of frames
// (Voice::mix); then the one-pole pass runs over each side's sums.
std::uint32_t SoundOutput::mix_block() {
  if (voices == nullptr || mix_buffer == nullptr) return 0;
  std::int32_t* left = side_sums_[0];
  std::int32_t* right = side_sums_[1];
  std::fill(left, left + BLOCK_FRAMES, 0);
  std::fill(right, right + BLOCK_FRAMES, 0);
  for (std::int16_t v = 0; v < voice_count; ++v) voices[v].mix(voices[v].left != 0 ? left : right, BLOCK_FRAMES);
  const bool two_sides = stereo != 0;
  if (voice_count == 4) {
    one_pole(left, right, two_sides, mix_buffer, [](std::int32_t x) { return x / 4; });
  } else {
    const std::int32_t count = voice_count;
    one_pole(left, right, two_sides, mix_buffer, [count](std::int32_t x) { return x / count; });
  }
  return two_sides ? MIX_BUFFER_BYTES : BLOCK_FRAMES;
}

void SoundOutput::write_block(const std::uint8_t* bytes, std::uint32_t count) {
  if (stream == nullptr || count >= STREAM_BYTES) return;
  // Room for the block means every byte it covers has been played, and one
  // byte stays free (platform/sound_ring.h), so the ring is never full and
  // nothing unplayed is overwritten. A position that cannot be read counts
  // as an empty ring, so a failing device never holds the player thread.
  for (;;) {
    std::uint32_t play = write_offset, write = 0;
    platform::sound_get_position(stream, play, write);
    if (platform::ring_free(play, write_offset, STREAM_BYTES) >= count) break;
    if (stop_event == nullptr) {
      platform::sleep(ROOM_WAIT_MS);
    } else if (platform::wait_event(stop_event, ROOM_WAIT_MS) != platform::WaitResult::timeout) {
      return;  // stopping: the block is not needed any more
    }
  }
  platform::SoundRegions regions;
  if (platform::sound_lock(stream, write_offset, count, regions)) {
    std::memcpy(regions.first, bytes, regions.first_bytes);
    if (regions.second_bytes != 0) std::memcpy(regions.second, bytes + regions.first_bytes, regions.second_bytes);
    platform::sound_unlock(stream, regions);
  }
  write_offset += count;
  if (write_offset >= STREAM_BYTES) write_offset -= STREAM_BYTES;
}
