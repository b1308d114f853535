// The window, GL-context, message-loop and message-box side of the platform
// layer. The portable program (app/, render/, ui/) reaches the windowing
// system only through these calls; every step that the program reports on its
// own failure is a call of its own, so a backend can make each one fail (the
// test backend does so on request).
//
// Backends: platform/sdl (the game on Linux), platform/test (unit tests: records
// every call and can fail any step).
#pragma once

#include <cstdint>

namespace platform {

struct NativeInstance;
struct NativeWindow;
struct NativeDeviceContext;
struct NativeRenderContext;
using InstanceHandle = NativeInstance*;
using WindowHandle = NativeWindow*;
using DeviceContext = NativeDeviceContext*;
using RenderContext = NativeRenderContext*;

// ---- The display ------------------------------------------------------------

// Called first by the program entry, before the start question: connects to
// the windowing system that the window and the message boxes appear on. False
// when there is none (no display to show a window on); last_error() says why.
bool open_display();

// The platform's own reason for the last call that failed (message_box,
// open_display, change_display_mode, ...), for a report on standard error.
// Never null; empty when the platform gave none.
const char* last_error();

// ---- Message boxes (no owner window) ------------------------------------

enum class MessageBoxButtons { ok, yes_no };
enum class MessageBoxIcon { none, question, warning, error, information };
enum class MessageBoxAnswer { ok, yes, no, failed };

// Called by the program entry (the start question), the window set-up and
// teardown (failure reports) and start_music (music errors), through
// show_message (ui/user_message.h). Blocks until the user answers; a box closed
// without a button answers as Escape does (No, or OK). `failed` when the box
// could not be shown at all.
MessageBoxAnswer message_box(const char* text, const char* caption,
                             MessageBoxButtons buttons, MessageBoxIcon icon);

// ---- Window messages ------------------------------------------------------

// The messages the window procedure receives, with the meanings of their
// Windows namesakes. Parameters are packed as Windows packs them:
//   create       -
//   size         lparam: client width in the low 16 bits, height in the high 16
//   activate     wparam: high 16 bits non-zero when the window is minimized
//   key_down/up  wparam: Windows virtual-key code (platform/virtual_keys.h);
//                lparam: KEY_ALT_DOWN while Alt is held
//   sys_key_down/up  as key_down/up, for Alt combinations and F10
//   set_focus, kill_focus  the window gained or lost the keyboard focus
//   close        also a request from outside to end the program (SIGTERM,
//                SIGINT), so that it ends through the normal teardown
//   sys_command  wparam: a SystemCommand value
//   timer        wparam: the timer id
enum class WindowMessage {
  create, size, activate, key_down, key_up, sys_key_down, sys_key_up, set_focus, kill_focus, close, sys_command, timer
};

inline constexpr std::intptr_t KEY_ALT_DOWN = std::intptr_t{1} << 29;

enum class SystemCommand : std::uintptr_t { screen_save = 0xF140, monitor_power = 0xF170, close = 0xF060, other = 0 };

using WindowProc = std::intptr_t (*)(WindowHandle window, WindowMessage message, std::uintptr_t wparam, std::intptr_t lparam);

struct Message {
  WindowHandle window = nullptr;
  WindowMessage message = WindowMessage::create;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
};

// Called by the message loop of the program entry. Waits for the next message
// of the thread; returns false when the quit message arrives, with its exit
// code in exit_code.
bool get_message(Message& message, int& exit_code);

// Called by the message loop for every message get_message returned: hands it
// to the window procedure of its window.
void dispatch_message(const Message& message);

// Called by the window procedure on F12 and close: the next get_message
// returns false with this code.
void post_quit_message(int exit_code);

// Called by the window procedure for every message it does not handle itself:
// the system's default handling, in which Alt+F4 (a sys_key_down of F4 with
// KEY_ALT_DOWN) leads to a close message (platform/default_handling.h for
// systems that do not do so themselves).
std::intptr_t default_window_proc(WindowHandle window, WindowMessage message, std::uintptr_t wparam, std::intptr_t lparam);

// Called by the window procedure: a one-shot frame timer that delivers one
// timer message after `milliseconds`. Arming it again replaces the pending
// one; a tick that is due while an earlier one is still undelivered is dropped.
void set_timer(WindowHandle window, unsigned id, unsigned milliseconds);
void kill_timer(WindowHandle window, unsigned id);

// ---- Window and GL context, in the order the window set-up uses them -----

// Called first by the window set-up: the program's module handle.
InstanceHandle module_handle();

// Registers the window class "OpenGL" with the window procedure.
bool register_window_class(InstanceHandle instance, WindowProc procedure);
bool unregister_window_class(InstanceHandle instance);

// Switches the display to width x height at `bits` bits per pixel (full
// screen) and checks that the display really shows that mode afterwards.
// False when the display has no such mode, the system refuses the switch, or
// the switch gives another mode (which is then undone). Called by the window
// set-up before the window exists, and by the window procedure when the
// full-screen window gets the focus back.
bool change_display_mode(int width, int height, int bits);
// Back to the desktop's own mode. Called by the teardown, and by the window
// procedure when the full-screen window loses the focus.
void restore_display_mode();
void show_cursor(bool visible);

// Creates the window with a client area of exactly width x height at (0, 0):
// a borderless pop-up when fullscreen, else an overlapped, resizable window.
// The window procedure receives `create` before this returns. Null on failure.
WindowHandle create_window(InstanceHandle instance, const char* title, int width, int height, bool fullscreen);
bool destroy_window(WindowHandle window);

DeviceContext get_device_context(WindowHandle window);
bool release_device_context(WindowHandle window, DeviceContext context);

// The pixel format asked for: RGBA, double-buffered, drawable to a window.
struct PixelFormatRequest {
  int colour_bits = 32;
  int depth_bits = 16;
};
// Returns a format number, 0 when there is none.
int choose_pixel_format(DeviceContext context, const PixelFormatRequest& request);
bool set_pixel_format(DeviceContext context, int format, const PixelFormatRequest& request);

RenderContext create_render_context(DeviceContext context);
// Makes the context current on the calling thread; (nullptr, nullptr) releases it.
bool make_current(DeviceContext context, RenderContext render_context);
bool delete_render_context(RenderContext render_context);

// Shows the window, brings it to the front and gives it the keyboard focus.
// The window procedure receives `size` with the client size.
void show_window(WindowHandle window);

// Minimizes the window (to the task bar). Called by the window procedure when
// the full-screen window loses the focus.
void minimize_window(WindowHandle window);

// Called once per frame by the window procedure.
bool swap_buffers(DeviceContext context);

// The platform's swap-interval request (vsync), or null where there is none.
using SwapIntervalFn = bool (*)(int interval);
SwapIntervalFn find_swap_interval();

// Called by the program entry once the window is open: raises the process to
// high priority. The result is not looked at.
bool raise_process_priority();

}  // namespace platform
