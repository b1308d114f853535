// The window procedure, message by message, on an open window of the test
// backend (a real OSMesa context behind it).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "platform/virtual_keys.h"
#include "shell_fixture.h"

using platform::SystemCommand;
using platform::WindowMessage;
namespace backend = platform::test;

namespace {

// Each test gets a window opened on the test backend at 800 by 600 and 32 bits, so every message
// goes to a live window_handle, and the backend logs each platform call by name for the tests to
// read back.
class WindowProcTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // fullscreen() is virtual and is called from SetUp rather than from a constructor, so the
    // override in FullScreenWindowProcTest takes effect.
    ASSERT_TRUE(open_main_window("test", 800, 600, 32, fullscreen()));
  }
  virtual bool fullscreen() const { return false; }
  void TearDown() override {
    // Closed before the base TearDown, which sets window_handle and the other handles back to
    // null.
    close_main_window();
    ShellTest::TearDown();
  }

  static std::intptr_t send(WindowMessage message, std::uintptr_t wparam = 0, std::intptr_t lparam = 0) {
    // Calls the procedure directly, skipping the backend's message queue, and returns its result.
    return main_window_proc(window_handle, message, wparam, lparam);
  }
  // Counts exact entries, so a call logged with an argument, such as set_timer(16), must be named
  // with it.
  static std::size_t count(const std::string& name) {
    const auto all = calls();
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), name));
  }
};

class FullScreenWindowProcTest : public WindowProcTest {
 protected:
  bool fullscreen() const override { return true; }
};

// ALT_DOWN goes in lparam of system key messages; MINIMIZED sets the high 16 bits of an activate
// message's wparam, which the procedure reads as minimized.
constexpr std::intptr_t ALT_DOWN = platform::KEY_ALT_DOWN;
constexpr std::uintptr_t MINIMIZED = std::uintptr_t{1} << 16;

}  // namespace

TEST_F(WindowProcTest, CreationArmsTheFirstFrameAt16Milliseconds) {
  // Compares first positions in the call log: the timer must be set before the device context is
  // fetched.
  EXPECT_LT(index_of("set_timer(16)"), index_of("get_device_context")) << "armed while the window is created";
}

TEST_F(WindowProcTest, KeysAreSetAndClearedAndRepeatsKeepThemSet) {
  // 0xFF reaches the last entry of the 256-entry key table; a repeated key_down must leave the
  // entry at 1 rather than toggle it.
  for (int code : {vk::LEFT, vk::RIGHT, vk::SPACE, vk::ESCAPE, vk::F1, int{'A'}, 0xFF}) {
    EXPECT_EQ(send(WindowMessage::key_down, static_cast<std::uintptr_t>(code)), 0);
    EXPECT_EQ(keys[code], 1) << code;
    send(WindowMessage::key_down, static_cast<std::uintptr_t>(code));  // auto-repeat
    EXPECT_EQ(keys[code], 1) << code;
    EXPECT_EQ(send(WindowMessage::key_up, static_cast<std::uintptr_t>(code)), 0);
    EXPECT_EQ(keys[code], 0) << code;
  }
  EXPECT_FALSE(backend::quit_posted());
}

TEST_F(WindowProcTest, F12QuitsAndEveryKeyDownWhileHeldQuitsAgain) {
  send(WindowMessage::key_down, vk::F12);
  EXPECT_TRUE(backend::quit_posted());
  EXPECT_EQ(count("post_quit_message"), 1u);
  // With F12 still held in keys, any further key_down posts quit again, so the count goes from 1
  // to 2.
  send(WindowMessage::key_down, vk::SPACE);
  EXPECT_EQ(count("post_quit_message"), 2u);
}

TEST_F(WindowProcTest, CloseQuitsWithoutDestroyingTheWindow) {
  EXPECT_EQ(send(WindowMessage::close), 0);
  EXPECT_TRUE(backend::quit_posted());
  EXPECT_FALSE(called("destroy_window"));
}

TEST_F(WindowProcTest, AltCombinationsAndF10AreNotRecordedAndAltF4Closes) {
  send(WindowMessage::sys_key_down, 'X', ALT_DOWN);
  send(WindowMessage::sys_key_down, vk::F10);
  EXPECT_EQ(keys['X'], 0);
  EXPECT_EQ(keys[vk::F10], 0);
  EXPECT_FALSE(backend::quit_posted());

  send(WindowMessage::sys_key_down, vk::F4, ALT_DOWN);
  EXPECT_EQ(keys[vk::F4], 0);
  // The default processing turns Alt+F4 into a close request, which the loop delivers.
  platform::Message message;
  // Pumps the backend's queue until quit is posted or get_message returns false, so the close
  // request made by the default handling comes back to the procedure.
  int code = -1;
  while (!backend::quit_posted() && platform::get_message(message, code)) platform::dispatch_message(message);
  EXPECT_TRUE(backend::quit_posted());
}

TEST_F(WindowProcTest, ScreensaverAndMonitorPowerRequestsAreSwallowed) {
  // Baseline, so default handling done while the window was opened is not counted; only
  // SystemCommand::other adds one.
  const std::size_t before = count("default_window_proc");
  EXPECT_EQ(send(WindowMessage::sys_command, static_cast<std::uintptr_t>(SystemCommand::screen_save)), 0);
  EXPECT_EQ(send(WindowMessage::sys_command, static_cast<std::uintptr_t>(SystemCommand::monitor_power)), 0);
  EXPECT_EQ(count("default_window_proc"), before);
  send(WindowMessage::sys_command, static_cast<std::uintptr_t>(SystemCommand::other));
  EXPECT_EQ(count("default_window_proc"), before + 1);
}

TEST_F(WindowProcTest, TimerReArmsAt15AndDrawsOneFrameWhileActive) {
  const int swaps = backend::swap_count();
  // The creation timer ran at 16 ms; each tick kills it and re-arms at 15 before drawing, which is
  // why the last three logged calls come in that order.
  EXPECT_EQ(send(WindowMessage::timer, 1), 0);
  EXPECT_EQ(backend::timer_period(), 15u);
  EXPECT_EQ(backend::swap_count(), swaps + 1);
  const auto all = calls();
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all[all.size() - 3], "kill_timer");
  EXPECT_EQ(all[all.size() - 2], "set_timer(15)");
  EXPECT_EQ(all[all.size() - 1], "swap_buffers");
}

TEST_F(WindowProcTest, MinimizingStopsDrawingButNotTheTimerAndRestoringResumes) {
  const int swaps = backend::swap_count();
  // While minimized the tick still re-arms the timer but swaps nothing; an activate with wparam 1
  // turns drawing back on.
  send(WindowMessage::activate, MINIMIZED);
  EXPECT_FALSE(is_active);
  send(WindowMessage::timer, 1);
  EXPECT_EQ(backend::timer_period(), 15u);
  EXPECT_EQ(backend::swap_count(), swaps);

  send(WindowMessage::activate, 1);
  EXPECT_TRUE(is_active);
  send(WindowMessage::timer, 1);
  EXPECT_EQ(backend::swap_count(), swaps + 1);
}

TEST_F(WindowProcTest, DeactivationWithoutMinimizingKeepsDrawing) {
  send(WindowMessage::activate, 0);  // WA_INACTIVE, not minimized
  EXPECT_TRUE(is_active);
}

TEST_F(WindowProcTest, SizeSetsTheViewportAndZeroHeightCountsAsOne) {
  // lparam packs the width in its low 16 bits and the height above them: (300 << 16) | 400 gives a
  // 400 by 300 viewport, and an lparam of 0 gives width 0 and height 1.
  send(WindowMessage::size, 0, (std::intptr_t{300} << 16) | 400);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 400);
  EXPECT_EQ(viewport[3], 300);
  send(WindowMessage::size, 0, 0);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 0);
  EXPECT_EQ(viewport[3], 1);
}

TEST_F(WindowProcTest, LosingTheFocusReleasesEveryKeyWhateverThePlatformReports) {
  send(WindowMessage::key_down, vk::LEFT);
  send(WindowMessage::key_down, vk::SPACE);
  keys[0xFF] = 1;  // a key-down whose key-up will never come
  // kill_focus clears all 256 entries, even 0xFF set with no message behind it; a windowed game
  // keeps drawing and leaves the display mode alone, even on set_focus.
  send(WindowMessage::kill_focus);
  for (int code = 0; code < 256; ++code) EXPECT_EQ(keys[code], 0) << code;
  EXPECT_TRUE(is_active) << "a window that only lost the focus goes on drawing";
  EXPECT_FALSE(called("restore_display_mode")) << "a window leaves the display mode alone";
  EXPECT_FALSE(called("minimize_window"));
  send(WindowMessage::set_focus);
  EXPECT_FALSE(called("change_display_mode"));
}

TEST_F(WindowProcTest, AKeyReleasedWithAltHeldIsReleased) {
  // Alt+Tab away from a held cursor key: its release comes as a system key-up.
  send(WindowMessage::key_down, vk::LEFT);
  // Each of the two system key messages goes to the default handling, hence the baseline plus 2,
  // while neither sets a key.
  const std::size_t defaults = count("default_window_proc");
  send(WindowMessage::sys_key_down, vk::MENU, ALT_DOWN);
  send(WindowMessage::sys_key_up, vk::LEFT, ALT_DOWN);
  EXPECT_EQ(keys[vk::LEFT], 0);
  EXPECT_EQ(keys[vk::MENU], 0);
  EXPECT_EQ(count("default_window_proc"), defaults + 2) << "system keys still get the default handling";
}

TEST_F(FullScreenWindowProcTest, LosingTheFocusLendsTheDesktopItsModeAndReturningTakesItBack) {
  ASSERT_TRUE(backend::display_mode_changed());
  // Full screen: losing the focus restores the desktop mode before minimizing, once only;
  // set_focus switches back once, and closing leaves the desktop mode with the cursor shown.
  const std::size_t switches = count("change_display_mode");
  send(WindowMessage::key_down, vk::RIGHT);

  send(WindowMessage::kill_focus);
  EXPECT_EQ(keys[vk::RIGHT], 0);
  EXPECT_FALSE(backend::display_mode_changed());
  EXPECT_LT(index_of("restore_display_mode"), index_of("minimize_window"));
  send(WindowMessage::kill_focus);  // a second loss changes nothing
  EXPECT_EQ(count("restore_display_mode"), 1u);
  EXPECT_EQ(count("minimize_window"), 1u);

  send(WindowMessage::set_focus);
  EXPECT_TRUE(backend::display_mode_changed());
  EXPECT_EQ(count("change_display_mode"), switches + 1);
  send(WindowMessage::set_focus);  // focus that was never lost changes nothing
  EXPECT_EQ(count("change_display_mode"), switches + 1);

  close_main_window();
  EXPECT_FALSE(backend::display_mode_changed());
  EXPECT_TRUE(backend::cursor_visible());
}

TEST_F(FullScreenWindowProcTest, ARefusedSwitchBackIsSaidAndTriedAgainAtTheNextReturn) {
  // With change_display_mode made to fail, the switch back on set_focus is reported on stderr and
  // the desktop mode stays.
  backend::fail("change_display_mode");
  const std::size_t switches = count("change_display_mode");
  send(WindowMessage::kill_focus);
  ::testing::internal::CaptureStderr();
  send(WindowMessage::set_focus);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "zorvanth: the full-screen mode could not be set again (the test backend's step change_display_mode was "
            "made to fail); the game goes on in the desktop's mode\n");
  EXPECT_FALSE(backend::display_mode_changed());
  ::testing::internal::CaptureStderr();
  // The next set_focus tries the switch again, counted as switches + 2, and the next tick leaves
  // is_active set.
  send(WindowMessage::set_focus);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(count("change_display_mode"), switches + 2);
  send(WindowMessage::timer, 1);
  EXPECT_TRUE(is_active) << "the game goes on";
}
