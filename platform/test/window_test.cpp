// The window side of the platform layer for unit tests.
#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "platform/default_handling.h"
#include "platform/test/gl_context.h"
#include "platform/test/recorder.h"
#include "platform/test/test_backend.h"

namespace platform {
namespace {

// Size in pixels of the OSMesa context that create_render_context makes, and the size show_window
// reports: the size message packs it as height << 16 | width, so 600 and 800 give 600 × 65536 +
// 800 = 39322400.
constexpr int CONTEXT_WIDTH = 800;
constexpr int CONTEXT_HEIGHT = 600;

// All scripted answers and observed effects in one value, so reset can replace it whole. `context`
// is owned here: it must be destroyed before the value is overwritten, or the GL context is lost.
struct TestState {
  std::vector<test::MessageBoxRecord> boxes;
  std::deque<MessageBoxAnswer> answers;
  std::deque<Message> queue;
  WindowProc procedure = nullptr;
  bool quit = false;
  int quit_code = 0;
  unsigned timer_ms = 0;
  int swaps = 0;
  bool mode_changed = false;
  bool cursor = true;
  std::string error;
  test::GlContext* context = nullptr;
};

// The markers' contents are never read; their addresses serve as distinct non-null handles, and
// the window handle is always the same one.
TestState state;
int instance_marker, window_marker, device_marker;

using test::record;

// A step that fails on request; the failure is what last_error() reports.
bool step(const std::string& name) {
  // A failure overwrites `error`; a success leaves it unchanged, so last_error keeps reporting the
  // latest failure.
  if (test::step(name)) return true;
  state.error = "the test backend's step " + name + " was made to fail";
  return false;
}

WindowHandle the_window() { return reinterpret_cast<WindowHandle>(&window_marker); }

void destroy_context() {
  test::gl_context_destroy(state.context);
  state.context = nullptr;
}

}  // namespace

namespace test {

// The context goes first: the assignment below sets `context` to null without destroying anything.
void reset() {
  destroy_context();
  state = TestState{};
  reset_recorder();
}

const std::vector<MessageBoxRecord>& message_boxes() { return state.boxes; }
void answer(MessageBoxAnswer value) { state.answers.push_back(value); }
void post(WindowMessage message, std::uintptr_t wparam, std::intptr_t lparam) {
  state.queue.push_back(Message{the_window(), message, wparam, lparam});
}
WindowProc registered_procedure() { return state.procedure; }
bool quit_posted() { return state.quit; }
unsigned timer_period() { return state.timer_ms; }
int swap_count() { return state.swaps; }
bool display_mode_changed() { return state.mode_changed; }
bool cursor_visible() { return state.cursor; }

}  // namespace test

bool open_display() { return step("open_display"); }

const char* last_error() { return state.error.c_str(); }

// The box is recorded before the failure check, so message_boxes also lists boxes that failed. OK
// boxes take no scripted answer, so queued answers go only to yes/no boxes, in order.
MessageBoxAnswer message_box(const char* text, const char* caption, MessageBoxButtons buttons, MessageBoxIcon icon) {
  state.boxes.push_back(test::MessageBoxRecord{text, caption, buttons, icon});
  if (!step("message_box")) return MessageBoxAnswer::failed;
  if (buttons == MessageBoxButtons::ok) return MessageBoxAnswer::ok;
  if (state.answers.empty()) return MessageBoxAnswer::yes;
  const auto answer = state.answers.front();
  state.answers.pop_front();
  if (answer == MessageBoxAnswer::failed) state.error = "the test backend was told this box cannot be shown";
  return answer;
}

// A posted quit wins over queued messages: once post_quit_message has run, whatever remains in the
// queue is never returned. An empty queue with no quit returns false with the default code 0.
bool get_message(Message& message, int& exit_code) {
  record("get_message");
  if (state.queue.empty() || state.quit) {
    exit_code = state.quit_code;
    return false;
  }
  message = state.queue.front();
  state.queue.pop_front();
  return true;
}

void dispatch_message(const Message& message) {
  if (state.procedure != nullptr) state.procedure(message.window, message.message, message.wparam, message.lparam);
}

void post_quit_message(int exit_code) {
  record("post_quit_message");
  state.quit = true;
  state.quit_code = exit_code;
}

// The follow-up from default_follow_up goes to the back of the queue, after anything already
// posted, and is handled only when a later get_message reaches it.
std::intptr_t default_window_proc(WindowHandle window, WindowMessage message, std::uintptr_t wparam,
                                  std::intptr_t lparam) {
  record("default_window_proc");
  if (const auto next = default_follow_up(Message{window, message, wparam, lparam})) state.queue.push_back(*next);
  return 0;
}

// Window and timer id are ignored, so only one period is tracked: a second set_timer overwrites
// the first, and any kill_timer clears it.
void set_timer(WindowHandle, unsigned, unsigned milliseconds) {
  record("set_timer(" + std::to_string(milliseconds) + ")");
  state.timer_ms = milliseconds;
}

void kill_timer(WindowHandle, unsigned) {
  record("kill_timer");
  state.timer_ms = 0;
}

InstanceHandle module_handle() {
  record("module_handle");
  return reinterpret_cast<InstanceHandle>(&instance_marker);
}

bool register_window_class(InstanceHandle, WindowProc procedure) {
  if (!step("register_window_class")) return false;
  state.procedure = procedure;
  return true;
}

bool unregister_window_class(InstanceHandle) { return step("unregister_window_class"); }

bool change_display_mode(int, int, int) {
  if (!step("change_display_mode")) return false;
  state.mode_changed = true;
  return true;
}

void restore_display_mode() {
  record("restore_display_mode");
  state.mode_changed = false;
}

void show_cursor(bool visible) {
  record(visible ? "show_cursor(true)" : "show_cursor(false)");
  state.cursor = visible;
}

// The registered procedure receives the create message synchronously, before the caller has the
// handle; with no registered class it receives nothing.
WindowHandle create_window(InstanceHandle, const char*, int, int, bool fullscreen) {
  if (!step(fullscreen ? "create_window(fullscreen)" : "create_window(windowed)")) return nullptr;
  if (state.procedure != nullptr) state.procedure(the_window(), WindowMessage::create, 0, 0);
  return the_window();
}

bool destroy_window(WindowHandle) { return step("destroy_window"); }

DeviceContext get_device_context(WindowHandle) {
  if (!step("get_device_context")) return nullptr;
  return reinterpret_cast<DeviceContext>(&device_marker);
}

bool release_device_context(WindowHandle, DeviceContext) { return step("release_device_context"); }

// Format 1 stands for success and 0 for failure.
int choose_pixel_format(DeviceContext, const PixelFormatRequest&) { return step("choose_pixel_format") ? 1 : 0; }

bool set_pixel_format(DeviceContext, int, const PixelFormatRequest&) { return step("set_pixel_format"); }

// Any earlier context is destroyed first, so at most one exists. The handle is the GlContext
// pointer itself, which make_current and delete_render_context cast back.
RenderContext create_render_context(DeviceContext) {
  if (!step("create_render_context")) return nullptr;
  destroy_context();
  state.context = test::gl_context_create(CONTEXT_WIDTH, CONTEXT_HEIGHT);
  return reinterpret_cast<RenderContext>(state.context);
}

// Releasing, with both arguments null, is a separate step name, so a test can fail the release
// without failing binding.
bool make_current(DeviceContext context, RenderContext render_context) {
  if (context == nullptr && render_context == nullptr) {
    if (!step("make_current(release)")) return false;
    return test::gl_context_make_current(nullptr);
  }
  if (!step("make_current")) return false;
  return test::gl_context_make_current(reinterpret_cast<test::GlContext*>(render_context));
}

// A handle that is not the current context is only recorded; a failed step leaves the context
// alive.
bool delete_render_context(RenderContext render_context) {
  if (!step("delete_render_context")) return false;
  if (reinterpret_cast<test::GlContext*>(render_context) == state.context) destroy_context();
  return true;
}

void show_window(WindowHandle window) {
  record("show_window");
  if (state.procedure != nullptr)
    state.procedure(window, WindowMessage::size, 0, (std::intptr_t{CONTEXT_HEIGHT} << 16) | CONTEXT_WIDTH);
}

void minimize_window(WindowHandle) { record("minimize_window"); }

// The swap is counted before the step, so swaps made to fail still count.
bool swap_buffers(DeviceContext) {
  ++state.swaps;
  return step("swap_buffers");
}

// Each call of the returned function is recorded and always succeeds, whatever interval it is
// given.
SwapIntervalFn find_swap_interval() {
  if (!step("find_swap_interval")) return nullptr;
  return [](int) {
    record("swap_interval");
    return true;
  };
}

bool raise_process_priority() { return step("raise_process_priority"); }

}  // namespace platform
