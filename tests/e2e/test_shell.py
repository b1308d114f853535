"""The shell of the real game: start question, window, frames, quitting."""

import unittest

from harness import Session, send_close_request, wait_until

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
            self.assertEqual(session.wait_exit(), 0)
            self.assertIsNone(session.find_window(TITLE))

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


if __name__ == "__main__":
    unittest.main()
