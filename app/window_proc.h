// The main window's procedure: frame timer, key table (ui/key_table.h),
// minimized state, focus, quit.
#pragma once

#include <cstdint>

#include "platform/window.h"

inline constexpr unsigned FRAME_TIMER_ID = 1;
inline constexpr unsigned FIRST_FRAME_MS = 16;
inline constexpr unsigned FRAME_MS = 15;

// The window procedure registered with the window class; called by the
// platform's message dispatch (and during window creation for `create`).
std::intptr_t main_window_proc(platform::WindowHandle window, platform::WindowMessage message,
                               std::uintptr_t wparam, std::intptr_t lparam);
