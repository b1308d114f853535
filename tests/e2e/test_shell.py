"""The shell of the real game: start question, window, frames, quitting,
full screen, and every way start-up can fail without leaving the user in the
dark."""

import os
import signal
import subprocess
import time
import unittest

from harness import Session, game_binary, send_close_request, wait_until

TITLE = "ZORVANTH - A GAME BY QUILLON"
START = "Start FullScreen?"
YES, NO = 0, 1


def client_area_changes(session):
    """True when the 800 x 600 client area shows a new picture within a second."""
    first = session.screenshot()

    def changed():
        shot = session.screenshot()
        for y in range(0, 600, 7):
            at, end = y * shot.width * 3, (y * shot.width + 800) * 3
            if shot.pixels[at:end] != first.pixels[at:end]:
                return True
        return False

    return wait_until(changed, timeout=5, what="a redrawn frame")


class ShellTest(unittest.TestCase):
    def test_windowed_answer_opens_800x600_at_origin_and_f12_exits_0(self):
        with Session() as session:
            session.start_game()
            session.answer_box(START, NO)
            window = session.wait_window(TITLE)
            self.assertEqual((window.x, window.y, window.width, window.height), (0, 0, 800, 600))
            self.assertTrue(client_area_changes(session))
            session.pointer_to(400, 300)
            session.press("F12")
            self.assertEqual(session.wait_exit(), 0)
            self.assertIsNone(session.find_window(TITLE))

    def test_close_request_ends_the_program_with_0(self):
        with Session() as session:
            session.start_game()
            session.answer_box(START, NO)
            window = session.wait_window(TITLE)
            send_close_request(session.env["DISPLAY"], window.wid)
            self.assertEqual(session.wait_exit(), 0)

    def test_alt_f4_ends_the_program_with_0(self):
        with Session() as session:
            session.start_game()
            session.answer_box(START, NO)
            session.wait_window(TITLE)
            session.pointer_to(400, 300)
            session.press("alt+F4")
            self.assertEqual(session.wait_exit(), 0)

    def test_full_screen_without_the_mode_asks_and_no_closes_without_a_window(self):
        # Xvfb's only mode is its 1024 x 768 screen: the change to 800 x 600 fails.
        with Session(1024, 768) as session:
            session.start_game()
            session.answer_box(START, YES)
            session.answer_box("Open GL", NO)
            session.wait_window("ERROR")
            self.assertIsNone(session.find_window(TITLE))
            session.answer_box("ERROR", 0)
            self.assertEqual(session.wait_exit(), 0, "the user's own choice")
            self.assertIsNone(session.find_window(TITLE))
            self.assertEqual(session.screen_size(), (1024, 768))

    def test_full_screen_without_the_mode_answered_yes_runs_windowed(self):
        with Session(1024, 768) as session:
            session.start_game()
            session.answer_box(START, YES)
            session.answer_box("Open GL", YES)
            window = session.wait_window(TITLE)
            self.assertEqual((window.width, window.height), (800, 600))
            session.pointer_to(400, 300)
            session.press("F12")
            self.assertEqual(session.wait_exit(), 0)

    def test_full_screen_where_the_mode_exists_and_f12_leaves_the_screen_in_its_mode(self):
        with Session(800, 600) as session:
            session.start_game()
            session.answer_box(START, YES)
            # No fallback question: the switch was made and checked.
            window = session.wait_window(TITLE)
            self.assertIsNone(session.find_window("Open GL"))
            self.assertEqual((window.x, window.y, window.width, window.height), (0, 0, 800, 600))
            self.assertTrue(client_area_changes(session))
            session.pointer_to(400, 300)
            session.press("F12")
            self.assertEqual(session.wait_exit(), 0)
            self.assertEqual(session.screen_size(), (800, 600))
            self.assertEqual(session.game_log(), "")

    def test_sigterm_and_sigint_end_through_the_teardown_with_0(self):
        for number in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=number.name), Session(800, 600) as session:
                session.start_game()
                session.answer_box(START, YES)
                session.wait_window(TITLE)
                self.assertTrue(client_area_changes(session))
                session.game.send_signal(number)
                # Killed by the signal, the exit code would be negative.
                self.assertEqual(session.wait_exit(), 0)
                self.assertIsNone(session.find_window(TITLE))
                self.assertEqual(session.screen_size(), (800, 600))

    def test_without_core_fonts_the_messages_go_to_stderr_and_the_game_runs_windowed(self):
        with Session(core_fonts=False) as session:
            session.start_game()
            window = session.wait_window(TITLE)
            self.assertIsNone(session.find_window(START))
            self.assertEqual((window.x, window.y, window.width, window.height), (0, 0, 800, 600))
            self.assertTrue(client_area_changes(session))
            session.pointer_to(400, 300)
            session.press("F12")
            self.assertEqual(session.wait_exit(), 0)
            log = session.game_log()
            self.assertRegex(log, r"^zorvanth: Start FullScreen\?: Would You Like To Run In Fullscreen Mode\? "
                                  r"\(no message box: .+\); running in a window\n$")

    def test_without_core_fonts_a_music_error_goes_to_stderr_and_the_game_plays_on(self):
        with Session(core_fonts=False) as session:
            session.start_game({"SDL_AUDIODRIVER": "pulseaudio", "PULSE_SERVER": "unix:/nonexistent/pulse"})
            session.wait_window(TITLE)
            self.assertTrue(client_area_changes(session))
            wait_until(lambda: "zorvanth: ERROR: Direct-X error (no message box: " in session.game_log(),
                       what="the music error on standard error")
            self.assertTrue(client_area_changes(session))
            session.pointer_to(400, 300)
            session.press("F12")
            self.assertEqual(session.wait_exit(), 0)

    def test_without_a_display_one_line_says_why_and_the_exit_code_is_1(self):
        env = {name: value for name, value in os.environ.items()
               if name not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR")}
        env["SDL_AUDIODRIVER"] = "dummy"
        cases = {"no display variable": ({}, "neither DISPLAY nor WAYLAND_DISPLAY is set"),
                 "a display nobody serves": ({"DISPLAY": ":4093"}, 'cannot connect to the X display ":4093"')}
        for name, (extra, cause) in cases.items():
            with self.subTest(name):
                started = time.monotonic()
                result = subprocess.run([game_binary()], env={**env, **extra}, stdin=subprocess.DEVNULL,
                                        capture_output=True, timeout=5)
                self.assertLess(time.monotonic() - started, 5)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, b"")
                lines = result.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertRegex(lines[0], rf"^zorvanth: no display to open the window on: {cause} \(SDL: .+\)$")


if __name__ == "__main__":
    unittest.main()
