"""The game's music as the sound server hears it, compared with the offline
render of the embedded song; the game without a sound server, and with one
that disappears or stops taking sound while the game runs."""

import os
import signal
import subprocess
import unittest

from harness import Session, emulator, wait_until

TITLE = "ZORVANTH - A GAME BY QUILLON"
START = "Start FullScreen?"
NO = 1
FRAME = 2              # bytes per stereo frame
RATE = 44100
SILENCE = 128
COMPARE_SECONDS = 30
PIECE_BYTES = RATE * FRAME // 50    # 20 ms: the pieces of a capture through Wine
SEARCH_BYTES = RATE * FRAME         # how far past the previous piece the next may lie
# What Wine's sound path may drop, measured at three runs of 2 to 5 ms in
# 30 s (assert_pieces_of_the_render): each run at most 10 ms, all together
# at most 100 ms; a lost block of the ring is 370 ms.
DROP_MS = 10
DROPS_MS = 100


def render_song(seconds, directory):
    """The embedded song as zorvanth-render writes it: raw stereo bytes."""
    out = os.path.join(directory, "render.wav")
    subprocess.run([os.environ["ZORVANTH_RENDER"], os.environ["ZORVANTH_SONG_MODULE"], "-o", out,
                    "--seconds", str(seconds)], check=True)
    with open(out, "rb") as wav:
        return wav.read()[44:]


def onset(data):
    """Byte offset of the first frame that is not silence, or None."""
    for i in range(0, len(data) - 1, FRAME):
        if data[i] != SILENCE or data[i + 1] != SILENCE:
            return i
    return None


def sound_server(session):
    return next(p for p in session.processes if p.args[0] == "pulseaudio")


def start_with_music(session):
    """Starts the game windowed with the sink recorded; returns the
    capture's path once the music can be heard in it."""
    capture_path = os.path.join(session.tmp, "capture.raw")
    session.record(capture_path)
    session.start_game()
    session.answer_box(START, NO)
    session.wait_window(TITLE)

    def music_started():
        with open(capture_path, "rb") as capture:
            return onset(capture.read()) is not None

    wait_until(music_started, timeout=60, interval=0.25, what="music in the capture")
    return capture_path


def frames_go_on(session):
    """Waits until the screen changes: the title screen's text ripples every
    frame, so a game that still runs draws a new picture."""
    first = session.screenshot().pixels
    wait_until(lambda: session.screenshot().pixels != first, timeout=30, interval=0.2, what="a new frame")


def quit_with_f12(test, session):
    # The keyboard focus to the game's window first, as a click on it gives
    # it on a desktop: after a message box of its own has closed, Wine does
    # not always hand the focus back to the game.
    session.focus(session.wait_window(TITLE))
    session.pointer_to(400, 300)
    session.press("F12")
    test.assertEqual(session.wait_exit(), 0)


class AudioTest(unittest.TestCase):
    def test_captured_music_is_the_offline_render(self):
        wanted = COMPARE_SECONDS * RATE * FRAME
        with Session(sound=True) as session:
            render = render_song(COMPARE_SECONDS + 10, session.tmp)
            start = onset(render)
            capture_path = start_with_music(session)

            def sounding_capture():
                with open(capture_path, "rb") as capture:
                    data = capture.read()
                first = onset(data)
                heard = data[first:first + wanted]
                return (first, heard) if len(heard) == wanted else None

            first, heard = wait_until(sounding_capture, timeout=COMPARE_SECONDS * 4, interval=0.5,
                                      what=f"{COMPARE_SECONDS} s of music in the capture")
            quit_with_f12(self, session)

        if emulator():
            self.assert_pieces_of_the_render(heard, render, start)
            return
        # The one freedom is where the comparison starts. The recorder starts
        # before the game, the device plays silence until the player's first
        # block arrives, and the sound server starts the stream when it
        # chooses: all of that is silence before the music, of a length that
        # depends on the machine's speed. So the capture is taken from its
        # first sound, which is the render's first sound; from there on every
        # byte, left and right, must be the render's.
        played = render[start:start + wanted]
        self.assertEqual(len(played), wanted)
        parted = next((i for i in range(wanted) if heard[i] != played[i]), None) if heard != played else None
        self.assertIsNone(parted, f"the capture parts from the render {parted} bytes after the first sound "
                                  f"(which came {first} bytes into the capture)")

    def assert_pieces_of_the_render(self, heard, render, start):
        """The Windows game under Wine. Wine's DirectSound mixes the looping
        8-bit ring at 0 dB, centre pan and the device's own 44100 Hz, so each
        byte reaches the sink unchanged; but Wine's mixer writes to the sound
        server on a timer of its own, and when that is late the server plays
        silence in between, and now and then a few milliseconds are dropped.
        So the capture is checked in 20 ms pieces: each piece that sounds must
        be the render's sound, found just after the previous one, left and
        right as rendered; and between two pieces found, the render may move
        on no further than the capture did (silence put in delays the music,
        it does not move the render on), except by what Wine drops. Measured
        on a busy 2-core machine: 1477 of 1496 sounding pieces (98.7 %) exact
        and in order over 30 s (the pieces not found straddle a silence put
        in); the silences delayed the music without losing any of it except
        three runs of 2 to 5 ms. A ring that lost or repeated a block (0.37 s)
        fails both checks."""
        found, sounding, last, last_heard = 0, 0, start - FRAME, None
        lost = []
        for piece_start in range(0, len(heard) - PIECE_BYTES + 1, PIECE_BYTES):
            piece = heard[piece_start:piece_start + PIECE_BYTES]
            if piece.count(SILENCE) == len(piece):
                continue
            sounding += 1
            where = render.find(piece, last + FRAME, last + FRAME + SEARCH_BYTES + PIECE_BYTES)
            if where >= 0 and where % FRAME == 0:
                if last_heard is not None and where - last > piece_start - last_heard:
                    lost.append(((where - last) - (piece_start - last_heard)) // FRAME)
                found += 1
                last, last_heard = where, piece_start
        lost_ms = [round(frames * 1000 / RATE, 1) for frames in lost]
        print(f"under Wine: {found} of {sounding} sounding pieces found in order; music lost (ms): {lost_ms}")
        self.assertGreater(sounding, 0.8 * len(heard) / PIECE_BYTES)
        self.assertGreater(found / sounding, 0.95, f"{found} of {sounding} pieces are the render's sound")
        self.assertLessEqual(max(lost_ms, default=0), DROP_MS, f"music lost between pieces (ms): {lost_ms}")
        self.assertLessEqual(sum(lost_ms), DROPS_MS, f"music lost between pieces (ms): {lost_ms}")

    def test_without_a_sound_server_reports_directx_error_once_and_plays_on(self):
        with Session(sound=False) as session:
            session.start_game({"SDL_AUDIODRIVER": "pulseaudio", "PULSE_SERVER": "unix:/nonexistent/pulse"})
            session.answer_box(START, NO)
            session.answer_box("ERROR", 0)
            session.wait_window(TITLE)
            # The music starts before the first frame, so once frames go on
            # there is no second message to come.
            frames_go_on(session)
            self.assertIsNone(session.find_window("ERROR"), "the error is shown once")
            self.assertIsNone(session.game.poll(), "the game runs on")
            quit_with_f12(self, session)

    def test_a_sound_server_that_disappears_leaves_the_game_playing_silently(self):
        with Session(sound=True) as session:
            start_with_music(session)
            server = sound_server(session)
            server.kill()
            server.wait()
            frames_go_on(session)
            self.assertIsNone(session.find_window("ERROR"), "no message for a device that went away")
            quit_with_f12(self, session)

    def test_a_sound_server_that_stops_taking_sound_does_not_hold_up_the_game_or_its_quit(self):
        with Session(sound=True) as session:
            start_with_music(session)
            server = sound_server(session)
            server.send_signal(signal.SIGSTOP)
            try:
                frames_go_on(session)
                if not emulator():
                    quit_with_f12(self, session)
                    return
                # Under Wine the game ends as promptly (its DirectSound stop
                # gives up after 500 ms and the process ends with the game's
                # exit code), but a thread of Wine's sound library is still
                # waiting for the stopped server then, and Wine's own end of
                # the process now and then crashes on it (a SIGSEGV of Wine's
                # loader: seen in one of four runs on a busy machine). What
                # is checked is that the game is not held up.
                session.focus(session.wait_window(TITLE))
                session.pointer_to(400, 300)
                session.press("F12")
                self.assertIn(session.wait_exit(), (0, -signal.SIGSEGV))
            finally:
                server.send_signal(signal.SIGCONT)


if __name__ == "__main__":
    unittest.main()
