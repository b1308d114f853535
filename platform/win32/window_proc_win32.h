// The one Windows window procedure of the window class "OpenGL": it turns the
// system's messages into the program's (platform/window.h) and hands them to
// the program's window procedure.
#pragma once

#include <windows.h>

#include "platform/window.h"

namespace platform::win32 {

// Called by register_window_class: the program's procedure to call.
void set_window_procedure(WindowProc procedure);

// The class's window procedure.
LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace platform::win32
