/*
 * Keeps the test backend's call names in order of arrival and the set of step names made to fail,
 * both behind one mutex. step and record append a name, is_failing only looks, calls returns a
 * copy, and reset_recorder clears both.
 */
#include "platform/test/recorder.h"

#include <mutex>
#include <set>

#include "platform/test/test_backend.h"

namespace platform::test {
namespace {

// Calls may come from the player thread as well as the test's own thread.
std::mutex recorder_mutex;
std::vector<std::string> recorded;
// std::less<> lets find take a string_view without building a string.
std::set<std::string, std::less<>> failing;

}  // namespace

bool step(const std::string& name) {
  std::lock_guard lock(recorder_mutex);
  recorded.push_back(name);
  return failing.find(name) == failing.end();
}

void record(const std::string& name) {
  std::lock_guard lock(recorder_mutex);
  recorded.push_back(name);
}

bool is_failing(std::string_view name) {
  std::lock_guard lock(recorder_mutex);
  return failing.find(name) != failing.end();
}

void reset_recorder() {
  std::lock_guard lock(recorder_mutex);
  recorded.clear();
  failing.clear();
}

std::vector<std::string> calls() {
  std::lock_guard lock(recorder_mutex);
  return recorded;
}

void fail(std::string_view name) {
  std::lock_guard lock(recorder_mutex);
  failing.emplace(name);
}

}  // namespace platform::test
