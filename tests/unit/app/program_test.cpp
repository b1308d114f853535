// The program entry and the window set-up and teardown through the test
// backend: the start question, every failure report (in a box, or on standard
// error when the box cannot be shown), the fallback question, the teardown
// order and the exit code.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/virtual_keys.h"
#include "shell_fixture.h"

using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;
using platform::WindowMessage;
namespace backend = platform::test;

namespace {

// step is the test backend call made to fail; message is the text the error box must carry.
struct FailureRow {
  const char* step;
  const char* message;
  // Releases that must happen in the teardown before the message.
  std::vector<const char*> released;
  // Releases that must not happen, because the resource was never acquired.
  std::vector<const char*> not_released;
};

// Lets gtest print a failing row by its step instead of its raw bytes.
void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.step; }

class OpenFailureTest : public ShellTest, public ::testing::WithParamInterface<FailureRow> {};

// Rows follow the set-up order, so each later failure has one more acquired resource to release; a
// failed window creation releases only the class, while a failed make_current releases everything,
// its own release included.
const FailureRow failure_rows[] = {
    {"create_window(windowed)", "Window Creation Error.", {"unregister_window_class"},
     {"destroy_window", "release_device_context", "delete_render_context"}},
    {"get_device_context", "Can't Create A GL Device Context.", {"destroy_window", "unregister_window_class"},
     {"release_device_context", "delete_render_context"}},
    {"choose_pixel_format", "Can't Find A Suitable PixelFormat.",
     {"release_device_context", "destroy_window", "unregister_window_class"}, {"delete_render_context"}},
    {"set_pixel_format", "Can't Set The PixelFormat.",
     {"release_device_context", "destroy_window", "unregister_window_class"}, {"delete_render_context"}},
    {"create_render_context", "Can't Create A GL Rendering Context.",
     {"release_device_context", "destroy_window", "unregister_window_class"}, {"delete_render_context"}},
    {"make_current", "Can't Activate The GL Rendering Context.",
     {"make_current(release)", "delete_render_context", "release_device_context", "destroy_window",
      "unregister_window_class"},
     {}},
};

}  // namespace

TEST_P(OpenFailureTest, ReportsAfterTheTeardownAndExitsWithTheNotOpenedCode) {
  const FailureRow& row = GetParam();
  // The answer no sends the run down the windowed path, which is how the create_window(windowed)
  // row reaches its step; the error box is then the second box after the start question.
  backend::answer(MessageBoxAnswer::no);
  backend::fail(row.step);

  EXPECT_EQ(zorvanth_main(), EXIT_WINDOW_NOT_OPENED);

  const auto& boxes = backend::message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, row.message);
  EXPECT_EQ(boxes[1].caption, "ERROR");
  EXPECT_EQ(boxes[1].buttons, MessageBoxButtons::ok);
  EXPECT_EQ(boxes[1].icon, MessageBoxIcon::warning);
  for (const char* release : row.released) {
    // box_call(1) is where the error box was shown, so every listed release must come earlier in
    // the call log.
    EXPECT_LT(index_of(release), box_call(1)) << release << " must come before the message";
  }
  for (const char* release : row.not_released) EXPECT_FALSE(called(release)) << release;
  EXPECT_FALSE(called("get_message")) << "no message loop after a failed set-up";
  EXPECT_FALSE(called("raise_process_priority"));
  // The fixture's handles must be back to null after the failed set-up, whichever step failed.
  EXPECT_EQ(window_handle, nullptr);
  EXPECT_EQ(device_context, nullptr);
  EXPECT_EQ(render_context, nullptr);
}

// Test names from the failing step: "create_window(windowed)" becomes "create_window_windowed_".
template <typename Row>
std::string step_name(const ::testing::TestParamInfo<Row>& info) {
  // Every character other than a letter or digit becomes an underscore, since gtest test names
  // allow only those.
  std::string name = info.param.step;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryStep, OpenFailureTest, ::testing::ValuesIn(failure_rows), step_name<FailureRow>);

TEST_F(ShellTest, StartQuestionIsAskedFirstWithItsButtonsAndIcon) {
  backend::answer(MessageBoxAnswer::no);
  // Posting close ends the message loop at once, so the run returns after one pass through set-up
  // and teardown.
  backend::post(WindowMessage::close);
  EXPECT_EQ(zorvanth_main(), 0);
  const auto& boxes = backend::message_boxes();
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Would You Like To Run In Fullscreen Mode?");
  EXPECT_EQ(boxes[0].caption, "Start FullScreen?");
  EXPECT_EQ(boxes[0].buttons, MessageBoxButtons::yes_no);
  EXPECT_EQ(boxes[0].icon, MessageBoxIcon::question);
  // The start question follows the display opening directly, before anything else is set up.
  ASSERT_GE(calls().size(), 2u);
  EXPECT_EQ(calls()[0], "open_display");
  EXPECT_EQ(calls()[1], "message_box");
}

TEST_F(ShellTest, WindowedRunNeverTouchesTheDisplayModeOrCursor) {
  backend::answer(MessageBoxAnswer::no);
  backend::post(WindowMessage::close);
  EXPECT_EQ(zorvanth_main(), 0);
  EXPECT_FALSE(is_fullscreen);
  EXPECT_TRUE(called("create_window(windowed)"));
  EXPECT_FALSE(called("change_display_mode"));
  EXPECT_FALSE(called("restore_display_mode"));
  EXPECT_FALSE(called("show_cursor(false)"));
  // A windowed run with no failure shows just the start question.
  EXPECT_EQ(backend::message_boxes().size(), 1u);
}

TEST_F(ShellTest, FullScreenRunChangesTheModeHidesTheCursorAndRestoresBoth) {
  backend::answer(MessageBoxAnswer::yes);
  backend::post(WindowMessage::close);
  EXPECT_EQ(zorvanth_main(), 0);
  // The mode changes, then the cursor hides, then the full-screen window is created; afterwards
  // the backend must report the desktop mode back and the cursor visible.
  EXPECT_LT(index_of("change_display_mode"), index_of("show_cursor(false)"));
  EXPECT_LT(index_of("show_cursor(false)"), index_of("create_window(fullscreen)"));
  EXPECT_FALSE(backend::display_mode_changed());
  EXPECT_TRUE(backend::cursor_visible());
  // The desktop mode is restored before the GL resources are released.
  EXPECT_LT(index_of("restore_display_mode"), index_of("delete_render_context"));
}

TEST_F(ShellTest, OnlyYesToTheStartQuestionChangesTheDisplayMode) {
  struct Case {
    MessageBoxAnswer answer;
    bool fullscreen;
  };
  // A start box that could not be shown counts as no; stderr is captured because that case writes
  // a line there.
  for (const Case c : {Case{MessageBoxAnswer::yes, true}, Case{MessageBoxAnswer::no, false},
                       Case{MessageBoxAnswer::failed, false}}) {
    // Each case needs a fresh backend, since answers, failures and the call log accumulate.
    reset_shell();
    backend::answer(c.answer);
    backend::post(WindowMessage::close);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(zorvanth_main(), 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(called("change_display_mode"), c.fullscreen) << static_cast<int>(c.answer);
    EXPECT_TRUE(called(c.fullscreen ? "create_window(fullscreen)" : "create_window(windowed)"));
  }
}

TEST_F(ShellTest, RefusedModeAnsweredYesRunsWindowedAndLeavesTheModeAlone) {
  backend::answer(MessageBoxAnswer::yes);  // full screen
  backend::fail("change_display_mode");
  // Queued answers are used in order: the first for the start question, the second for the
  // fallback question that appears when the mode change fails.
  backend::answer(MessageBoxAnswer::yes);  // use windowed mode
  backend::post(WindowMessage::close);
  EXPECT_EQ(zorvanth_main(), 0);

  const auto& boxes = backend::message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?");
  EXPECT_EQ(boxes[1].caption, "Open GL");
  EXPECT_EQ(boxes[1].buttons, MessageBoxButtons::yes_no);
  EXPECT_EQ(boxes[1].icon, MessageBoxIcon::warning);
  EXPECT_TRUE(called("create_window(windowed)"));
  // The mode never changed and the cursor was never hidden, so neither is undone.
  EXPECT_FALSE(called("restore_display_mode"));
  EXPECT_FALSE(called("show_cursor(false)"));
  EXPECT_TRUE(called("get_message"));
}

TEST_F(ShellTest, RefusedModeAnsweredNoClosesBeforeAnyWindowAndWithoutMusic) {
  backend::answer(MessageBoxAnswer::yes);
  backend::fail("change_display_mode");
  backend::answer(MessageBoxAnswer::no);
  // Answering no ends the program before any window, yet exits 0 because the user made that
  // choice.
  EXPECT_EQ(zorvanth_main(), 0) << "the user chose to end the program";

  const auto& boxes = backend::message_boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2].text, "Program Will Now Close.");
  EXPECT_EQ(boxes[2].caption, "ERROR");
  EXPECT_EQ(boxes[2].buttons, MessageBoxButtons::ok);
  EXPECT_EQ(boxes[2].icon, MessageBoxIcon::error);
  EXPECT_FALSE(called("create_window(windowed)"));
  EXPECT_FALSE(called("create_window(fullscreen)"));
  EXPECT_FALSE(called("unregister_window_class")) << "no teardown on this path";
  EXPECT_FALSE(called("raise_process_priority"));
  EXPECT_FALSE(called("get_message"));
}

TEST_F(ShellTest, ClassRegistrationFailureIsReportedWithoutTeardown) {
  backend::answer(MessageBoxAnswer::yes);
  backend::fail("register_window_class");
  // The answer is yes, yet no mode change is tried: class registration comes first, and with
  // nothing created there is nothing to unregister.
  EXPECT_EQ(zorvanth_main(), EXIT_WINDOW_NOT_OPENED);
  const auto& boxes = backend::message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "Failed To Register The Window Class.");
  EXPECT_EQ(boxes[1].caption, "ERROR");
  EXPECT_EQ(boxes[1].icon, MessageBoxIcon::warning);
  EXPECT_FALSE(called("change_display_mode"));
  EXPECT_FALSE(called("unregister_window_class"));
}

TEST_F(ShellTest, FullScreenFailureRestoresTheDesktopModeBeforeTheMessage) {
  backend::answer(MessageBoxAnswer::yes);
  backend::fail("get_device_context");
  EXPECT_EQ(zorvanth_main(), EXIT_WINDOW_NOT_OPENED);
  // Even when set-up fails, the desktop mode and cursor are put back before the error box appears.
  EXPECT_LT(index_of("restore_display_mode"), box_call(1));
  EXPECT_LT(index_of("show_cursor(true)"), box_call(1));
  EXPECT_FALSE(backend::display_mode_changed());
  EXPECT_TRUE(backend::cursor_visible());
}

TEST_F(ShellTest, SuccessfulRunRaisesPriorityThenLoopsThenTearsDownInReverse) {
  backend::answer(MessageBoxAnswer::no);
  // A key press of F12 ends the loop like close.
  backend::post(WindowMessage::key_down, vk::F12);
  EXPECT_EQ(zorvanth_main(), 0);

  // Priority is raised only after the window is shown and before the first message is fetched.
  EXPECT_LT(index_of("show_window"), index_of("raise_process_priority"));
  EXPECT_LT(index_of("raise_process_priority"), index_of("get_message"));
  const std::vector<std::string> teardown = {"make_current(release)", "delete_render_context",
                                             "release_device_context", "destroy_window", "unregister_window_class"};
  // Each teardown step must come after the previous one in the call log, the reverse of set-up.
  for (std::size_t i = 0; i + 1 < teardown.size(); ++i)
    EXPECT_LT(index_of(teardown[i]), index_of(teardown[i + 1])) << teardown[i];
  EXPECT_LT(index_of("get_message"), index_of("make_current(release)"));
  EXPECT_EQ(backend::message_boxes().size(), 1u);
}

namespace {

struct ShutdownRow {
  const char* step;
  const char* message;
};

void PrintTo(const ShutdownRow& row, std::ostream* out) { *out << row.step; }

class ShutdownFailureTest : public ShellTest, public ::testing::WithParamInterface<ShutdownRow> {};

// Each release step paired with the text its failure reports.
const ShutdownRow shutdown_rows[] = {
    {"make_current(release)", "Release Of DC And RC Failed."},
    {"delete_render_context", "Release Rendering Context Failed."},
    {"release_device_context", "Release Device Context Failed."},
    {"destroy_window", "Could Not Release hWnd."},
    {"unregister_window_class", "Could Not Unregister Class."},
};

}  // namespace

TEST_P(ShutdownFailureTest, ReportsAndGoesOnWithEveryLaterRelease) {
  const ShutdownRow& row = GetParam();
  backend::answer(MessageBoxAnswer::no);
  backend::post(WindowMessage::close);
  backend::fail(row.step);

  // A failed release is reported but does not change the exit code, since the window was opened.
  EXPECT_EQ(zorvanth_main(), 0);

  const auto& boxes = backend::message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, row.message);
  EXPECT_EQ(boxes[1].caption, "SHUTDOWN ERROR");
  EXPECT_EQ(boxes[1].buttons, MessageBoxButtons::ok);
  EXPECT_EQ(boxes[1].icon, MessageBoxIcon::information);
  // The failing release does not stop the rest: every release is still called and every handle
  // ends null.
  for (const char* release : {"make_current(release)", "delete_render_context", "release_device_context",
                              "destroy_window", "unregister_window_class"})
    EXPECT_TRUE(called(release)) << release;
  EXPECT_EQ(render_context, nullptr);
  EXPECT_EQ(device_context, nullptr);
  EXPECT_EQ(window_handle, nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryRelease, ShutdownFailureTest, ::testing::ValuesIn(shutdown_rows), step_name<ShutdownRow>);

// When a box cannot be shown, its message goes to standard error as one line,
// and the exit code still tells whether the window was opened.
namespace {

// arrange queues the backend failures and answers before the run; lines is what stderr must hold,
// line for line.
struct ChannelRow {
  const char* name;
  void (*arrange)();
  std::vector<std::string> lines;  // standard error, exactly
  int exit_code;
};

void PrintTo(const ChannelRow& row, std::ostream* out) { *out << row.name; }

class FailureChannelTest : public ShellTest, public ::testing::WithParamInterface<ChannelRow> {};

// NO_BOX is the reason written when the message_box step itself fails; NO_ANSWER is the reason
// when a queued answer says the box could not be shown.
const std::string NO_BOX = " (no message box: the test backend's step message_box was made to fail)";
const std::string NO_ANSWER = " (no message box: the test backend was told this box cannot be shown)";
// With no start box the program writes this line and goes on in a window, so most rows expect it
// first.
const std::string START_LINE =
    "zorvanth: Start FullScreen?: Would You Like To Run In Fullscreen Mode?" + NO_BOX + "; running in a window";

const ChannelRow channel_rows[] = {
    {"no_display", [] { backend::fail("open_display"); },
     {"zorvanth: no display to open the window on: the test backend's step open_display was made to fail"},
     EXIT_WINDOW_NOT_OPENED},
    {"start_question_runs_windowed",
     [] {
       backend::fail("message_box");
       backend::post(WindowMessage::close);
     },
     {START_LINE}, 0},
    {"window_creation_error",
     [] {
       backend::fail("message_box");
       backend::fail("create_window(windowed)");
     },
     {START_LINE, "zorvanth: ERROR: Window Creation Error." + NO_BOX}, EXIT_WINDOW_NOT_OPENED},
    {"fallback_question_unanswered_closes",
     [] {
       backend::answer(MessageBoxAnswer::yes);
       backend::fail("change_display_mode");
       // Here only the fallback box fails; its two-line text is written on one line, the break
       // becoming a space, followed by closing.
       backend::answer(MessageBoxAnswer::failed);
     },
     {"zorvanth: Open GL: The Requested Fullscreen Mode Is Not Supported By Your Video Card. Use Windowed Mode "
      "Instead?" + NO_ANSWER + "; closing"},
     EXIT_WINDOW_NOT_OPENED},
    {"shutdown_error",
     [] {
       backend::fail("message_box");
       backend::fail("destroy_window");
       backend::post(WindowMessage::close);
     },
     {START_LINE, "zorvanth: SHUTDOWN ERROR: Could Not Release hWnd." + NO_BOX}, 0},
    {"direct_x_error_plays_on",
     [] {
       backend::fail("message_box");
       // A sound device failure is reported but the run goes on to its normal end with code 0.
       backend::fail("sound_create_device");
       backend::post(WindowMessage::key_down, vk::F12);
     },
     {START_LINE, "zorvanth: ERROR: Direct-X error" + NO_BOX}, 0},
};

// Splits on newlines; a last fragment with no newline gets a marker so a missing line end fails
// the comparison. Example: "a\nb" gives "a" and "b <no line end>", and an empty text gives no
// lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start) + " <no line end>");
  return lines;
}

}  // namespace

TEST_P(FailureChannelTest, WritesEachMessageAsOneLineAndExitsWithItsCode) {
  const ChannelRow& row = GetParam();
  row.arrange();
  ::testing::internal::CaptureStderr();
  const int exit_code = zorvanth_main();
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(lines_of(written), row.lines);
  EXPECT_EQ(exit_code, row.exit_code);
}

INSTANTIATE_TEST_SUITE_P(EveryChannel, FailureChannelTest, ::testing::ValuesIn(channel_rows),
                         [](const ::testing::TestParamInfo<ChannelRow>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, WithoutADisplayNothingElseIsTried) {
  backend::fail("open_display");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(zorvanth_main(), EXIT_WINDOW_NOT_OPENED);
  ::testing::internal::GetCapturedStderr();
  // Without a display the log holds that single call: no question, no class, no window.
  EXPECT_EQ(calls(), std::vector<std::string>{"open_display"});
}

TEST_F(ShellTest, UnansweredFallbackQuestionStillSaysTheProgramWillClose) {
  backend::answer(MessageBoxAnswer::yes);
  backend::fail("change_display_mode");
  backend::answer(MessageBoxAnswer::failed);
  ::testing::internal::CaptureStderr();
  // Unlike an answered no, an unshowable fallback question ends with the not-opened code, yet the
  // close box is still shown.
  EXPECT_EQ(zorvanth_main(), EXIT_WINDOW_NOT_OPENED);
  ::testing::internal::GetCapturedStderr();
  const auto& boxes = backend::message_boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2].text, "Program Will Now Close.");
  EXPECT_FALSE(called("create_window(windowed)"));
}
