// platform/sound_device.h on SDL: an 8-bit unsigned, 44100 Hz audio device
// whose callback plays the stream's ring from the play position onward and
// advances that position. The writer (SoundOutput::write_block) fills only
// the part of the ring the play position has left behind.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "platform/sound_device.h"

namespace platform {

struct NativeSoundDevice {
  bool initialised = false;
};

struct NativeSoundBuffer {
  bool primary = false;
  PcmFormat format;
  std::vector<std::uint8_t> ring;
  std::atomic<std::uint32_t> play_offset{0};
  std::atomic<bool> playing{false};
  SDL_AudioDeviceID device = 0;
};

namespace {

constexpr std::uint8_t SILENCE = 128;
// About 23 ms a callback: small against the ring (0.37 s of stereo), large
// enough that a busy machine seldom leaves the sound server without data.
constexpr Uint16 CALLBACK_FRAMES = 1024;

// Runs on SDL's audio thread: copies the ring from the play position into the
// device's buffer and advances the position, round the ring's end.
void SDLCALL play_ring(void* userdata, Uint8* out, int length) {
  auto* stream = static_cast<NativeSoundBuffer*>(userdata);
  if (!stream->playing.load(std::memory_order_acquire)) {
    std::memset(out, SILENCE, static_cast<std::size_t>(length));
    return;
  }
  const auto size = static_cast<std::uint32_t>(stream->ring.size());
  std::uint32_t offset = stream->play_offset.load(std::memory_order_relaxed);
  auto remaining = static_cast<std::uint32_t>(length);
  while (remaining != 0) {
    const std::uint32_t part = std::min(remaining, size - offset);
    std::memcpy(out, stream->ring.data() + offset, part);
    out += part;
    remaining -= part;
    offset = (offset + part) % size;
  }
  stream->play_offset.store(offset, std::memory_order_release);
}

}  // namespace

SoundDevice sound_create_device() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  auto* device = new (std::nothrow) NativeSoundDevice;
  if (device == nullptr) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return device;
}

SoundResult sound_initialise(SoundDevice device) {
  if (device == nullptr) return SoundResult::failed;
  if (device->initialised) return SoundResult::already_initialised;
  device->initialised = true;
  return SoundResult::ok;
}

// SDL's device is not bound to a window.
bool sound_set_cooperative_level(SoundDevice device, WindowHandle) { return device != nullptr; }

// SDL has no primary buffer; this one only carries the format.
SoundBuffer sound_create_primary_buffer(SoundDevice device) {
  if (device == nullptr) return nullptr;
  auto* buffer = new (std::nothrow) NativeSoundBuffer;
  if (buffer != nullptr) buffer->primary = true;
  return buffer;
}

bool sound_set_format(SoundBuffer buffer, const PcmFormat& format) {
  if (buffer == nullptr) return false;
  buffer->format = format;
  return true;
}

bool sound_play(SoundBuffer buffer, bool) {
  if (buffer == nullptr) return false;
  if (buffer->primary) return true;
  buffer->playing.store(true, std::memory_order_release);
  SDL_PauseAudioDevice(buffer->device, 0);
  return true;
}

SoundBuffer sound_create_stream(SoundDevice device, std::uint32_t bytes, const PcmFormat& format) {
  if (device == nullptr || bytes == 0 || format.bits_per_sample != 8 || format.channels == 0) return nullptr;
  auto* stream = new (std::nothrow) NativeSoundBuffer;
  if (stream == nullptr) return nullptr;
  stream->format = format;
  stream->ring.assign(bytes, SILENCE);
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(format.samples_per_second);
  wanted.format = AUDIO_U8;
  wanted.channels = static_cast<Uint8>(format.channels);
  wanted.samples = CALLBACK_FRAMES;
  wanted.callback = play_ring;
  wanted.userdata = stream;
  stream->device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (stream->device == 0) {
    delete stream;
    return nullptr;
  }
  return stream;
}

bool sound_lock(SoundBuffer stream, std::uint32_t offset, std::uint32_t bytes, SoundRegions& regions) {
  if (stream == nullptr || stream->primary) return false;
  return ring_regions(stream->ring.data(), static_cast<std::uint32_t>(stream->ring.size()), offset, bytes, regions);
}

bool sound_unlock(SoundBuffer stream, const SoundRegions&) { return stream != nullptr; }

// Volume, frequency and pan are set once to their neutral values; the mix
// does all three itself.
bool sound_set_volume(SoundBuffer stream, std::int32_t) { return stream != nullptr; }
bool sound_set_frequency(SoundBuffer stream, std::uint32_t) { return stream != nullptr; }
bool sound_set_pan(SoundBuffer stream, std::int32_t) { return stream != nullptr; }

bool sound_get_position(SoundBuffer stream, std::uint32_t& play, std::uint32_t& write) {
  if (stream == nullptr || stream->primary) return false;
  play = stream->play_offset.load(std::memory_order_acquire);
  write = play;
  return true;
}

bool sound_stop(SoundBuffer buffer) {
  if (buffer == nullptr) return false;
  if (buffer->primary) return true;
  SDL_PauseAudioDevice(buffer->device, 1);
  buffer->playing.store(false, std::memory_order_release);
  return true;
}

void sound_release_buffer(SoundBuffer buffer) {
  if (buffer == nullptr) return;
  if (buffer->device != 0) SDL_CloseAudioDevice(buffer->device);
  delete buffer;
}

void sound_release_device(SoundDevice device) {
  if (device == nullptr) return;
  delete device;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform
