// The program's one window and its OpenGL context: the shell's globals, the
// window set-up with its failure reports, and the teardown.
#pragma once

#include "platform/window.h"
#include "render/gl_state.h"

extern bool is_fullscreen;
extern bool is_active;
extern platform::InstanceHandle instance_handle;
extern platform::WindowHandle window_handle;
extern platform::DeviceContext device_context;
extern platform::RenderContext render_context;

// The caption of the window: a short credit line.
inline constexpr const char* WINDOW_TITLE = "ZORVANTH - A GAME BY QUILLON";

// Called once by the program entry. Opens the window with a client area of
// width x height, a double-buffered RGBA context with `bits` colour bits and
// 16 depth bits, sets up the GL state and the game. Returns false after a
// failure has been reported in a message box (and everything acquired so far
// released).
bool open_main_window(const char* title, int width, int height, int bits, bool fullscreen);

// Called at the end of the run and by open_main_window on failure: releases
// what open_main_window acquired, in reverse order, reporting each failed
// release under "SHUTDOWN ERROR" and going on with the next.
void close_main_window();
