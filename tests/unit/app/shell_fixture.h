// Puts the shell's globals and the test backend back to their start values.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/main_window.h"
#include "app/window_proc.h"
#include "platform/test/test_backend.h"
#include "ui/key_table.h"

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
    windowed_declined = false;
    desktop_mode_lent = false;
    std::memset(keys, 0, sizeof keys);
  }

  static std::vector<std::string> calls() { return platform::test::calls(); }

  static bool called(const std::string& name) {
    const auto all = calls();
    return std::find(all.begin(), all.end(), name) != all.end();
  }

  // Position of the first call of that name; the number of calls when absent.
  static std::size_t index_of(const std::string& name) {
    const auto all = calls();
    return static_cast<std::size_t>(std::find(all.begin(), all.end(), name) - all.begin());
  }

  // Position of the n-th message box call (0-based).
  static std::size_t box_call(int n) {
    const auto all = calls();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i] == "message_box" && n-- == 0) return i;
    return all.size();
  }
};
