// The test build of the game (zorvanth-faults.exe): the steps named in the
// environment variable ZORVANTH_FAIL_STEPS, separated by commas, fail
// (platform/win32/faults.h).
#include <cstdlib>
#include <string>

#include "platform/win32/faults.h"

namespace platform::win32 {

bool fail_step(const char* step) {
  static const std::string failing = [] {
    const char* value = std::getenv("ZORVANTH_FAIL_STEPS");
    std::string list(",");
    list.append(value != nullptr ? value : "").append(",");
    return list;
  }();
  std::string name(",");
  name.append(step).append(",");
  return failing.find(name) != std::string::npos;
}

}  // namespace platform::win32
