// The test backend's record of calls and its list of steps made to fail,
// shared by every part of the backend (window, sound, threads).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::test {

// Records a call by name; false when the step has been made to fail.
bool step(const std::string& name);

// Records a call that cannot fail.
void record(const std::string& name);

// Whether the step has been made to fail, without recording a call: for the
// calls made many times a second (the sound stream's lock and position),
// which would fill the record and allocate on the player thread.
bool is_failing(std::string_view name);

// Forgets every recorded call and every failing step.
void reset_recorder();

}  // namespace platform::test
