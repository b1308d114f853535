// Control of the test backend's threads and sound device. The backend runs
// threads in virtual time (platform/virtual_time.h) unless a test asks for
// real time (platform/real_time.h), and the virtual-clock sound device
// (platform/virtual/virtual_sound.h): waits and sleeps on the player thread
// advance the virtual clock, which plays the device's ring. Every set-up
// step is recorded by name ("create_event", "start_periodic_timer",
// "create_thread", "set_highest_thread_priority", "sound_create_device",
// "sound_initialise", ..., "sound_release_device") and can be made to fail
// with platform::test::fail. The calls made for every block ("sound_lock",
// "sound_unlock", "sound_get_position") can be made to fail too but are not
// recorded.
#pragma once

#include "platform/sound_device.h"

namespace platform::test {

// Virtual time (the default) or real time for the events, timers and threads
// made from now on. A handle belongs to the time that made it, so the choice
// may change only while none exists; the backend aborts the test program
// otherwise.
void use_virtual_time(bool enabled);

// What sound_initialise answers when it is not made to fail.
void set_initialise_result(SoundResult result);

// Back to virtual time, a clock at 0, the normal initialise answer, no
// write tap.
void reset_sound();

}  // namespace platform::test
