"""The shell of the real game: start question, window, frames, quitting."""

import unittest

from harness import Session, emulator, send_close_request, wait_until

TITLE = "ZORVANTH - A GAME BY QUILLON"
START = "Start FullScreen?"
YES, NO = 0, 1

# Where the 800 x 600 client area lies on the screen. Natively at the origin.
# Windows puts the window's frame there (CreateWindowEx at (0, 0) with the
# size AdjustWindowRectEx gives), and Wine, having no window manager to draw
# the frame, shows the client area alone where the frame puts it: inside a
# 4-pixel border and below a 19-pixel caption.
CLIENT_AREA = (4, 23, 800, 600) if emulator() else (0, 0, 800, 600)


def geometry(window):
    return (window.x, window.y, window.width, window.height) if window else None


def client_area_changes(session, window):
    """True when the 800 x 600 client area shows a new picture within a second."""
    first = session.client_screenshot(window)

    def changed():
        shot = session.client_screenshot(window)
        return any(shot.pixels[y * 800 * 3:(y + 1) * 800 * 3] != first.pixels[y * 800 * 3:(y + 1) * 800 * 3]
                   for y in range(0, 600, 7))

    return wait_until(changed, timeout=5, what="a redrawn frame")


def running_window(session):
    """Waits until the game's window has its 800 x 600 client area in place
    and is drawing frames, so that it takes keys; returns the window."""
    session.wait_window(TITLE)

    def placed():
        # Wine may show the window at another size for a moment.
        window = session.find_window(TITLE)
        return window if geometry(window) == CLIENT_AREA else None

    window = wait_until(placed, what="the client area in place")
    client_area_changes(session, window)
    return window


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
            self.assertEqual(session.wait_exit(), 0)
            self.assertIsNone(session.find_window(TITLE))

    def test_full_screen_without_the_mode_answered_yes_runs_windowed(self):
        with Session(1024, 768) as session:
            session.start_game()
            session.answer_box(START, YES)
            session.answer_box("Open GL", YES)
            running_window(session)
            session.pointer_to(400, 300)
            session.press("F12")
            self.assertEqual(session.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
