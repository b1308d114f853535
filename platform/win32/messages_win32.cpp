// platform/window.h on Windows, the message side: message boxes, the message
// loop, the window timer and the window procedure that carries the system's
// messages to the program's.
#include <windows.h>

#include "platform/win32/errors_win32.h"
#include "platform/win32/window_proc_win32.h"
#include "platform/window.h"

namespace platform {
namespace {

WindowProc program_procedure = nullptr;

// The message get_message last took, which dispatch_message hands on whole:
// the program sees only the messages it handles, the system all of them.
MSG current_message{};

struct Translation {
  UINT system;
  WindowMessage program;
};

constexpr Translation TRANSLATIONS[] = {
    {WM_CREATE, WindowMessage::create},         {WM_SIZE, WindowMessage::size},
    {WM_ACTIVATE, WindowMessage::activate},     {WM_KEYDOWN, WindowMessage::key_down},
    {WM_KEYUP, WindowMessage::key_up},          {WM_SYSKEYDOWN, WindowMessage::sys_key_down},
    {WM_SYSKEYUP, WindowMessage::sys_key_up},   {WM_SETFOCUS, WindowMessage::set_focus},
    {WM_KILLFOCUS, WindowMessage::kill_focus},  {WM_CLOSE, WindowMessage::close},
    {WM_SYSCOMMAND, WindowMessage::sys_command}, {WM_TIMER, WindowMessage::timer},
};

bool to_program(UINT system, WindowMessage& program) {
  for (const Translation& translation : TRANSLATIONS) {
    if (translation.system == system) {
      program = translation.program;
      return true;
    }
  }
  return false;
}

UINT to_system(WindowMessage program) {
  for (const Translation& translation : TRANSLATIONS)
    if (translation.program == program) return translation.system;
  return WM_NULL;
}

UINT box_style(MessageBoxButtons buttons, MessageBoxIcon icon) {
  UINT style = buttons == MessageBoxButtons::yes_no ? MB_YESNO : MB_OK;
  switch (icon) {
    case MessageBoxIcon::question:
      return style | MB_ICONQUESTION;
    case MessageBoxIcon::warning:
      return style | MB_ICONWARNING;
    case MessageBoxIcon::error:
      return style | MB_ICONERROR;
    case MessageBoxIcon::information:
      return style | MB_ICONINFORMATION;
    case MessageBoxIcon::none:
      break;
  }
  return style;
}

}  // namespace

namespace win32 {

void set_window_procedure(WindowProc procedure) { program_procedure = procedure; }

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowMessage program;
  if (program_procedure == nullptr || !to_program(message, program))
    return DefWindowProcA(window, message, wparam, lparam);
  return program_procedure(reinterpret_cast<WindowHandle>(window), program, wparam, lparam);
}

}  // namespace win32

MessageBoxAnswer message_box(const char* text, const char* caption, MessageBoxButtons buttons, MessageBoxIcon icon) {
  switch (MessageBoxA(nullptr, text, caption, box_style(buttons, icon))) {
    case IDOK:
      return MessageBoxAnswer::ok;
    case IDYES:
      return MessageBoxAnswer::yes;
    case IDNO:
      return MessageBoxAnswer::no;
    case IDCANCEL:  // closed with Escape or the close box, where the box allows it
      return buttons == MessageBoxButtons::yes_no ? MessageBoxAnswer::no : MessageBoxAnswer::ok;
    default:  // 0 (or, under some systems, -1): the box was not shown
      win32::fail_with(win32::system_error("MessageBox"));
      return MessageBoxAnswer::failed;
  }
}

bool get_message(Message& message, int& exit_code) {
  const BOOL result = GetMessageA(&current_message, nullptr, 0, 0);
  if (result == 0) {
    exit_code = static_cast<int>(current_message.wParam);
    return false;
  }
  if (result == -1) {  // no message queue: nothing more will come
    exit_code = 0;
    return false;
  }
  // The program's view of the message, where it has a name for it;
  // dispatch_message hands on the system's message whole either way.
  message.window = reinterpret_cast<WindowHandle>(current_message.hwnd);
  message.wparam = current_message.wParam;
  message.lparam = current_message.lParam;
  to_program(current_message.message, message.message);
  return true;
}

void dispatch_message(const Message&) {
  TranslateMessage(&current_message);
  DispatchMessageA(&current_message);
}

void post_quit_message(int exit_code) { PostQuitMessage(exit_code); }

// The system's own handling: Alt+F4 becomes a close system command and then
// WM_CLOSE, as on every Windows window.
std::intptr_t default_window_proc(WindowHandle window, WindowMessage message, std::uintptr_t wparam,
                                  std::intptr_t lparam) {
  return DefWindowProcA(reinterpret_cast<HWND>(window), to_system(message), wparam, lparam);
}

void set_timer(WindowHandle window, unsigned id, unsigned milliseconds) {
  SetTimer(reinterpret_cast<HWND>(window), id, milliseconds, nullptr);
}

void kill_timer(WindowHandle window, unsigned id) { KillTimer(reinterpret_cast<HWND>(window), id); }

}  // namespace platform
