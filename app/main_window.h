// The program's one window and its OpenGL context: the shell's globals, the
// window set-up with its failure reports, the teardown, and the full-screen
// mode while the window is away from the focus.
#pragma once

#include "platform/window.h"
#include "render/gl_state.h"

extern bool is_fullscreen;
extern bool is_active;
extern platform::InstanceHandle instance_handle;
extern platform::WindowHandle window_handle;
extern platform::DeviceContext device_context;
extern platform::RenderContext render_context;
// Set by open_main_window when the user answered No to the windowed fallback
// question: the program then ends as the user asked, not by a failure.
extern bool windowed_declined;
// True while the full-screen window has lost the focus and the desktop has
// its own mode back.
extern bool desktop_mode_lent;

// The caption of the window: a short credit line.
inline constexpr const char* WINDOW_TITLE = "ZORVANTH - A GAME BY QUILLON";

// Called once by the program entry. Opens the window with a client area of
// width x height, a double-buffered RGBA context with `bits` colour bits and
// 16 depth bits, sets up the GL state and the game. Returns false after a
// failure has been reported (in a message box, or on standard error when the
// box cannot be shown) and everything acquired so far released.
bool open_main_window(const char* title, int width, int height, int bits, bool fullscreen);

// Called at the end of the run and by open_main_window on failure: releases
// what open_main_window acquired, in reverse order, reporting each failed
// release under "SHUTDOWN ERROR" and going on with the next. The desktop gets
// its own display mode back whatever else fails.
void close_main_window();

// Called by the window procedure when the window loses the keyboard focus.
// Full screen: gives the desktop its own mode back and minimizes the window,
// as a full-screen game does when the player switches away. Windowed: nothing.
void lend_desktop_mode(platform::WindowHandle window);

// Called by the window procedure when the window gets the keyboard focus: a
// full-screen window whose mode was lent to the desktop switches to it again.
// When that fails the game goes on in the desktop's mode (said on standard
// error) and the switch is tried again at the next return of the focus.
void reclaim_fullscreen_mode();
