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
COMPARE_SECONDS = 5
PIECE_BYTES = RATE * FRAME // 50    # 20 ms
SEARCH_BYTES = RATE * FRAME         # how far past the previous piece the next may lie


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

            # The capture from its first sound on: the silence before it (the
            # ring's silence, the start-up latency, the song's own silent
            # blocks) is skipped.
            def sounding_capture():
                with open(capture_path, "rb") as capture:
                    data = capture.read()
                try:
                    first = onset(data)
                except AssertionError:
                    return None
                heard = data[first:first + COMPARE_SECONDS * RATE * FRAME]
                return heard if len(heard) == COMPARE_SECONDS * RATE * FRAME else None

            heard = wait_until(sounding_capture, timeout=60, interval=0.25, what="5 s of music in the capture")
            session.pointer_to(400, 300)
            session.press("F12")
            self.assertEqual(session.wait_exit(), 0)

        # A loaded machine can leave the sound server short of data for a few
        # milliseconds, and it then plays silence, so the capture is checked
        # in short pieces: each piece that sounds must be the render's sound,
        # found just after the previous one, with left and right as rendered.
        # The Windows game under Wine is held to the same: Wine's DirectSound
        # mixes the looping 8-bit buffer at 0 dB, centre pan and the device's
        # own 44100 Hz, so each byte goes to its mixing format and back to the
        # sink unchanged; only a late period (an underrun in Wine's mixer or
        # the server) cuts a piece. Measured on a busy 2-core machine: 236 of
        # 247 sounding pieces exact (95 %) under Wine, 233 to 237 of 243 natively.
        found, sounding, last = 0, 0, start - FRAME
        for piece_start in range(0, len(heard) - PIECE_BYTES + 1, PIECE_BYTES):
            piece = heard[piece_start:piece_start + PIECE_BYTES]
            if piece.count(SILENCE) == len(piece):
                continue
            sounding += 1
            where = render.find(piece, last + FRAME, last + FRAME + SEARCH_BYTES + PIECE_BYTES)
            if where >= 0 and where % FRAME == 0:
                found += 1
                last = where
        self.assertGreater(sounding, 0.8 * len(heard) / PIECE_BYTES)
        self.assertGreater(found / sounding, 0.8, f"{found} of {sounding} pieces are the render's sound")
        # Left (channels 0 and 3) and right (channels 1 and 2) differ, so a
        # swap of the sides could not match.
        played = render[start:start + len(heard)]
        self.assertNotEqual(side(played, 0), side(played, 1))

    def test_without_a_sound_server_reports_directx_error_once_and_plays_on(self):
        with Session(sound=False) as session:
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
