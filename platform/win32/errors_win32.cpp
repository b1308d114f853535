/*
 * Holds the Windows backend's last failure reason in one process-wide string, and builds reasons
 * from the system's message text for an error code. Failing steps store a reason through
 * fail_with, and last_error reads it back through kept_reason.
 */
#include "platform/win32/errors_win32.h"

#include <utility>

#include "platform/window.h"

namespace platform {
namespace win32 {
namespace {

// One string shared by all threads. Each fail_with replaces it.
std::string reason;

}  // namespace

bool fail_with(std::string text) {
  reason = std::move(text);
  return false;
}

std::string system_error(const char* what) { return system_error(what, GetLastError()); }

// FormatMessage allocates the text itself, so its address is passed cast to char*. Trailing
// newline, carriage-return and space characters are trimmed before "(code N)" is added.
std::string system_error(const char* what, DWORD code) {
  std::string message(what);
  if (code == ERROR_SUCCESS) return message + " (the system gave no reason)";
  char* text = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  message += ": ";
  if (length > 0 && text != nullptr) {
    std::string system(text, length);
    while (!system.empty() && (system.back() == '\n' || system.back() == '\r' || system.back() == ' '))
      system.pop_back();
    message += system + " ";
  }
  LocalFree(text);
  return message + "(code " + std::to_string(code) + ")";
}

const std::string& kept_reason() { return reason; }

}  // namespace win32

// The pointer stays valid only until the next fail_with replaces the string.
const char* last_error() { return win32::kept_reason().c_str(); }

}  // namespace platform
