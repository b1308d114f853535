// platform/sound_device.h on SDL: an 8-bit unsigned, 44100 Hz audio device
// whose callback plays the stream's ring.
//
// The ring has one writer (SoundOutput::write_block on the player thread)
// and one reader (the callback on SDL's audio thread), and no lock between
// them: the writer publishes the end of what it has written when it unlocks
// (a release that the callback acquires before it reads those bytes), and
// the callback publishes its play position when it has copied the bytes (a
// release that the writer acquires before it reuses them). The callback
// plays only bytes that have been written and not played; when the ring
// holds none it plays silence and keeps its position, so a writer that falls
// behind delays the music but never makes the device replay old bytes or
// skip new ones. The callback never blocks, allocates or takes a lock.
#include "platform/sdl/sound_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace platform {
namespace {

constexpr std::uint8_t SILENCE = 128;
// About 186 ms a callback (16384 bytes), half the ring: the sound server
// then holds that much sound, enough to ride out a busy machine's delays in
// running SDL's audio thread (with 23 ms callbacks a loaded machine made the
// server play silence now and then), while the player, writing a block
// every 10 ms, refills the ring long before the next callback. Music needs
// no lower latency.
constexpr Uint16 CALLBACK_FRAMES = 8192;
// How long closing a device may take before it counts as stuck: a device
// that has stopped consuming (a sound server that hangs) never lets SDL's
// audio thread end.
constexpr auto CLOSE_WAIT = std::chrono::milliseconds(500);

struct Device {
  bool initialised = false;
};

struct Stream {
  bool primary = false;
  PcmFormat format;
  std::vector<std::uint8_t> ring;
  std::atomic<std::uint32_t> play{0};  // written by the callback only
  std::atomic<std::uint32_t> end{0};   // written by sound_unlock only
  std::atomic<std::uint64_t> played{0};
  std::atomic<std::uint64_t> silence{0};
  SDL_AudioDeviceID device = 0;
};

Device* device_of(SoundDevice handle) { return reinterpret_cast<Device*>(handle); }
Stream* stream_of(SoundBuffer handle) { return reinterpret_cast<Stream*>(handle); }

// SDL's audio driver, started for the first device and ended with the last.
// It is started directly rather than as an SDL subsystem so that SDL_Quit at
// the program's end never waits for a device left open because it was
// stuck; after such a device the driver stays as it is until the process
// ends.
std::mutex driver_mutex;
int driver_users = 0;
bool device_left_open = false;

bool start_driver() {
  std::lock_guard lock(driver_mutex);
  if (device_left_open) return false;
  if (driver_users == 0 && SDL_AudioInit(nullptr) != 0) return false;
  ++driver_users;
  return true;
}

void end_driver() {
  std::lock_guard lock(driver_mutex);
  if (--driver_users == 0 && !device_left_open) SDL_AudioQuit();
}

// Closes an SDL audio device on a thread of its own and waits for that at
// most CLOSE_WAIT. False when the close is still waiting for the device:
// it is then left to finish (or not) on its own.
bool close_in_time(SDL_AudioDeviceID device) {
  struct Closing {
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done = false;
  };
  auto closing = std::make_shared<Closing>();
  try {
    std::thread([device, closing] {
      SDL_CloseAudioDevice(device);
      std::lock_guard lock(closing->mutex);
      closing->done = true;
      closing->done_changed.notify_all();
    }).detach();
  } catch (...) {
    SDL_CloseAudioDevice(device);
    return true;
  }
  std::unique_lock lock(closing->mutex);
  return closing->done_changed.wait_for(lock, CLOSE_WAIT, [&] { return closing->done; });
}

// Runs on SDL's audio thread: copies the unplayed bytes from the play
// position on, as many as the device asks for, then silence for the rest.
void SDLCALL play_ring(void* userdata, Uint8* out, int length) {
  auto* stream = static_cast<Stream*>(userdata);
  const auto size = static_cast<std::uint32_t>(stream->ring.size());
  const std::uint32_t play = stream->play.load(std::memory_order_relaxed);
  const std::uint32_t end = stream->end.load(std::memory_order_acquire);
  const auto wanted = static_cast<std::uint32_t>(length);
  const std::uint32_t taken = std::min(wanted, ring_unplayed(play, end, size));
  const std::uint32_t first = std::min(taken, size - play);
  std::memcpy(out, stream->ring.data() + play, first);
  std::memcpy(out + first, stream->ring.data(), taken - first);
  std::memset(out + taken, SILENCE, wanted - taken);
  stream->play.store((play + taken) % size, std::memory_order_release);
  stream->played.fetch_add(taken, std::memory_order_relaxed);
  stream->silence.fetch_add(wanted - taken, std::memory_order_relaxed);
}

}  // namespace

SoundDevice sound_create_device() {
  if (!start_driver()) return nullptr;
  auto* device = new (std::nothrow) Device;
  if (device == nullptr) end_driver();
  return reinterpret_cast<SoundDevice>(device);
}

SoundResult sound_initialise(SoundDevice handle) {
  Device* device = device_of(handle);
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
  auto* buffer = new (std::nothrow) Stream;
  if (buffer != nullptr) buffer->primary = true;
  return reinterpret_cast<SoundBuffer>(buffer);
}

bool sound_set_format(SoundBuffer handle, const PcmFormat& format) {
  Stream* buffer = stream_of(handle);
  if (buffer == nullptr) return false;
  buffer->format = format;
  return true;
}

bool sound_play(SoundBuffer handle, bool) {
  Stream* buffer = stream_of(handle);
  if (buffer == nullptr) return false;
  if (!buffer->primary) SDL_PauseAudioDevice(buffer->device, 0);
  return true;
}

SoundBuffer sound_create_stream(SoundDevice device, std::uint32_t bytes, const PcmFormat& format) {
  if (device == nullptr || bytes == 0 || format.bits_per_sample != 8 || format.channels == 0) return nullptr;
  auto* stream = new (std::nothrow) Stream;
  if (stream == nullptr) return nullptr;
  stream->format = format;
  try {
    stream->ring.assign(bytes, SILENCE);
  } catch (...) {
    delete stream;
    return nullptr;
  }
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
  return reinterpret_cast<SoundBuffer>(stream);
}

bool sound_lock(SoundBuffer handle, std::uint32_t offset, std::uint32_t bytes, SoundRegions& regions) {
  Stream* stream = stream_of(handle);
  if (stream == nullptr || stream->primary) return false;
  return ring_regions(stream->ring.data(), static_cast<std::uint32_t>(stream->ring.size()), offset, bytes, regions);
}

// The unlocked bytes are ready to play: the callback may now play up to
// their end.
bool sound_unlock(SoundBuffer handle, const SoundRegions& regions) {
  Stream* stream = stream_of(handle);
  if (stream == nullptr || stream->primary) return false;
  const auto size = static_cast<std::uint32_t>(stream->ring.size());
  stream->end.store(ring_end(stream->ring.data(), size, regions), std::memory_order_release);
  return true;
}

// Volume, frequency and pan are set once to their neutral values; the mix
// does all three itself.
bool sound_set_volume(SoundBuffer stream, std::int32_t) { return stream != nullptr; }
bool sound_set_frequency(SoundBuffer stream, std::uint32_t) { return stream != nullptr; }
bool sound_set_pan(SoundBuffer stream, std::int32_t) { return stream != nullptr; }

// The callback copies what it plays at once, so writing is safe from the
// play position on.
bool sound_get_position(SoundBuffer handle, std::uint32_t& play, std::uint32_t& write) {
  const Stream* stream = stream_of(handle);
  if (stream == nullptr || stream->primary) return false;
  play = stream->play.load(std::memory_order_acquire);
  write = play;
  return true;
}

// Once paused, SDL calls the callback no more.
bool sound_stop(SoundBuffer handle) {
  Stream* buffer = stream_of(handle);
  if (buffer == nullptr) return false;
  if (!buffer->primary) SDL_PauseAudioDevice(buffer->device, 1);
  return true;
}

void sound_release_buffer(SoundBuffer handle) {
  Stream* buffer = stream_of(handle);
  if (buffer == nullptr) return;
  if (buffer->device != 0 && !close_in_time(buffer->device)) {
    // SDL is still waiting for the device to take more sound, perhaps for
    // ever. The device and its ring are left to the end of the process,
    // which then does not wait for them either.
    std::lock_guard lock(driver_mutex);
    device_left_open = true;
    return;
  }
  delete buffer;
}

void sound_release_device(SoundDevice handle) {
  Device* device = device_of(handle);
  if (device == nullptr) return;
  delete device;
  end_driver();
}

namespace sdl_sound {

PlayedBytes played_bytes(SoundBuffer handle) {
  const Stream* stream = stream_of(handle);
  if (stream == nullptr) return {};
  return {stream->played.load(std::memory_order_relaxed), stream->silence.load(std::memory_order_relaxed)};
}

}  // namespace sdl_sound
}  // namespace platform
