// The virtual-clock sound device: the same looping ring as a real device,
// played by the virtual clock of platform/virtual_time.h instead of a sound
// card.
// Each millisecond the clock advances, a playing stream's play position
// moves on by the frames of that millisecond (44.1 at 44100 Hz), so the
// writer's free-space rule and its pacing work exactly as on a device.
// The platform:: sound functions of the test backend and of the virtual
// backend forward to the functions here.
#pragma once

#include <cstdint>

#include "platform/sound_device.h"

namespace platform::virtual_sound {

SoundDevice create_device();
SoundResult initialise(SoundDevice device);
bool set_cooperative_level(SoundDevice device, WindowHandle window);
SoundBuffer create_primary_buffer(SoundDevice device);
bool set_format(SoundBuffer buffer, const PcmFormat& format);
bool play(SoundBuffer buffer, bool looping);
SoundBuffer create_stream(SoundDevice device, std::uint32_t bytes, const PcmFormat& format);
bool lock(SoundBuffer stream, std::uint32_t offset, std::uint32_t bytes, SoundRegions& regions);
bool unlock(SoundBuffer stream, const SoundRegions& regions);
bool set_volume(SoundBuffer stream, std::int32_t attenuation);
bool set_frequency(SoundBuffer stream, std::uint32_t frequency);
bool set_pan(SoundBuffer stream, std::int32_t pan);
bool get_position(SoundBuffer stream, std::uint32_t& play, std::uint32_t& write);
bool stop(SoundBuffer buffer);
void release_buffer(SoundBuffer buffer);
void release_device(SoundDevice device);

// ---- Control, for tests and the offline renderer -----------------------

// Receives every byte written into a stream while it plays, in the order
// written (the initial silence written before play starts is not passed).
// Called on the writing thread.
using WriteTap = void (*)(const std::uint8_t* bytes, std::uint32_t count, void* context);
void set_write_tap(WriteTap tap, void* context);

// The most recently created stream that still exists, or null.
SoundBuffer current_stream();

// Frames the stream has played since it started, and its ring bytes.
std::uint64_t frames_played(SoundBuffer stream);
const std::uint8_t* ring(SoundBuffer stream);
std::uint32_t ring_size(SoundBuffer stream);
bool is_playing(SoundBuffer stream);

// Number of devices and buffers created and not yet released.
int live_objects();

}  // namespace platform::virtual_sound
