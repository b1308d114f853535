// The sound device: a device object, a primary buffer and one looping stream
// buffer that the program fills ahead of the device's play position. The
// steps follow the order in which SoundOutput::open uses them, and every step
// that open reports on its own is a call of its own, so a backend can make
// each one fail (the test backend does so on request).
//
// Backends: platform/sdl (an SDL audio device whose callback plays what has
// been written to the ring), platform/virtual (the same ring played by the
// virtual clock of platform/virtual_time.h; unit tests and the offline
// renderer). The ring's arithmetic is platform/sound_ring.h.
#pragma once

#include <cstdint>

#include "platform/sound_ring.h"
#include "platform/window.h"

namespace platform {

struct NativeSoundDevice;
struct NativeSoundBuffer;
using SoundDevice = NativeSoundDevice*;
using SoundBuffer = NativeSoundBuffer*;

// Linear PCM, the fields of the platform's wave format.
struct PcmFormat {
  std::uint16_t channels = 0;
  std::uint32_t samples_per_second = 0;
  std::uint16_t bits_per_sample = 0;
  std::uint16_t block_align = 0;
  std::uint32_t average_bytes_per_second = 0;
};

enum class SoundResult { ok, already_initialised, failed };

// Called first by SoundOutput::open: the default device. Null when the
// system has no usable sound device.
SoundDevice sound_create_device();

// Called by open right after sound_create_device.
SoundResult sound_initialise(SoundDevice device);

// Called by open: binds the device to the program's window, exclusively.
bool sound_set_cooperative_level(SoundDevice device, WindowHandle window);

// Called by open: the device's primary buffer. Null on failure.
SoundBuffer sound_create_primary_buffer(SoundDevice device);

// Called by open on the primary buffer: the format the device plays.
bool sound_set_format(SoundBuffer buffer, const PcmFormat& format);

// Called by open: starts a buffer playing; a looping stream wraps round its
// ring for ever.
bool sound_play(SoundBuffer buffer, bool looping);

// Called by open: a stream of `bytes` bytes in `format`. Null on failure.
SoundBuffer sound_create_stream(SoundDevice device, std::uint32_t bytes, const PcmFormat& format);

// Called by open (the whole ring, to fill it with silence) and by
// SoundOutput::write_block: `bytes` bytes from `offset`, as one or two
// regions.
bool sound_lock(SoundBuffer stream, std::uint32_t offset, std::uint32_t bytes, SoundRegions& regions);

// Called after the regions of a successful sound_lock have been written:
// from now on the device may play them.
bool sound_unlock(SoundBuffer stream, const SoundRegions& regions);

// Called once by open on the stream: attenuation in hundredths of a decibel
// (0 = none), playback frequency in Hz, pan (-10000 left .. 10000 right).
bool sound_set_volume(SoundBuffer stream, std::int32_t attenuation);
bool sound_set_frequency(SoundBuffer stream, std::uint32_t frequency);
bool sound_set_pan(SoundBuffer stream, std::int32_t pan);

// Called by write_block: the byte offset the device plays next, and the
// offset from which writing is safe.
bool sound_get_position(SoundBuffer stream, std::uint32_t& play, std::uint32_t& write);

// Called by SoundOutput::close before releasing a buffer.
bool sound_stop(SoundBuffer buffer);

// Called by close: frees a buffer, then the device.
void sound_release_buffer(SoundBuffer buffer);
void sound_release_device(SoundDevice device);

}  // namespace platform
