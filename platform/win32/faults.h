// Making a named step of the Windows backend fail, for the end-to-end tests of
// the failure messages that Wine cannot be made to produce (a window that
// cannot be created, a pixel format that cannot be set, a sound device that
// refuses a step). Only the test build of the game, zorvanth-faults.exe,
// links faults_on_request.cpp; zorvanth.exe links faults_never.cpp, so no
// step of the game a player runs can be made to fail this way.
#pragma once

namespace platform::win32 {

// Called by the backend before each step that has a failure message of its
// own, with the step's name ("create_window", "sound_lock", ...): true when
// the step is to fail without being tried.
bool fail_step(const char* step);

}  // namespace platform::win32
