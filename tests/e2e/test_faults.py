"""Every failure message of the window set-up, the teardown and the music
start, from the Windows game under Wine. Wine cannot be made to refuse these
steps, so the game's test build (zorvanth-faults.exe) fails the steps named
in ZORVANTH_FAIL_STEPS; the shipped zorvanth.exe has no such way in. The
texts are read from Wine's trace of every message box the game opens.

Two messages cannot come from the game on any system: "Initialization
Failed." (the GL set-up has no step that fails) and "No KX module" (the
embedded song is checked when the build compiles it, and the loader accepts
it); the offline renderer says the latter for a file that is not a module
(tests/windows/tools_test.py). The fallback question and "Program Will Now
Close." come from Xvfb's missing 800 x 600 mode (test_shell)."""

import os
import unittest

from harness import Session
from test_shell import running_window

TITLE = "ZORVANTH - A GAME BY QUILLON"
START = "Start FullScreen?"
NO = 1

OPENING = [
    ("register_window_class", "Failed To Register The Window Class."),
    ("create_window", "Window Creation Error."),
    ("get_device_context", "Can't Create A GL Device Context."),
    ("choose_pixel_format", "Can't Find A Suitable PixelFormat."),
    ("set_pixel_format", "Can't Set The PixelFormat."),
    ("create_render_context", "Can't Create A GL Rendering Context."),
    ("make_current", "Can't Activate The GL Rendering Context."),
]

# In the order the teardown releases.
TEARDOWN = [
    ("make_current(release)", "Release Of DC And RC Failed."),
    ("delete_render_context", "Release Rendering Context Failed."),
    ("release_device_context", "Release Device Context Failed."),
    ("destroy_window", "Could Not Release hWnd."),
    ("unregister_window_class", "Could Not Unregister Class."),
]

# Each makes the sound output or the player's timer fail to start.
MUSIC = ["sound_create_device", "sound_initialise", "sound_set_cooperative_level", "sound_create_stream",
         "sound_lock", "start_periodic_timer"]


def faulty(session, steps):
    session.start_game({"ZORVANTH_FAIL_STEPS": ",".join(steps)})
    session.answer_box(START, NO)


@unittest.skipUnless(os.environ.get("ZORVANTH_EMULATOR"), "the Windows game's test build under Wine")
class FaultTest(unittest.TestCase):
    # One session for each group of cases: its games run one after the other.
    def test_each_failed_opening_step_is_reported_and_ends_with_1(self):
        with Session() as session:
            for step, text in OPENING:
                with self.subTest(step=step):
                    faulty(session, [step])
                    session.answer_box("ERROR", 0)
                    self.assertEqual(session.wait_exit(), 1, "the window never opened")
                    self.assertEqual(session.message_box_texts()[1:], [text])
                    self.assertIsNone(session.find_window(TITLE))

    def test_each_failed_release_is_reported_and_the_teardown_goes_on(self):
        with Session() as session:
            faulty(session, [step for step, _ in TEARDOWN])
            running_window(session)
            session.pointer_to(400, 300)
            session.press("F12")
            for _ in TEARDOWN:
                session.answer_box("SHUTDOWN ERROR", 0)
            self.assertEqual(session.wait_exit(), 0)
            self.assertEqual(session.message_box_texts()[1:], [text for _, text in TEARDOWN])

    def test_each_failed_music_step_reports_directx_error_once_and_the_game_plays_on(self):
        with Session() as session:
            for step in MUSIC:
                with self.subTest(step=step):
                    faulty(session, [step])
                    session.answer_box("ERROR", 0)
                    running_window(session)  # drawing frames: the game plays on
                    session.focus(session.wait_window(TITLE))  # as in test_audio.quit_with_f12
                    session.pointer_to(400, 300)
                    session.press("F12")
                    self.assertEqual(session.wait_exit(), 0)
                    self.assertEqual(session.message_box_texts()[1:], ["Direct-X error"])
                    session.wait_no_window(TITLE)

if __name__ == "__main__":
    unittest.main()
