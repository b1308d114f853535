// The game's entry on Windows: hands its command line to the portable
// argument handling, then over to the portable entry.
//
// zorvanth.exe is a GUI program: it has no console of its own. What --help,
// --version or a wrong argument print goes where the caller can read it:
// to standard output and error when the caller gave handles for them (a
// redirection, a pipe, Wine started from a terminal); else to the console of
// the program that started it (cmd.exe, PowerShell), which it attaches to;
// else, started from Explorer or a shortcut, in a message box.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/win32/sound_dsound.h"

namespace {

bool has_handle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Where the command line's answer goes; false when nowhere but a message box.
bool open_text_output() {
  if (has_handle(STD_OUTPUT_HANDLE) && has_handle(STD_ERROR_HANDLE)) return true;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
  if (!has_handle(STD_OUTPUT_HANDLE)) std::freopen("CONOUT$", "w", stdout);
  if (!has_handle(STD_ERROR_HANDLE)) std::freopen("CONOUT$", "w", stderr);
  return true;
}

std::string read_all(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[512];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  return text;
}

// The answer to arguments when there is no text output: one message box.
int answer_in_box(int argc, const char* const* argv) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  int exit_code = 2;
  if (out != nullptr && err != nullptr) game_wanted(argc, argv, exit_code, out, err);
  const std::string text = out != nullptr && err != nullptr ? read_all(exit_code == 0 ? out : err)
                                                            : std::string("zorvanth: cannot answer the command line");
  MessageBoxA(nullptr, text.c_str(), "ZORVANTH", MB_OK | (exit_code == 0 ? MB_ICONINFORMATION : MB_ICONERROR));
  if (out != nullptr) std::fclose(out);
  if (err != nullptr) std::fclose(err);
  return exit_code;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The C runtime's split of the command line, as a console program's main gets it.
  const int argc = __argc;
  const char* const* argv = __argv;
  if (argc > 1) {
    if (!open_text_output()) return answer_in_box(argc, argv);
    int exit_code = 0;
    game_wanted(argc, argv, exit_code);
    std::fflush(stdout);
    std::fflush(stderr);
    return exit_code;
  }
  const int exit_code = zorvanth_main();
  if (platform::win32::sound_device_left_open()) {
    // A thread is still waiting inside DirectSound for a sound server that
    // stopped answering; the system's end of the process would run the sound
    // libraries' own clean-up around it. The game's work is done: the
    // process ends here, with its exit code.
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exit_code));
  }
  return exit_code;
}
