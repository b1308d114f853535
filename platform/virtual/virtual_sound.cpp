// The virtual-clock sound device (virtual_sound.h).
#include "platform/virtual/virtual_sound.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/virtual_time.h"

namespace platform::virtual_sound {
namespace {

// Records only whether initialise has been called, so a second call can be told apart.
struct Device {
  bool initialised = false;
};

// Serves both as the primary buffer and as a stream. A primary buffer has no bytes and is never in
// `streams`, so on_clock never moves it.
struct Buffer {
  bool primary = false;
  PcmFormat format;
  std::vector<std::uint8_t> bytes;
  bool playing = false;
  std::uint32_t play_offset = 0;
  // Frames played since play() started, as counted at the last clock advance.
  std::uint64_t frames = 0;
  // Clock reading at which the stream started playing; the frames played
  // are counted from there so that no fraction of a frame is lost.
  std::uint64_t start_ms = 0;
};

// A handle is the object's address. Nothing is checked beyond null.
Device* device_of(SoundDevice handle) { return reinterpret_cast<Device*>(handle); }
Buffer* buffer_of(SoundBuffer handle) { return reinterpret_cast<Buffer*>(handle); }

// Guards `streams`, `live`, the write tap and each buffer's format and play state.
std::mutex device_mutex;
std::vector<Buffer*> streams;
// Devices plus buffers created and not yet released. live_objects reads it for leak checks.
int live = 0;
WriteTap write_tap = nullptr;
void* write_tap_context = nullptr;

// Counts from start_ms rather than adding per advance, so fractions are kept. At 44100 Hz, ten 1
// ms advances give 44 each if truncated one by one (440), but here (10 × 44100) / 1000 = 441.
std::uint64_t frames_at(const Buffer& stream, std::uint64_t ms) {
  return (ms - stream.start_ms) * stream.format.samples_per_second / 1000;
}

// The clock listener: moves every playing stream on by the frames of the
// clock's advance.
void on_clock(std::uint64_t, std::uint64_t to) {
  std::lock_guard lock(device_mutex);
  for (Buffer* stream : streams) {
    if (!stream->playing || stream->bytes.empty()) continue;
    const std::uint64_t total = frames_at(*stream, to);
    // Frames since the previous advance: the new total minus the total already applied.
    const std::uint64_t step = total - stream->frames;
    stream->frames = total;
    // A block_align of 0 is treated as 1, so a frame still moves the position by at least one
    // byte.
    const std::uint64_t align = std::max<std::uint16_t>(stream->format.block_align, 1);
    // Advances by whole frames and wraps at the ring's end. With 4-byte frames, a 17640-byte ring,
    // offset 16000 and step 441: (16000 + 1764) % 17640 = 124.
    stream->play_offset = static_cast<std::uint32_t>((stream->play_offset + step * align) % stream->bytes.size());
  }
}

}  // namespace

SoundDevice create_device() {
  auto* device = new (std::nothrow) Device;
  if (device == nullptr) return nullptr;
  // Set on every device creation, replacing any listener set before.
  virtual_time::set_clock_listener(on_clock);
  std::lock_guard lock(device_mutex);
  ++live;
  return reinterpret_cast<SoundDevice>(device);
}

SoundResult initialise(SoundDevice handle) {
  Device* device = device_of(handle);
  if (device == nullptr) return SoundResult::failed;
  // A second initialise changes nothing and reports already_initialised.
  if (device->initialised) return SoundResult::already_initialised;
  device->initialised = true;
  return SoundResult::ok;
}

bool set_cooperative_level(SoundDevice device, WindowHandle) { return device != nullptr; }

SoundBuffer create_primary_buffer(SoundDevice device) {
  if (device == nullptr) return nullptr;
  auto* buffer = new (std::nothrow) Buffer;
  if (buffer == nullptr) return nullptr;
  buffer->primary = true;
  std::lock_guard lock(device_mutex);
  ++live;
  return reinterpret_cast<SoundBuffer>(buffer);
}

bool set_format(SoundBuffer handle, const PcmFormat& format) {
  Buffer* buffer = buffer_of(handle);
  if (buffer == nullptr) return false;
  std::lock_guard lock(device_mutex);
  buffer->format = format;
  return true;
}

bool play(SoundBuffer handle, bool) {
  Buffer* buffer = buffer_of(handle);
  if (buffer == nullptr) return false;
  std::lock_guard lock(device_mutex);
  // Playing an already playing stream keeps its count running. A stopped stream restarts counting
  // from 0 at the current virtual time.
  if (!buffer->playing) {
    buffer->playing = true;
    buffer->start_ms = virtual_time::now();
    buffer->frames = 0;
  }
  return true;
}

SoundBuffer create_stream(SoundDevice device, std::uint32_t bytes, const PcmFormat& format) {
  // Only a ring of whole frames is accepted, so play_offset stays on frame boundaries. With
  // block_align 4, 17640 bytes pass and 17642 fail.
  if (device == nullptr || bytes == 0 || format.block_align == 0 || bytes % format.block_align != 0) return nullptr;
  auto* stream = new (std::nothrow) Buffer;
  if (stream == nullptr) return nullptr;
  stream->format = format;
  stream->bytes.assign(bytes, 0);
  std::lock_guard lock(device_mutex);
  // Appended last, so current_stream() returns the newest stream still alive.
  streams.push_back(stream);
  ++live;
  return reinterpret_cast<SoundBuffer>(stream);
}

bool lock(SoundBuffer handle, std::uint32_t offset, std::uint32_t bytes, SoundRegions& regions) {
  Buffer* stream = buffer_of(handle);
  if (stream == nullptr || stream->primary) return false;
  return ring_regions(stream->bytes.data(), static_cast<std::uint32_t>(stream->bytes.size()), offset, bytes, regions);
}

bool unlock(SoundBuffer handle, const SoundRegions& regions) {
  const Buffer* stream = buffer_of(handle);
  if (stream == nullptr) return false;
  WriteTap tap;
  void* context;
  bool playing;
  {
    // The tap and play state are copied under the lock and the tap is called after releasing it. A
    // tap can therefore call frames_played or is_playing, which take device_mutex, without
    // deadlocking.
    std::lock_guard lock(device_mutex);
    tap = write_tap;
    context = write_tap_context;
    playing = stream->playing;
  }
  if (tap != nullptr && playing) {
    if (regions.first_bytes != 0) tap(regions.first, regions.first_bytes, context);
    if (regions.second_bytes != 0) tap(regions.second, regions.second_bytes, context);
  }
  return true;
}

bool set_volume(SoundBuffer stream, std::int32_t) { return stream != nullptr; }
bool set_frequency(SoundBuffer stream, std::uint32_t) { return stream != nullptr; }
bool set_pan(SoundBuffer stream, std::int32_t) { return stream != nullptr; }

bool get_position(SoundBuffer handle, std::uint32_t& play, std::uint32_t& write) {
  const Buffer* stream = buffer_of(handle);
  if (stream == nullptr) return false;
  std::lock_guard lock(device_mutex);
  play = stream->play_offset;
  write = play;
  return true;
}

bool stop(SoundBuffer handle) {
  Buffer* buffer = buffer_of(handle);
  if (buffer == nullptr) return false;
  std::lock_guard lock(device_mutex);
  // The offset and frame count are kept. A later play() resets the count and takes a new start
  // time.
  buffer->playing = false;
  return true;
}

void release_buffer(SoundBuffer handle) {
  Buffer* buffer = buffer_of(handle);
  if (buffer == nullptr) return;
  {
    std::lock_guard lock(device_mutex);
    // The buffer is removed from the list before it is deleted, so on_clock never visits freed
    // memory. For a primary buffer, which is not listed, the remove does nothing.
    streams.erase(std::remove(streams.begin(), streams.end(), buffer), streams.end());
    --live;
  }
  delete buffer;
}

void release_device(SoundDevice handle) {
  Device* device = device_of(handle);
  if (device == nullptr) return;
  {
    std::lock_guard lock(device_mutex);
    --live;
  }
  delete device;
}

void set_write_tap(WriteTap tap, void* context) {
  std::lock_guard lock(device_mutex);
  write_tap = tap;
  write_tap_context = context;
}

SoundBuffer current_stream() {
  std::lock_guard lock(device_mutex);
  return streams.empty() ? nullptr : reinterpret_cast<SoundBuffer>(streams.back());
}

// A null handle gives 0.
std::uint64_t frames_played(SoundBuffer handle) {
  const Buffer* stream = buffer_of(handle);
  std::lock_guard lock(device_mutex);
  return stream != nullptr ? stream->frames : 0;
}

// Read without the lock. The pointer stays valid until the buffer is released.
const std::uint8_t* ring(SoundBuffer handle) {
  const Buffer* stream = buffer_of(handle);
  return stream != nullptr ? stream->bytes.data() : nullptr;
}

std::uint32_t ring_size(SoundBuffer handle) {
  const Buffer* stream = buffer_of(handle);
  return stream != nullptr ? static_cast<std::uint32_t>(stream->bytes.size()) : 0;
}

bool is_playing(SoundBuffer handle) {
  const Buffer* stream = buffer_of(handle);
  std::lock_guard lock(device_mutex);
  return stream != nullptr && stream->playing;
}

int live_objects() {
  std::lock_guard lock(device_mutex);
  return live;
}

}  // namespace platform::virtual_sound
