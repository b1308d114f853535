"""The game in the real program: title screen, starting a game, steering,
firing, an alien's explosion, ESC back to the title, F12 to quit.

Pixels are found from game units through the program's camera: a game
position (x, y) is GL (x * 0.175 - 28, 21 - y * 0.175), seen from z 59
with a 45-degree, 4:3 perspective in the 800 x 600 client area, which the
tests cut out of the screen wherever the window lies.

With ZORVANTH_SCREENSHOTS set to a folder, the title screen and a picture
of play are saved there as screenshot-title.png and screenshot-play.png
(screenshot-windows-*.png for the Windows game under Wine).
"""

import math
import os
import unittest

from harness import Session, emulator, near, wait_until
from test_shell import running_window

TITLE = "ZORVANTH - A GAME BY QUILLON"
START = "Start FullScreen?"
YES, NO = 0, 1

UNIT_SCALE = 0.175
FOCAL = 1.0 / math.tan(math.radians(22.5))
ROW_COLOURS = [(255, 255, 0), (255, 200, 20), (255, 150, 40), (255, 100, 60), (255, 50, 80), (255, 0, 100)]
SHIP_COLOUR = (0, 200, 200)


def window_of_gl(gx, gy, gz=0.0):
    depth = 59.0 - gz
    ndc_x = FOCAL / (800 / 600) * gx / depth
    ndc_y = FOCAL * gy / depth
    return int((ndc_x + 1) * 400), int((1 - ndc_y) * 300)


def window_of(x, y, z=0.0):
    return window_of_gl(x * UNIT_SCALE - 28, 21 - y * UNIT_SCALE, z)


def has_colour_near(shot, point, colour, radius=1, tolerance=12):
    """True when a pixel within radius of point has the colour (a star may
    cover a single pixel)."""
    px, py = point
    return any(near(shot.pixel(px + dx, py + dy), colour, tolerance)
               for dy in range(-radius, radius + 1) for dx in range(-radius, radius + 1))


def band(shot, gl_y_low, gl_y_high, predicate, gz=1.0):
    """Pixels satisfying predicate across the field's width between two GL heights."""
    left, top = window_of_gl(-28, gl_y_high, gz)
    right, bottom = window_of_gl(28, gl_y_low, gz)
    return shot.count(predicate, left, top, right, bottom)


def pink(r, g, b):
    return r > 120 and r > g + 30 and g > 20 and b > 20


def title_line_6_pixels(shot):
    # The web address: centre GL y -10, +-2 as it ripples, glyphs 2 high.
    return band(shot, -13.0, -7.0, pink)


def score_region(shot):
    """The pixels of the score line "SCORE:%06d" at GL y -17.85, x from -26."""
    left, top = window_of_gl(-26.8, -17.1, 1.0)
    right, bottom = window_of_gl(-26 + 11 * 1.5 + 0.8, -18.6, 1.0)
    return [shot.pixel(x, y) for y in range(top, bottom) for x in range(left, right)]


def score_cells_lit(shot):
    """How many of the 12 character cells of the score line hold glyph pixels."""
    lit = 0
    for n in range(12):
        cx = -26 + 1.5 * n
        left, top = window_of_gl(cx - 0.6, -17.25, 1.0)
        right, bottom = window_of_gl(cx + 0.6, -18.45, 1.0)
        if shot.count(pink, left, top, right, bottom) > 3:
            lit += 1
    return lit


def ship_icons(shot):
    return sum(has_colour_near(shot, window_of(260 + 20 * i, 223), SHIP_COLOUR) for i in range(3))


def ship_x_pixels(shot):
    """Window x of the ship's face on its line (game y 207), or None."""
    _, y = window_of(160, 207)
    xs = [x for x in range(0, 800) if near(shot.pixel(x, y), SHIP_COLOUR)]
    return sum(xs) / len(xs) if xs else None


def ship_on_new_frames(session, window, count):
    """ship_x_pixels on `count` screenshots of the window's client area, each
    of a newer frame than the one before (a screenshot that differs from the
    previous one)."""
    xs, previous = [], None
    while len(xs) < count:
        shot = wait_until(lambda: (lambda s: s if previous is None or s.pixels != previous.pixels else None)(
            session.client_screenshot(window)), what="a new frame")
        xs.append(ship_x_pixels(shot))
        previous = shot
    return xs


def explosion_pixels(shot):
    """Yellow pixels among the formation's lower rows, where aliens are orange
    to crimson: only an explosion is yellow there."""
    return band(shot, 21 - 150 * UNIT_SCALE, 21 - 70 * UNIT_SCALE,
                lambda r, g, b: r > 150 and g > 150 and b < 40 and abs(r - g) < 20, gz=0.0)


def save(shot, name):
    folder = os.environ.get("ZORVANTH_SCREENSHOTS")
    if folder:
        if emulator():
            name = name.replace("screenshot-", "screenshot-windows-")
        shot.crop(0, 0, 800, 600).save_png(os.path.join(folder, name))


class GameTest(unittest.TestCase):
    def start(self, session, answer=NO):
        session.start_game()
        session.answer_box(START, answer)
        # Its settled 800 x 600 client area (Wine may show another size first).
        self.window = running_window(session, fullscreen=answer == YES)
        session.pointer_to(*self.window.centre)
        return self.window

    def shot(self, session):
        """The game's 800 x 600 client area."""
        return session.client_screenshot(self.window)

    def test_title_screen_shows_formation_title_lines_score_and_ships(self):
        with Session() as session:
            self.start(session)

            def title_shown():
                shot = self.shot(session)
                return shot if title_line_6_pixels(shot) > 100 and ship_icons(shot) == 3 else None

            shot = wait_until(title_shown, what="the title screen")
            # The top row stands at its start position, above the title lines.
            for column in range(10):
                self.assertTrue(has_colour_near(shot, window_of(16 + 24 * column, 16, 0.5), ROW_COLOURS[0]),
                                f"alien in column {column}")
            self.assertEqual(score_cells_lit(shot), 12)
            self.assertTrue(band(shot, -16.5, -15.9, lambda r, g, b: g > 200 and r < 40 and b < 40, gz=0.0) > 500,
                            "the green ground bar")
            save(shot, "screenshot-title.png")
            session.press("F12")
            self.assertEqual(session.wait_exit(), 0)

    def test_play_steer_fire_explode_score_escape_and_quit(self):
        with Session() as session:
            self.start(session)
            title = wait_until(lambda: (lambda s: s if title_line_6_pixels(s) > 100 else None)(self.shot(session)),
                               what="the title screen")
            score_before = score_region(title)

            # The key table is read once per frame: hold F1 until the game runs.
            session.key_down("F1")
            try:
                wait_until(lambda: title_line_6_pixels(self.shot(session)) == 0, what="the game to start")
            finally:
                session.key_up("F1")

            # Holding an arrow moves the ship toward the left edge.
            start_x = wait_until(lambda: ship_x_pixels(self.shot(session)), what="the ship")
            session.key_down("Left")
            try:
                wait_until(lambda: (ship_x_pixels(self.shot(session)) or 800) < start_x - 100,
                           what="the ship to move left")
            finally:
                session.key_up("Left")

            # Holding space fires shot after shot while the formation sweeps
            # over the ship: an alien dies, explodes, and the score changes.
            session.key_down("space")
            try:
                exploding = wait_until(lambda: (lambda s: s if explosion_pixels(s) > 20 else None)(self.shot(session)),
                                       timeout=60, what="an explosion")
            finally:
                session.key_up("space")
            save(exploding, "screenshot-play.png")
            wait_until(lambda: score_region(self.shot(session)) != score_before, what="the score to change")

            session.key_down("Escape")
            try:
                wait_until(lambda: title_line_6_pixels(self.shot(session)) > 100, what="the title screen again")
            finally:
                session.key_up("Escape")
            session.press("F12")
            self.assertEqual(session.wait_exit(), 0)

    def test_a_key_held_while_the_focus_goes_away_does_not_drive_the_ship_afterwards(self):
        # As Alt+Tab: the cursor key is held, Alt goes down, another window
        # takes the focus, and both keys are released there. Windowed, and full
        # screen on a screen that has the 800 x 600 mode (there the game also
        # gives the desktop its mode while away, and takes it back).
        left_edge = window_of(24, 207)[0]
        for answer, size in ((NO, (1024, 768)), (YES, (800, 600))):
            with self.subTest(fullscreen=answer == YES), Session(*size) as session:
                game = self.start(session, answer)
                other = session.open_other_window()
                session.focus(game)
                session.key_down("F1")
                try:
                    wait_until(lambda: title_line_6_pixels(self.shot(session)) == 0, what="the game to start")
                finally:
                    session.key_up("F1")
                start_x = wait_until(lambda: ship_x_pixels(self.shot(session)), what="the ship")

                session.key_down("Left")
                wait_until(lambda: (ship_x_pixels(self.shot(session)) or 800) < start_x - 20,
                           what="the ship to move left")
                session.key_down("alt")
                session.focus(other)
                session.key_up("Left")
                session.key_up("alt")
                if emulator() and answer == YES:
                    # Windows minimizes the full-screen game that loses the
                    # focus: no frames until its task-bar button restores it,
                    # and the first frame then shows where the ship stopped.
                    wait_until(lambda: session.taskbar("minimized") == 0, what="the game to be minimized")
                    self.assertEqual(session.taskbar("restore"), 0)
                    session.focus(game)
                    stopped = wait_until(lambda: ship_on_new_frames(session, game, 1)[0], what="the ship")
                else:
                    # The game sees the focus go: the ship stops where it was.
                    stopped = wait_until(
                        lambda: (lambda xs: xs[0] if xs[0] is not None and len(set(xs)) == 1 else None)(
                            ship_on_new_frames(session, game, 4)), what="the ship to stop")
                    session.focus(game)
                # Far from the left edge that a stuck key would drive it to.
                self.assertGreater(stopped, left_edge + 100)

                after = ship_on_new_frames(session, game, 12)
                # A bomb's hit slides the ship to the right (and an explosion
                # may cover it), never to the left.
                self.assertGreater(sum(x is not None for x in after), len(after) // 2, after)
                self.assertTrue(all(x is None or x >= stopped for x in after), (stopped, after))
                session.press("F12")
                self.assertEqual(session.wait_exit(), 0)
                self.assertEqual(session.program_errors(), "", "no failure to switch back to full screen")


if __name__ == "__main__":
    unittest.main()
