"""The shell of the real game: start question, window, frames, quitting,
full screen, and every way start-up can fail without leaving the user in the
dark."""

import dataclasses
import os
import signal
import subprocess
import time
import unittest

from harness import Session, Window, emulator, game_binary, send_close_request, wait_until

TITLE = "ZORVANTH - A GAME BY QUILLON"
START = "Start FullScreen?"
YES, NO = 0, 1

# The game's window on the screen. Natively the named X window is the client
# area, at the origin. Under Wine it is the whole window as Windows makes it:
# CreateWindowEx at (0, 0) with the size AdjustWindowRectEx gives, 808 x 627
# for an overlapped window, whose 4-pixel frame and 19-pixel caption Wine
# draws itself (the tests' X server has no window manager); the 800 x 600
# client area lies inside at (4, 23).
WINDOWED = (0, 0, 808, 627) if emulator() else (0, 0, 800, 600)
CLIENT_OFFSET = (4, 23) if emulator() else (0, 0)


def geometry(window):
    return (window.x, window.y, window.width, window.height) if window else None


def client_area_changes(session, window=None):
    """True when the 800 x 600 client area (of the window running_window
    gave, or else at the origin) shows a new picture within a second."""
    window = window or Window("", TITLE, 0, 0, 800, 600)
    first = session.client_screenshot(window)

    def changed():
        shot = session.client_screenshot(window)
        return any(shot.pixels[y * 800 * 3:(y + 1) * 800 * 3] != first.pixels[y * 800 * 3:(y + 1) * 800 * 3]
                   for y in range(0, 600, 7))

    return wait_until(changed, timeout=5, what="a redrawn frame")


def running_window(session, fullscreen=False):
    """Waits until the game's window is in place (a full-screen pop-up has no
    frame: its client area is the whole window, at the origin) and draws
    frames, so that it takes keys; returns its client area as a Window."""
    session.wait_window(TITLE)
    expected = (0, 0, 800, 600) if fullscreen else WINDOWED
    offset = (0, 0) if fullscreen else CLIENT_OFFSET

    def placed():
        # Wine may show the window at another size for a moment.
        window = session.find_window(TITLE)
        return window if geometry(window) == expected else None

    window = wait_until(placed, what="the window in place")
    client = dataclasses.replace(window, x=window.x + offset[0], y=window.y + offset[1], width=800, height=600)
    client_area_changes(session, client)
    return client


class ShellTest(unittest.TestCase):
    def test_windowed_answer_opens_800x600_at_origin_and_f12_exits_0(self):
        with Session() as session:
            session.start_game()
            session.answer_box(START, NO)
            running_window(session)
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
            running_window(session)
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
            running_window(session)
            session.pointer_to(400, 300)
            session.press("F12")
            self.assertEqual(session.wait_exit(), 0)

    def test_full_screen_where_the_mode_exists_and_f12_leaves_the_screen_in_its_mode(self):
        with Session(800, 600) as session:
            session.start_game()
            session.answer_box(START, YES)
            # No fallback question: the switch was made and checked.
            running_window(session, fullscreen=True)
            self.assertIsNone(session.find_window("Open GL"))
            session.pointer_to(400, 300)
            session.press("F12")
            self.assertEqual(session.wait_exit(), 0)
            self.assertEqual(session.screen_size(), (800, 600))
            self.assertEqual(session.program_errors(), "")

    @unittest.skipIf(emulator(), "Windows has no signals: a program is asked to end by closing its window")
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

    @unittest.skipIf(emulator(), "Windows draws its message boxes with its own fonts")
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

    @unittest.skipIf(emulator(), "Windows draws its message boxes with its own fonts")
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
        if emulator():
            # Wine has no display driver then, and Windows makes no window.
            cases = {"no display variable": ({}, r"the system cannot make a window \(.+\)"),
                     "a display nobody serves": ({"DISPLAY": ":4093"}, r"the system cannot make a window \(.+\)")}
            command, limit = [emulator(), game_binary()], 20
        else:
            cases = {"no display variable": ({}, r"neither DISPLAY nor WAYLAND_DISPLAY is set \(SDL: .+\)"),
                     "a display nobody serves": ({"DISPLAY": ":4093"},
                                                 r'cannot connect to the X display ":4093" \(SDL: .+\)')}
            command, limit = [game_binary()], 5
        for name, (extra, cause) in cases.items():
            with self.subTest(name):
                started = time.monotonic()
                result = subprocess.run(command, env={**env, **extra}, stdin=subprocess.DEVNULL,
                                        capture_output=True, timeout=limit)
                self.assertLess(time.monotonic() - started, limit)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, b"")
                lines = result.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertRegex(lines[0], rf"^zorvanth: no display to open the window on: {cause}$")

if __name__ == "__main__":
    unittest.main()
