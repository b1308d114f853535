// Puts the shell's globals and the test backend back to their start values.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/main_window.h"
#include "app/window_proc.h"
#include "platform/test/test_backend.h"

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_shell(); }
  void TearDown() override { reset_shell(); }

  static void reset_shell() {
    platform::test::reset();
    is_fullscreen = true;
    is_active = true;
    instance_handle = nullptr;
    window_handle = nullptr;
    device_context = nullptr;
    render_context = nullptr;
    requested_width = requested_height = 0;
    std::memset(keys, 0, sizeof keys);
  }

  static const std::vector<std::string>& calls() { return platform::test::calls(); }

  static bool called(const std::string& name) {
    return std::find(calls().begin(), calls().end(), name) != calls().end();
  }

  // Position of the first call of that name; calls().size() when absent.
  static std::size_t index_of(const std::string& name) {
    return static_cast<std::size_t>(std::find(calls().begin(), calls().end(), name) - calls().begin());
  }

  // Position of the n-th message box call (0-based).
  static std::size_t box_call(int n) {
    for (std::size_t i = 0; i < calls().size(); ++i)
      if (calls()[i] == "message_box" && n-- == 0) return i;
    return calls().size();
  }
};
