// platform/sound_device.h for unit tests: the virtual-clock device, with the
// set-up steps recorded and every step failable.
#include <atomic>

#include "platform/sound_device.h"
#include "platform/test/recorder.h"
#include "platform/test/test_sound.h"
#include "platform/virtual/virtual_sound.h"

namespace platform {
namespace {

// Stays ok until a test sets it, and reset_recorder does not touch it, so a test that changes it
// must set it back itself.
std::atomic<SoundResult> initialise_result{SoundResult::ok};

}  // namespace

namespace test {
void set_initialise_result(SoundResult result) { initialise_result = result; }
}  // namespace test

SoundDevice sound_create_device() {
  // Each set-up step records its name first. When the test has made that step fail, it returns the
  // failure value without reaching the virtual device, so nothing is created that close would need
  // to release.
  if (!test::step("sound_create_device")) return nullptr;
  return virtual_sound::create_device();
}
SoundResult sound_initialise(SoundDevice device) {
  if (!test::step("sound_initialise")) return SoundResult::failed;
  const SoundResult result = virtual_sound::initialise(device);
  // The forced result only replaces a success: a failure from the virtual device passes through
  // unchanged. Setting already_initialised makes a working device report already_initialised.
  return result == SoundResult::ok ? initialise_result.load() : result;
}
bool sound_set_cooperative_level(SoundDevice device, WindowHandle window) {
  if (!test::step("sound_set_cooperative_level")) return false;
  return virtual_sound::set_cooperative_level(device, window);
}
SoundBuffer sound_create_primary_buffer(SoundDevice device) {
  if (!test::step("sound_create_primary_buffer")) return nullptr;
  return virtual_sound::create_primary_buffer(device);
}
bool sound_set_format(SoundBuffer buffer, const PcmFormat& format) {
  if (!test::step("sound_set_format")) return false;
  return virtual_sound::set_format(buffer, format);
}
bool sound_play(SoundBuffer buffer, bool looping) {
  // Looping and one-shot plays are recorded under different names, so a test can fail or check one
  // without the other.
  if (!test::step(looping ? "sound_play(looping)" : "sound_play")) return false;
  return virtual_sound::play(buffer, looping);
}
SoundBuffer sound_create_stream(SoundDevice device, std::uint32_t bytes, const PcmFormat& format) {
  if (!test::step("sound_create_stream")) return nullptr;
  return virtual_sound::create_stream(device, bytes, format);
}
bool sound_lock(SoundBuffer stream, std::uint32_t offset, std::uint32_t bytes, SoundRegions& regions) {
  // Lock, unlock and position are called for every block written, so they only check for a forced
  // failure and record nothing; the record then holds the set-up and close steps alone.
  if (test::is_failing("sound_lock")) return false;
  return virtual_sound::lock(stream, offset, bytes, regions);
}
bool sound_unlock(SoundBuffer stream, const SoundRegions& regions) {
  if (test::is_failing("sound_unlock")) return false;
  return virtual_sound::unlock(stream, regions);
}
bool sound_set_volume(SoundBuffer stream, std::int32_t attenuation) {
  if (!test::step("sound_set_volume")) return false;
  return virtual_sound::set_volume(stream, attenuation);
}
bool sound_set_frequency(SoundBuffer stream, std::uint32_t frequency) {
  if (!test::step("sound_set_frequency")) return false;
  return virtual_sound::set_frequency(stream, frequency);
}
bool sound_set_pan(SoundBuffer stream, std::int32_t pan) {
  if (!test::step("sound_set_pan")) return false;
  return virtual_sound::set_pan(stream, pan);
}
bool sound_get_position(SoundBuffer stream, std::uint32_t& play, std::uint32_t& write) {
  if (test::is_failing("sound_get_position")) return false;
  return virtual_sound::get_position(stream, play, write);
}
bool sound_stop(SoundBuffer buffer) {
  if (!test::step("sound_stop")) return false;
  return virtual_sound::stop(buffer);
}
void sound_release_buffer(SoundBuffer buffer) {
  // Releases cannot fail: they are only recorded and always passed on.
  test::record("sound_release_buffer");
  virtual_sound::release_buffer(buffer);
}
void sound_release_device(SoundDevice device) {
  test::record("sound_release_device");
  virtual_sound::release_device(device);
}

}  // namespace platform
