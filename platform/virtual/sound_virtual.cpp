// platform/sound_device.h for the virtual backend (the offline renderer and
// the benchmarks): the virtual-clock device, with nothing recorded.
#include "platform/sound_device.h"

#include "platform/virtual/virtual_sound.h"

namespace platform {

// Each call here passes its arguments unchanged to the same-named function of virtual_sound and
// returns its result. Creating a device also installs the sound clock listener on the virtual
// clock.
SoundDevice sound_create_device() { return virtual_sound::create_device(); }
SoundResult sound_initialise(SoundDevice device) { return virtual_sound::initialise(device); }
// The window is ignored. The call succeeds for any non-null device.
bool sound_set_cooperative_level(SoundDevice device, WindowHandle window) {
  return virtual_sound::set_cooperative_level(device, window);
}
SoundBuffer sound_create_primary_buffer(SoundDevice device) { return virtual_sound::create_primary_buffer(device); }
bool sound_set_format(SoundBuffer buffer, const PcmFormat& format) { return virtual_sound::set_format(buffer, format); }
// The looping flag is ignored: a stream's ring always wraps.
bool sound_play(SoundBuffer buffer, bool looping) { return virtual_sound::play(buffer, looping); }
SoundBuffer sound_create_stream(SoundDevice device, std::uint32_t bytes, const PcmFormat& format) {
  return virtual_sound::create_stream(device, bytes, format);
}
// Refused for a primary buffer, which has no ring bytes. For a stream, it only computes the
// regions and takes no lock.
bool sound_lock(SoundBuffer stream, std::uint32_t offset, std::uint32_t bytes, SoundRegions& regions) {
  return virtual_sound::lock(stream, offset, bytes, regions);
}
// Only while the stream plays are the written regions handed to the write tap.
bool sound_unlock(SoundBuffer stream, const SoundRegions& regions) { return virtual_sound::unlock(stream, regions); }
// Volume, frequency and pan are accepted and ignored, and they have no effect on playback.
bool sound_set_volume(SoundBuffer stream, std::int32_t attenuation) {
  return virtual_sound::set_volume(stream, attenuation);
}
bool sound_set_frequency(SoundBuffer stream, std::uint32_t frequency) {
  return virtual_sound::set_frequency(stream, frequency);
}
bool sound_set_pan(SoundBuffer stream, std::int32_t pan) { return virtual_sound::set_pan(stream, pan); }
// The write position is always reported equal to the play position.
bool sound_get_position(SoundBuffer stream, std::uint32_t& play, std::uint32_t& write) {
  return virtual_sound::get_position(stream, play, write);
}
bool sound_stop(SoundBuffer buffer) { return virtual_sound::stop(buffer); }
// A released stream also leaves the list that the clock advances.
void sound_release_buffer(SoundBuffer buffer) { virtual_sound::release_buffer(buffer); }
void sound_release_device(SoundDevice device) { virtual_sound::release_device(device); }

}  // namespace platform
