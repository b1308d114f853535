// The main window's procedure: frame timer, key table, minimized state, quit.
#pragma once

#include <cstdint>

#include "platform/window.h"

// 1 while the key with that Windows virtual-key code is held. Written only by
// main_window_proc; read by it for F12 and by the game for its controls.
extern std::uint8_t keys[256];

inline constexpr unsigned FRAME_TIMER_ID = 1;
inline constexpr unsigned FIRST_FRAME_MS = 16;
inline constexpr unsigned FRAME_MS = 15;

// The window procedure registered with the window class; called by the
// platform's message dispatch (and during window creation for `create`).
std::intptr_t main_window_proc(platform::WindowHandle window, platform::WindowMessage message,
                               std::uintptr_t wparam, std::intptr_t lparam);
