/*
 * Opens and closes the one window with its GL context, keeping every handle in globals so
 * close_main_window can release whatever exists. open_main_window registers the class and may
 * switch the display mode, asking about a windowed fallback when the switch fails. It then builds
 * the window, device context, pixel format and render context, makes the context current and sets
 * up the GL state. Each failure after the window step goes through fail_after_teardown, which
 * releases the part built so far. lend_desktop_mode and reclaim_fullscreen_mode pair up on focus
 * loss and return through desktop_mode_lent.
 */
#include "app/main_window.h"

#include "app/game_scene.h"
#include "app/window_proc.h"
#include "ui/user_message.h"

bool is_fullscreen = true;
bool is_active = true;
platform::InstanceHandle instance_handle = nullptr;
platform::WindowHandle window_handle = nullptr;
platform::DeviceContext device_context = nullptr;
platform::RenderContext render_context = nullptr;
bool windowed_declined = false;
bool desktop_mode_lent = false;

namespace {

constexpr int DEPTH_BITS = 16;

// The colour depth asked for at creation, for switching back after a focus loss.
int requested_bits = 0;

void report_error(const char* text) {
  show_message(text, "ERROR", platform::MessageBoxButtons::ok, platform::MessageBoxIcon::warning);
}

void report_shutdown_error(const char* text) {
  show_message(text, "SHUTDOWN ERROR", platform::MessageBoxButtons::ok, platform::MessageBoxIcon::information);
}

// Every failure from the window on: release what exists, then tell the user.
bool fail_after_teardown(const char* text) {
  close_main_window();
  report_error(text);
  return false;
}

}  // namespace

bool open_main_window(const char* title, int width, int height, int bits, bool fullscreen) {
  is_fullscreen = fullscreen;
  // Width and height are kept alongside requested_bits so reclaim_fullscreen_mode can switch back
  // to exactly the mode asked for here.
  requested_width = width;
  requested_height = height;
  requested_bits = bits;
  windowed_declined = false;
  desktop_mode_lent = false;

  instance_handle = platform::module_handle();
  if (!platform::register_window_class(instance_handle, main_window_proc)) {
    report_error("Failed To Register The Window Class.");
    return false;
  }

  if (is_fullscreen) {
    if (!platform::change_display_mode(width, height, bits)) {
      const auto answer = show_message(
          "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?",
          "Open GL", platform::MessageBoxButtons::yes_no, platform::MessageBoxIcon::warning, "closing");
      // Yes clears is_fullscreen, so the window is created windowed and close_main_window does not
      // restore a mode that was never changed.
      if (answer == platform::MessageBoxAnswer::yes) {
        is_fullscreen = false;
      } else {
        // Only an explicit No counts as declined; any other answer leaves the flag false, so
        // zorvanth_main treats the return as a failure and exits with EXIT_WINDOW_NOT_OPENED.
        windowed_declined = answer == platform::MessageBoxAnswer::no;
        show_message("Program Will Now Close.", "ERROR", platform::MessageBoxButtons::ok,
                     platform::MessageBoxIcon::error);
        return false;
      }
    } else {
      // The cursor is hidden only after the full-screen mode is really set; close_main_window
      // shows it again whenever is_fullscreen is still true.
      platform::show_cursor(false);
    }
  }

  window_handle = platform::create_window(instance_handle, title, width, height, is_fullscreen);
  if (window_handle == nullptr) return fail_after_teardown("Window Creation Error.");

  // The same request, with the caller's colour bits and 16 depth bits, feeds both
  // choose_pixel_format and set_pixel_format.
  const platform::PixelFormatRequest pixel_format{bits, DEPTH_BITS};

  device_context = platform::get_device_context(window_handle);
  if (device_context == nullptr) return fail_after_teardown("Can't Create A GL Device Context.");

  const int format = platform::choose_pixel_format(device_context, pixel_format);
  // A format of 0 means no pixel format matched the request.
  if (format == 0) return fail_after_teardown("Can't Find A Suitable PixelFormat.");

  if (!platform::set_pixel_format(device_context, format, pixel_format))
    return fail_after_teardown("Can't Set The PixelFormat.");

  render_context = platform::create_render_context(device_context);
  if (render_context == nullptr) return fail_after_teardown("Can't Create A GL Rendering Context.");

  if (!platform::make_current(device_context, render_context))
    return fail_after_teardown("Can't Activate The GL Rendering Context.");

  platform::show_window(window_handle);
  // The projection is set for the requested client size before setup_gl_state builds the scene on
  // it.
  set_projection(width, height);
  if (!setup_gl_state(GAME_SCENE)) return fail_after_teardown("Initialization Failed.");
  return true;
}

void close_main_window() {
  // desktop_mode_lent is cleared with the restore, so the flag does not outlive the window even
  // when the mode was lent at teardown.
  if (is_fullscreen) {
    platform::restore_display_mode();
    platform::show_cursor(true);
    desktop_mode_lent = false;
  }
  if (render_context != nullptr) {
    // The context is made non-current before it is deleted; each failed step is reported and the
    // next release still runs.
    if (!platform::make_current(nullptr, nullptr)) report_shutdown_error("Release Of DC And RC Failed.");
    if (!platform::delete_render_context(render_context)) report_shutdown_error("Release Rendering Context Failed.");
    render_context = nullptr;
  }
  if (device_context != nullptr) {
    if (!platform::release_device_context(window_handle, device_context))
      report_shutdown_error("Release Device Context Failed.");
    device_context = nullptr;
  }
  if (window_handle != nullptr) {
    if (!platform::destroy_window(window_handle)) report_shutdown_error("Could Not Release hWnd.");
    window_handle = nullptr;
  }
  if (!platform::unregister_window_class(instance_handle)) report_shutdown_error("Could Not Unregister Class.");
  instance_handle = nullptr;
}

void lend_desktop_mode(platform::WindowHandle window) {
  // A windowed game ignores focus loss, and a second loss before reclaim_fullscreen_mode does
  // nothing, so the mode is restored and the window minimized once.
  if (!is_fullscreen || desktop_mode_lent) return;
  platform::restore_display_mode();
  platform::minimize_window(window);
  desktop_mode_lent = true;
}

void reclaim_fullscreen_mode() {
  if (!is_fullscreen || !desktop_mode_lent) return;
  // On success the flag clears; on failure it stays set, so the next set_focus tries the switch
  // again.
  if (platform::change_display_mode(requested_width, requested_height, requested_bits)) {
    desktop_mode_lent = false;
    return;
  }
  write_error_line({"the full-screen mode could not be set again (", platform::last_error(),
                    "); the game goes on in the desktop's mode"});
}
