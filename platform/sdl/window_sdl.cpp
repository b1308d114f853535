// The window side of the platform layer on SDL2.
//
// SDL has no window class, device context or separate pixel-format steps:
// those steps succeed here. The full-screen mode change is a real change of
// the display mode to an exact 800 x 600 mode at 32 bits, checked afterwards;
// SDL changes the mode only for a window shown full screen, so the change
// makes the program's window (which create_window then takes over). SIGINT
// and SIGTERM reach the program as SDL_QUIT (SDL's own signal handlers), that
// is as a close message. Screensaver and monitor power-off are kept off by
// SDL itself while its video subsystem runs, which is this backend's way of
// swallowing those requests.
#include <sys/resource.h>

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/default_handling.h"
#include "platform/sdl/key_map.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"

namespace platform {
namespace {

constexpr std::uintptr_t MINIMIZED_FLAG = std::uintptr_t{1} << 16;

struct SdlState {
  WindowProc procedure = nullptr;
  bool display_open = false;
  bool video_ready = false;
  // The window made by the full-screen mode change, before create_window
  // takes it over.
  bool window_premade = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::deque<Message> queue;
  bool quit_posted = false;
  int quit_code = 0;
  Uint32 timer_event_type = 0;
  SDL_TimerID timer = 0;
  unsigned timer_id = 0;
  bool fullscreen_mode = false;
  SDL_DisplayMode mode{};
  std::string error;
};

SdlState state;
// Set by the timer thread when it posts a tick, cleared when the tick is
// delivered: while one tick waits, later ones are dropped, never queued.
std::atomic<bool> timer_pending{false};
int instance_marker;

WindowHandle as_handle(SDL_Window* window) { return reinterpret_cast<WindowHandle>(window); }

// Keeps the reason for last_error(); returns false for the caller's convenience.
bool fail(std::string reason) {
  state.error = std::move(reason);
  return false;
}

bool fail_with_sdl_error(const char* what) { return fail(std::string(what) + ": " + SDL_GetError()); }

bool is_set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// SDL's video drivers that can show a window to a player, in SDL's own order:
// not its offscreen and dummy drivers, which it would otherwise fall back on
// without a display, and not Wayland outside a Wayland session (its probe
// only makes libwayland complain on stderr).
std::string display_drivers() {
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (name == nullptr || SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0 ||
        SDL_strcasecmp(name, "evdev") == 0)
      continue;
    if (SDL_strcasecmp(name, "wayland") == 0 && !is_set("WAYLAND_DISPLAY")) continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  return list;
}

// Why there is no display, in the user's terms, with SDL's own reason.
std::string no_display_reason() {
  std::string reason;
  if (!is_set("DISPLAY") && !is_set("WAYLAND_DISPLAY"))
    reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  else if (is_set("DISPLAY"))
    reason = std::string("cannot connect to the X display \"") + std::getenv("DISPLAY") + "\"";
  else
    reason = std::string("cannot connect to the Wayland display \"") + std::getenv("WAYLAND_DISPLAY") + "\"";
  return reason + " (SDL: " + SDL_GetError() + ")";
}

// The program's window, hidden: an OpenGL window with an RGBA, double-buffered
// visual of 8 bits per colour and 16 depth bits, at (0, 0).
SDL_Window* make_window(const char* title, int width, int height, bool fullscreen) {
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  flags |= fullscreen ? (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS) : SDL_WINDOW_RESIZABLE;
  return SDL_CreateWindow(title, 0, 0, width, height, flags);
}

// Whether the display that shows the window is in the full-screen mode now.
bool shows_mode(SDL_Window* window, const SDL_DisplayMode& mode) {
  const int display = SDL_GetWindowDisplayIndex(window);
  SDL_DisplayMode current;
  SDL_Rect bounds;
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &current) != 0 || SDL_GetDisplayBounds(display, &bounds) != 0)
    return false;
  return current.w == mode.w && current.h == mode.h && bounds.w == mode.w && bounds.h == mode.h &&
         SDL_BYTESPERPIXEL(current.format) == SDL_BYTESPERPIXEL(mode.format);
}

void post(WindowMessage message, std::uintptr_t wparam = 0, std::intptr_t lparam = 0) {
  state.queue.push_back(Message{as_handle(state.window), message, wparam, lparam});
}

std::uintptr_t activation(bool active) {
  const bool minimized = state.window != nullptr && (SDL_GetWindowFlags(state.window) & SDL_WINDOW_MINIMIZED) != 0;
  return (minimized ? MINIMIZED_FLAG : 0) | (active ? 1u : 0u);
}

Uint32 timer_callback(Uint32, void* parameter) {
  if (!timer_pending.exchange(true)) {
    SDL_Event event{};
    event.type = state.timer_event_type;
    event.user.code = static_cast<Sint32>(reinterpret_cast<std::uintptr_t>(parameter));
    if (SDL_PushEvent(&event) != 1) timer_pending = false;
  }
  return 0;  // one-shot: the window procedure re-arms it
}

void translate_key(const SDL_KeyboardEvent& key, bool down) {
  const int code = sdl::virtual_key(key.keysym.sym);
  if (code == 0) return;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  const bool system_key = alt || code == vk::F10 || code == vk::MENU;
  const std::intptr_t lparam = alt ? KEY_ALT_DOWN : 0;
  if (system_key)
    post(down ? WindowMessage::sys_key_down : WindowMessage::sys_key_up, static_cast<std::uintptr_t>(code), lparam);
  else
    post(down ? WindowMessage::key_down : WindowMessage::key_up, static_cast<std::uintptr_t>(code), lparam);
}

void translate(const SDL_Event& event) {
  if (event.type == state.timer_event_type && state.timer_event_type != 0) {
    timer_pending = false;
    post(WindowMessage::timer, static_cast<std::uintptr_t>(event.user.code));
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      post(WindowMessage::close);
      break;
    case SDL_KEYDOWN:
      translate_key(event.key, true);
      break;
    case SDL_KEYUP:
      translate_key(event.key, false);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: post(WindowMessage::close); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          post(WindowMessage::size, 0, (std::intptr_t{event.window.data2} << 16) | (event.window.data1 & 0xFFFF));
          break;
        case SDL_WINDOWEVENT_MINIMIZED: post(WindowMessage::activate, MINIMIZED_FLAG); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          post(WindowMessage::activate, activation(true));
          post(WindowMessage::set_focus);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          post(WindowMessage::activate, activation(false));
          post(WindowMessage::kill_focus);
          break;
        default: break;
      }
      break;
    default:
      break;
  }
}

}  // namespace

bool open_display() {
  if (state.display_open) return true;
  // Full-screen focus loss is handled by the window procedure, not by SDL.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A normal-priority hint: SDL_VIDEODRIVER in the environment still wins.
  const std::string drivers = display_drivers();
  if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(no_display_reason());
  state.display_open = true;
  return true;
}

const char* last_error() { return state.error.c_str(); }

MessageBoxAnswer message_box(const char* text, const char* caption, MessageBoxButtons buttons, MessageBoxIcon icon) {
  Uint32 flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  switch (icon) {
    case MessageBoxIcon::error: flags |= SDL_MESSAGEBOX_ERROR; break;
    case MessageBoxIcon::warning: flags |= SDL_MESSAGEBOX_WARNING; break;
    default: flags |= SDL_MESSAGEBOX_INFORMATION; break;
  }
  constexpr int YES = 1, NO = 0, OK = 2;
  const SDL_MessageBoxButtonData yes_no[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, YES, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, NO, "No"},
  };
  const SDL_MessageBoxButtonData ok[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, OK, "OK"},
  };
  SDL_MessageBoxData data{};
  data.flags = flags;
  data.window = nullptr;
  data.title = caption;
  data.message = text;
  data.numbuttons = buttons == MessageBoxButtons::yes_no ? 2 : 1;
  data.buttons = buttons == MessageBoxButtons::yes_no ? yes_no : ok;
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) {
    fail(SDL_GetError());
    return MessageBoxAnswer::failed;
  }
  switch (pressed) {
    case YES: return MessageBoxAnswer::yes;
    case NO: return MessageBoxAnswer::no;
    case OK: return MessageBoxAnswer::ok;
    default:  // closed without a button: as Escape
      return buttons == MessageBoxButtons::yes_no ? MessageBoxAnswer::no : MessageBoxAnswer::ok;
  }
}

bool get_message(Message& message, int& exit_code) {
  while (state.queue.empty()) {
    if (state.quit_posted) {
      state.quit_posted = false;
      exit_code = state.quit_code;
      return false;
    }
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) {
      // The event system itself failed: nothing more can arrive.
      exit_code = 0;
      return false;
    }
    translate(event);
  }
  message = state.queue.front();
  state.queue.pop_front();
  return true;
}

void dispatch_message(const Message& message) {
  if (state.procedure != nullptr) state.procedure(message.window, message.message, message.wparam, message.lparam);
}

void post_quit_message(int exit_code) {
  state.quit_posted = true;
  state.quit_code = exit_code;
}

std::intptr_t default_window_proc(WindowHandle window, WindowMessage message, std::uintptr_t wparam,
                                  std::intptr_t lparam) {
  if (const auto next = default_follow_up(Message{window, message, wparam, lparam})) state.queue.push_back(*next);
  return 0;
}

void set_timer(WindowHandle, unsigned id, unsigned milliseconds) {
  if (state.timer != 0) SDL_RemoveTimer(state.timer);
  state.timer_id = id;
  state.timer = SDL_AddTimer(milliseconds, timer_callback, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
}

void kill_timer(WindowHandle, unsigned id) {
  if (state.timer != 0 && state.timer_id == id) {
    SDL_RemoveTimer(state.timer);
    state.timer = 0;
  }
}

InstanceHandle module_handle() { return reinterpret_cast<InstanceHandle>(&instance_marker); }

bool register_window_class(InstanceHandle, WindowProc procedure) {
  if (state.video_ready) return fail("the window class is registered already");
  if (!state.display_open) return fail("no display is open");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
    return fail_with_sdl_error("SDL_InitSubSystem");
  state.timer_event_type = SDL_RegisterEvents(1);
  if (state.timer_event_type == static_cast<Uint32>(-1)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS);
    return fail("SDL has no user event left for the frame timer");
  }
  state.procedure = procedure;
  state.video_ready = true;
  return true;
}

bool unregister_window_class(InstanceHandle) {
  if (!state.video_ready) return fail("the window class is not registered");
  if (state.window != nullptr) {  // made by a mode change that no window creation followed
    SDL_DestroyWindow(state.window);
    state.window = nullptr;
    state.window_premade = false;
  }
  if (state.timer != 0) SDL_RemoveTimer(state.timer);
  state.timer = 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS);
  state.video_ready = false;
  state.procedure = nullptr;
  return true;
}

bool change_display_mode(int width, int height, int bits) {
  if (!state.video_ready) return fail("the window class is not registered");
  SDL_DisplayMode mode{};
  bool found = false;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count && !found; ++i)
    found = SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height &&
            static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8 == bits;
  if (!found)
    return fail("the display has no " + std::to_string(width) + " x " + std::to_string(height) + " mode at " +
                std::to_string(bits) + " bits");

  // Again after a focus loss: the window exists and is switched back.
  const bool making = state.window == nullptr;
  if (making) {
    state.window = make_window("", width, height, true);
    if (state.window == nullptr) return fail_with_sdl_error("SDL_CreateWindow");
    state.window_premade = true;
  }
  bool switched = SDL_SetWindowDisplayMode(state.window, &mode) == 0;
  if (switched && making)
    SDL_ShowWindow(state.window);  // a full-screen window switches the mode as it is shown
  else if (switched)
    switched = SDL_SetWindowFullscreen(state.window, SDL_WINDOW_FULLSCREEN) == 0;
  if (switched && (SDL_GetWindowFlags(state.window) & SDL_WINDOW_MINIMIZED) != 0) SDL_RestoreWindow(state.window);
  if (!switched || !shows_mode(state.window, mode)) {
    std::string reason = switched ? std::string("the display did not change to ") + std::to_string(width) + " x " +
                                        std::to_string(height)
                                  : std::string("SDL refused the mode: ") + SDL_GetError();
    SDL_SetWindowFullscreen(state.window, 0);
    if (making) {
      SDL_DestroyWindow(state.window);
      state.window = nullptr;
      state.window_premade = false;
    }
    return fail(std::move(reason));
  }
  state.mode = mode;
  state.fullscreen_mode = true;
  return true;
}

void restore_display_mode() {
  if (state.window != nullptr && state.fullscreen_mode) SDL_SetWindowFullscreen(state.window, 0);
  state.fullscreen_mode = false;
}

void show_cursor(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

WindowHandle create_window(InstanceHandle, const char* title, int width, int height, bool fullscreen) {
  if (!state.video_ready) {
    fail("the window class is not registered");
    return nullptr;
  }
  if (state.window_premade && fullscreen) {
    SDL_SetWindowTitle(state.window, title);  // the window of the full-screen mode change
  } else {
    if (state.window != nullptr) {
      fail("the window exists already");
      return nullptr;
    }
    state.window = make_window(title, width, height, fullscreen);
    if (state.window == nullptr) {
      fail_with_sdl_error("SDL_CreateWindow");
      return nullptr;
    }
  }
  state.window_premade = false;
  if (state.procedure != nullptr) state.procedure(as_handle(state.window), WindowMessage::create, 0, 0);
  return as_handle(state.window);
}

bool destroy_window(WindowHandle window) {
  if (window == nullptr || reinterpret_cast<SDL_Window*>(window) != state.window) return false;
  SDL_DestroyWindow(state.window);
  state.window = nullptr;
  state.queue.clear();
  return true;
}

DeviceContext get_device_context(WindowHandle window) { return reinterpret_cast<DeviceContext>(window); }

bool release_device_context(WindowHandle window, DeviceContext context) {
  return context != nullptr && reinterpret_cast<void*>(context) == reinterpret_cast<void*>(window);
}

int choose_pixel_format(DeviceContext context, const PixelFormatRequest& request) {
  // The window was created with an RGBA, double-buffered visual of 8 bits per
  // colour and 16 depth bits; that is the one format this backend has.
  if (context == nullptr || request.colour_bits > 32 || request.depth_bits > 24) return 0;
  return 1;
}

bool set_pixel_format(DeviceContext context, int format, const PixelFormatRequest&) {
  return context != nullptr && format == 1;
}

RenderContext create_render_context(DeviceContext context) {
  if (context == nullptr) return nullptr;
  state.context = SDL_GL_CreateContext(reinterpret_cast<SDL_Window*>(context));
  return reinterpret_cast<RenderContext>(state.context);
}

bool make_current(DeviceContext context, RenderContext render_context) {
  SDL_Window* window = context != nullptr ? reinterpret_cast<SDL_Window*>(context) : state.window;
  if (window == nullptr) return false;
  return SDL_GL_MakeCurrent(window, reinterpret_cast<SDL_GLContext>(render_context)) == 0;
}

bool delete_render_context(RenderContext render_context) {
  if (render_context == nullptr) return false;
  SDL_GL_DeleteContext(reinterpret_cast<SDL_GLContext>(render_context));
  if (reinterpret_cast<SDL_GLContext>(render_context) == state.context) state.context = nullptr;
  return true;
}

void show_window(WindowHandle window) {
  SDL_Window* sdl_window = reinterpret_cast<SDL_Window*>(window);
  SDL_ShowWindow(sdl_window);
  SDL_RaiseWindow(sdl_window);
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(sdl_window, &width, &height);
  if (state.procedure != nullptr)
    state.procedure(window, WindowMessage::size, 0, (std::intptr_t{height} << 16) | (width & 0xFFFF));
}

void minimize_window(WindowHandle window) {
  if (window != nullptr) SDL_MinimizeWindow(reinterpret_cast<SDL_Window*>(window));
}

bool swap_buffers(DeviceContext context) {
  if (context == nullptr) return false;
  SDL_GL_SwapWindow(reinterpret_cast<SDL_Window*>(context));
  return true;
}

SwapIntervalFn find_swap_interval() {
  return [](int interval) { return SDL_GL_SetSwapInterval(interval) == 0; };
}

bool raise_process_priority() { return setpriority(PRIO_PROCESS, 0, -10) == 0; }

}  // namespace platform
