// The Windows backend's reasons for last_error(): the system's own text for
// an error code (FormatMessage), kept for the program's report on standard
// error when a box cannot be shown or a display mode cannot be set.
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

// Called by a backend step that failed: keeps `reason` for last_error() and
// returns false.
bool fail_with(std::string reason);

// "what: the system's text (code N)" for the calling thread's GetLastError(),
// or for `code` when given; "what (the system gave no reason)" for no error.
std::string system_error(const char* what);
std::string system_error(const char* what, DWORD code);

// The reason kept by the last failed step.
const std::string& kept_reason();

}  // namespace platform::win32
