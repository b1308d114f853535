// The task bar, for the end-to-end tests under Wine, where no window manager
// or task bar exists beside the game:
//   taskbar minimized   exit 0 when the game's window (class "OpenGL") is
//                       minimized, 1 when it is not, 2 when there is none
//   taskbar restore     what a click on a minimized program's task-bar button
//                       does: the window is restored and brought to the front
//                       (exit 0; 2 when there is none)
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
  HWND window = FindWindowA("OpenGL", nullptr);
  if (window == nullptr) return 2;
  if (argc == 2 && std::strcmp(argv[1], "minimized") == 0) return IsIconic(window) ? 0 : 1;
  if (argc == 2 && std::strcmp(argv[1], "restore") == 0) {
    SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    SetForegroundWindow(window);
    return 0;
  }
  return 3;
}
