// What the program's end needs to know of the DirectSound device
// (sound_dsound.cpp).
#pragma once

namespace platform::win32 {

// True once stopping or releasing the device did not come back in time (a
// sound server that stopped answering): the device is still open, and a
// thread is still waiting inside DirectSound.
bool sound_device_left_open();

}  // namespace platform::win32
