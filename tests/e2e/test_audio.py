"""The game's music as the sound server hears it, compared with the offline
render of the embedded song; and the game without any sound server."""

import os
import subprocess
import time
import unittest

from harness import Session, wait_until

TITLE = "ZORVANTH - A GAME BY QUILLON"
START = "Start FullScreen?"
NO = 1
FRAME = 2              # bytes per stereo frame
RATE = 44100
SILENCE = 128
MATCH_BYTES = RATE * FRAME // 5     # 0.2 s of sound to find the render in the capture
COMPARE_SECONDS = 5
PIECE_BYTES = RATE * FRAME // 20    # 50 ms


def render_song(seconds, directory):
    """The embedded song as zorvanth-render writes it: raw stereo bytes."""
    out = os.path.join(directory, "render.wav")
    subprocess.run([os.environ["ZORVANTH_RENDER"], os.environ["ZORVANTH_SONG_MODULE"], "-o", out,
                    "--seconds", str(seconds)], check=True)
    with open(out, "rb") as wav:
        return wav.read()[44:]


def onset(data):
    """Byte offset of the first frame that is not silence."""
    for i in range(0, len(data) - 1, FRAME):
        if data[i] != SILENCE or data[i + 1] != SILENCE:
            return i
    raise AssertionError("no sound at all")


def side(data, channel):
    return data[channel::FRAME]


class AudioTest(unittest.TestCase):
    def test_captured_music_is_the_offline_render(self):
        with Session(sound=True) as session:
            render = render_song(40, session.tmp)
            start = onset(render)
            capture_path = os.path.join(session.tmp, "capture.raw")
            session.record(capture_path)
            session.start_game()
            session.answer_box(START, NO)
            session.wait_window(TITLE)
            # The render's first sound, found in the capture, lines the two up;
            # the sound before it (ring silence, start-up latency) is skipped.
            needle = render[start:start + MATCH_BYTES]

            def aligned():
                with open(capture_path, "rb") as capture:
                    data = capture.read()
                at = data.find(needle)
                if at < 0 or len(data) < at + COMPARE_SECONDS * RATE * FRAME:
                    return None
                return data, at - at % FRAME

            capture, at = wait_until(aligned, timeout=60, interval=0.25, what="the music in the capture")
            session.pointer_to(400, 300)
            session.press("F12")
            self.assertEqual(session.wait_exit(), 0)

        # A loaded machine can leave the sound server short of data for a few
        # milliseconds (it then plays silence), so the capture is checked in
        # short pieces: each piece that sounds must be the render's sound, in
        # the render's order, with left and right as rendered.
        heard = capture[at:at + COMPARE_SECONDS * RATE * FRAME]
        found, sounding, last = 0, 0, start - 1
        for piece_start in range(0, len(heard) - PIECE_BYTES + 1, PIECE_BYTES):
            piece = heard[piece_start:piece_start + PIECE_BYTES]
            if piece.count(SILENCE) == len(piece):
                continue
            sounding += 1
            where = render.find(piece, last + 1)
            if where >= 0 and where % FRAME == 0:
                found += 1
                last = where
        self.assertGreater(sounding, 0.8 * len(heard) / PIECE_BYTES)
        self.assertGreater(found / sounding, 0.75, f"{found} of {sounding} pieces are the render's sound")
        # Left (channels 0 and 3) and right (channels 1 and 2) differ, so a
        # swap of the sides could not match.
        played = render[start:start + len(heard)]
        self.assertNotEqual(side(played, 0), side(played, 1))

    def test_without_a_sound_server_reports_directx_error_once_and_plays_on(self):
        with Session() as session:
            session.start_game({"SDL_AUDIODRIVER": "pulseaudio", "PULSE_SERVER": "unix:/nonexistent/pulse"})
            session.answer_box(START, NO)
            session.answer_box("ERROR", 0)
            session.wait_window(TITLE)
            time.sleep(1)
            self.assertIsNone(session.find_window("ERROR"), "the error is shown once")
            self.assertIsNone(session.game.poll(), "the game runs on")
            session.pointer_to(400, 300)
            session.press("F12")
            self.assertEqual(session.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
