"""The installed package as a player meets it, on a system that never built
it: zorvanth found on the PATH of a login shell starts under Xvfb, the start
question is answered with a click, the window opens and F12 ends it with 0;
zorvanth-render renders the installed example song. Run by
fresh_system.sh check as an ordinary user, beside a copy of tests/e2e/harness.py.
"""

import os
import shutil
import subprocess
import tempfile
import unittest

from harness import Session

TITLE = "ZORVANTH - A GAME BY QUILLON"
START = "Start FullScreen?"
NO = 1
EXAMPLE_MODULE = "/usr/share/doc/zorvanth/examples/zorvanth.kx"


class InstalledGameTest(unittest.TestCase):
    def test_game_from_the_path_opens_its_window_and_f12_exits_0(self):
        game = shutil.which("zorvanth")
        self.assertEqual(game, "/usr/games/zorvanth")
        os.environ["ZORVANTH_BINARY"] = game
        with Session() as session:
            session.start_game()
            session.answer_box(START, NO)
            window = session.wait_window(TITLE)
            self.assertEqual((window.width, window.height), (800, 600))
            session.pointer_to(400, 300)
            session.press("F12")
            self.assertEqual(session.wait_exit(), 0)

    def test_render_plays_the_installed_example_song(self):
        render = shutil.which("zorvanth-render")
        self.assertEqual(render, "/usr/bin/zorvanth-render")
        with tempfile.TemporaryDirectory() as scratch:
            wav = os.path.join(scratch, "song.wav")
            result = subprocess.run([render, EXAMPLE_MODULE, "-o", wav, "--seconds", "10"], capture_output=True,
                                    text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(wav, "rb") as f:
                data = f.read()
        self.assertEqual(data[:4], b"RIFF")
        self.assertEqual(len(data), 44 + 10 * 44100 * 2)
        # Music, not the silence of 128 throughout.
        self.assertGreater(sum(1 for byte in data[44:] if byte != 128), 44100)


if __name__ == "__main__":
    unittest.main()
