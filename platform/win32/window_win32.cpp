// platform/window.h on Windows, the window and GL-context steps: the window
// class "OpenGL", the display mode, CreateWindowEx, the device context, the
// pixel format and the WGL context, each as the program's window set-up and
// teardown use them. The message side is in messages_win32.cpp.
#include <windows.h>

#include <string>

#include "platform/win32/errors_win32.h"
#include "platform/win32/faults.h"
#include "platform/win32/window_proc_win32.h"
#include "platform/window.h"

namespace platform {
namespace {

// register_window_class, unregister_window_class and create_window all name the class by this
// string, so they must agree on it.
constexpr const char* CLASS_NAME = "OpenGL";

HINSTANCE instance_of(InstanceHandle instance) { return reinterpret_cast<HINSTANCE>(instance); }
HWND window_of(WindowHandle window) { return reinterpret_cast<HWND>(window); }
HDC dc_of(DeviceContext context) { return reinterpret_cast<HDC>(context); }
HGLRC rc_of(RenderContext context) { return reinterpret_cast<HGLRC>(context); }

// Both choose_pixel_format and set_pixel_format build the descriptor from the same request, so
// SetPixelFormat is given what ChoosePixelFormat matched against. The colour and depth bits are
// narrowed to BYTE, so a request above 255 wraps.
PIXELFORMATDESCRIPTOR pixel_format_descriptor(const PixelFormatRequest& request) {
  PIXELFORMATDESCRIPTOR descriptor{};
  descriptor.nSize = sizeof descriptor;
  descriptor.nVersion = 1;
  descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  descriptor.iPixelType = PFD_TYPE_RGBA;
  descriptor.cColorBits = static_cast<BYTE>(request.colour_bits);
  descriptor.cDepthBits = static_cast<BYTE>(request.depth_bits);
  descriptor.iLayerType = PFD_MAIN_PLANE;
  return descriptor;
}

// ChangeDisplaySettings' refusals, as words for last_error().
std::string display_change_refusal(LONG result) {
  // Each known refusal becomes one line for fail_with, and any other result keeps its number, for
  // example "result -7".
  switch (result) {
    case DISP_CHANGE_BADMODE:
      return "the display has no such mode (DISP_CHANGE_BADMODE)";
    case DISP_CHANGE_FAILED:
      return "the display driver failed the mode (DISP_CHANGE_FAILED)";
    case DISP_CHANGE_RESTART:
      return "the mode needs a restart of the computer (DISP_CHANGE_RESTART)";
    case DISP_CHANGE_BADFLAGS:
    // Both flag and parameter refusals give the same message.
    case DISP_CHANGE_BADPARAM:
      return "the system refused the request (DISP_CHANGE_BADPARAM)";
    case DISP_CHANGE_NOTUPDATED:
      return "the settings could not be written (DISP_CHANGE_NOTUPDATED)";
    default:
      return "ChangeDisplaySettings refused the mode (result " + std::to_string(result) + ")";
  }
}

using SwapIntervalExt = BOOL(WINAPI*)(int interval);
// find_swap_interval sets this pointer. The lambda it hands out captures nothing and calls through
// this global, so a later find_swap_interval call replaces the function that earlier lambdas
// reach.
SwapIntervalExt swap_interval_ext = nullptr;

}  // namespace

bool open_display() {
  if (win32::fail_step("open_display")) return win32::fail_with("no display (test build)");
  // A window station without WSF_VISIBLE (a service's, for one) shows no
  // window and no message box to anybody.
  USEROBJECTFLAGS flags{};
  // When the station or its flags cannot be read, this check is skipped and the probe window below
  // decides.
  HWINSTA station = GetProcessWindowStation();
  if (station != nullptr && GetUserObjectInformationA(station, UOI_FLAGS, &flags, sizeof flags, nullptr) &&
      (flags.dwFlags & WSF_VISIBLE) == 0)
    return win32::fail_with("the program's window station is not interactive: nobody sees its windows");
  // A window that is never shown: the system can make windows at all (it
  // cannot when its display driver is missing).
  HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // The probe serves only as a test and is destroyed at once. It is never shown, and it has no
  // parent and no instance.
  if (probe == nullptr) return win32::fail_with(win32::system_error("the system cannot make a window"));
  DestroyWindow(probe);
  return true;
}

InstanceHandle module_handle() { return reinterpret_cast<InstanceHandle>(GetModuleHandleA(nullptr)); }

bool register_window_class(InstanceHandle instance, WindowProc procedure) {
  if (win32::fail_step("register_window_class")) return false;
  // The program's procedure is stored before RegisterClassA, so it is in place before any window
  // of the class can receive a message. It stays stored even when registration fails.
  win32::set_window_procedure(procedure);
  WNDCLASSA window_class{};
  // CS_OWNDC gives each window a device context of its own that lasts across GetDC calls, so the
  // pixel format and GL context set on it stay with the window.
  window_class.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  window_class.lpfnWndProc = win32::window_procedure;
  window_class.hInstance = instance_of(instance);
  window_class.hIcon = LoadIcon(nullptr, IDI_WINLOGO);
  window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  window_class.lpszClassName = CLASS_NAME;
  return RegisterClassA(&window_class) != 0;
}

bool unregister_window_class(InstanceHandle instance) {
  if (win32::fail_step("unregister_window_class")) return false;
  return UnregisterClassA(CLASS_NAME, instance_of(instance)) != 0;
}

bool change_display_mode(int width, int height, int bits) {
  if (win32::fail_step("change_display_mode")) return win32::fail_with("the display mode cannot be changed (test build)");
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  mode.dmPelsWidth = static_cast<DWORD>(width);
  mode.dmPelsHeight = static_cast<DWORD>(height);
  mode.dmBitsPerPel = static_cast<DWORD>(bits);
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  // CDS_FULLSCREEN makes the change temporary. restore_display_mode, which passes null and 0,
  // returns the display to its stored mode.
  const LONG result = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
  if (result != DISP_CHANGE_SUCCESSFUL) return win32::fail_with(display_change_refusal(result));
  // The system said yes: check that the display shows the mode now, and undo
  // a change that gave another.
  DEVMODEA now{};
  now.dmSize = sizeof now;
  if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &now))
    return win32::fail_with(win32::system_error("EnumDisplaySettings"));
  // Only the three requested fields are compared, so a different refresh rate still counts as
  // success.
  if (now.dmPelsWidth != mode.dmPelsWidth || now.dmPelsHeight != mode.dmPelsHeight ||
      now.dmBitsPerPel != mode.dmBitsPerPel) {
    // This returns to the stored mode before reporting what the display showed.
    ChangeDisplaySettingsA(nullptr, 0);
    return win32::fail_with("the display shows " + std::to_string(now.dmPelsWidth) + " x " +
                            std::to_string(now.dmPelsHeight) + " at " + std::to_string(now.dmBitsPerPel) +
                            " bits after the change");
  }
  return true;
}

void restore_display_mode() { ChangeDisplaySettingsA(nullptr, 0); }

void show_cursor(bool visible) { ShowCursor(visible ? TRUE : FALSE); }

WindowHandle create_window(InstanceHandle instance, const char* title, int width, int height, bool fullscreen) {
  if (win32::fail_step("create_window")) return nullptr;
  const DWORD extended_style = fullscreen ? WS_EX_APPWINDOW : WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
  const DWORD style = fullscreen ? WS_POPUP : WS_OVERLAPPEDWINDOW;
  // The requested size is the client area. AdjustWindowRectEx grows the rectangle by the frame and
  // caption of the chosen style, so for WS_OVERLAPPEDWINDOW the window ends up larger than width
  // by height.
  RECT rectangle{0, 0, width, height};
  AdjustWindowRectEx(&rectangle, style, FALSE, extended_style);
  // The window is always placed at the screen's top-left corner, and the call returns null when
  // CreateWindowEx fails.
  HWND window = CreateWindowExA(extended_style, CLASS_NAME, title, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                rectangle.right - rectangle.left, rectangle.bottom - rectangle.top, nullptr, nullptr,
                                instance_of(instance), nullptr);
  return reinterpret_cast<WindowHandle>(window);
}

bool destroy_window(WindowHandle window) {
  if (win32::fail_step("destroy_window")) return false;
  return DestroyWindow(window_of(window)) != 0;
}

DeviceContext get_device_context(WindowHandle window) {
  if (win32::fail_step("get_device_context")) return nullptr;
  return reinterpret_cast<DeviceContext>(GetDC(window_of(window)));
}

bool release_device_context(WindowHandle window, DeviceContext context) {
  if (win32::fail_step("release_device_context")) return false;
  return ReleaseDC(window_of(window), dc_of(context)) != 0;
}

int choose_pixel_format(DeviceContext context, const PixelFormatRequest& request) {
  if (win32::fail_step("choose_pixel_format")) return 0;
  const PIXELFORMATDESCRIPTOR descriptor = pixel_format_descriptor(request);
  return ChoosePixelFormat(dc_of(context), &descriptor);
}

bool set_pixel_format(DeviceContext context, int format, const PixelFormatRequest& request) {
  if (win32::fail_step("set_pixel_format")) return false;
  const PIXELFORMATDESCRIPTOR descriptor = pixel_format_descriptor(request);
  return SetPixelFormat(dc_of(context), format, &descriptor) != 0;
}

RenderContext create_render_context(DeviceContext context) {
  if (win32::fail_step("create_render_context")) return nullptr;
  return reinterpret_cast<RenderContext>(wglCreateContext(dc_of(context)));
}

bool make_current(DeviceContext context, RenderContext render_context) {
  // Both arguments null means releasing the current context. The fault step gets its own name so
  // that a test build can fail the release apart from the binding.
  const bool release = context == nullptr && render_context == nullptr;
  if (win32::fail_step(release ? "make_current(release)" : "make_current")) return false;
  // Releasing when no context is current has nothing to do (WGL itself may
  // call that a failure).
  if (release && wglGetCurrentContext() == nullptr) return true;
  return wglMakeCurrent(dc_of(context), rc_of(render_context)) != 0;
}

bool delete_render_context(RenderContext render_context) {
  if (win32::fail_step("delete_render_context")) return false;
  return wglDeleteContext(rc_of(render_context)) != 0;
}

void show_window(WindowHandle window) {
  // The window is shown, then brought to the foreground, then given keyboard focus, in that order.
  ShowWindow(window_of(window), SW_SHOW);
  SetForegroundWindow(window_of(window));
  SetFocus(window_of(window));
}

void minimize_window(WindowHandle window) {
  // A null window is ignored here. show_window and the other calls pass theirs on unchecked.
  if (window != nullptr) ShowWindow(window_of(window), SW_MINIMIZE);
}

bool swap_buffers(DeviceContext context) { return SwapBuffers(dc_of(context)) != 0; }

SwapIntervalFn find_swap_interval() {
  // WGL_EXT_swap_control, when the driver offers it on the current context.
  swap_interval_ext = reinterpret_cast<SwapIntervalExt>(
      reinterpret_cast<void (*)()>(wglGetProcAddress("wglSwapIntervalEXT")));
  if (swap_interval_ext == nullptr) return nullptr;
  // The lambda returns true when the driver accepted the interval.
  return [](int interval) { return swap_interval_ext(interval) != 0; };
}

// This raises the whole process to HIGH_PRIORITY_CLASS and returns false when Windows refuses.
bool raise_process_priority() { return SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS) != 0; }

}  // namespace platform
