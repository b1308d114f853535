"""zorvanth-play as a musician uses it: on a terminal (a pty), through a
real sound server (PulseAudio with a null sink), quitting with q or Ctrl+C;
what the sink hears must be the offline render byte for byte from its first
sound, and the terminal must be left as it was. With --watch, a save of the
song text restarts the song and a broken save leaves it playing."""

import fcntl
import os
import shutil
import subprocess
import termios
import threading
import unittest

from harness import DEFAULT_TIMEOUT, HarnessError, Session, wait_until
from test_audio import FRAME, RATE, onset

COMPARE_SECONDS = 10


def render_module(module, seconds, directory):
    """The module as zorvanth-render writes it: raw stereo bytes."""
    out = os.path.join(directory, "render.wav")
    subprocess.run([os.environ["ZORVANTH_RENDER"], module, "-o", out, "--seconds", str(seconds)], check=True)
    with open(out, "rb") as wav:
        return wav.read()[44:]


class PlayOnATerminal:
    """zorvanth-play on a pty of its own, as its controlling terminal; every
    byte it writes there is collected (the pty must be read, or the program
    blocks on its status line)."""

    def __init__(self, session, arguments, cwd=None):
        self.master, self.slave = os.openpty()
        self.mode_before = termios.tcgetattr(self.slave)
        self.output = b""
        self.lock = threading.Lock()

        def take_terminal():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.process = subprocess.Popen([os.environ["ZORVANTH_PLAY"], *arguments], stdin=self.slave,
                                        stdout=self.slave, stderr=self.slave, env=session.env, cwd=cwd,
                                        start_new_session=True, preexec_fn=take_terminal)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.output += chunk

    def text(self):
        with self.lock:
            return self.output.decode(errors="replace")

    def wait_for_text(self, piece, after=0, what=None):
        """Waits until `piece` appears in the output past offset `after`;
        returns the offset just past it."""
        def seen():
            at = self.text().find(piece, after)
            return at + len(piece) if at >= 0 else None
        return wait_until(seen, what=what or repr(piece))

    def type(self, keys):
        os.write(self.master, keys)

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired as error:
            raise HarnessError(f"zorvanth-play still running after {timeout:.0f} s:\n{self.text()}") from error

    def mode_now(self):
        return termios.tcgetattr(self.slave)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.slave)
        os.close(self.master)
        self.reader.join(timeout=5)


class PlayTest(unittest.TestCase):
    def play(self, session, arguments, cwd=None):
        player = PlayOnATerminal(session, arguments, cwd)
        self.addCleanup(player.close)
        return player

    def assert_quit_cleanly(self, player):
        self.assertEqual(player.wait_exit(), 0, player.text())
        self.assertEqual(player.mode_now(), player.mode_before, "the terminal was not restored")

    def test_plays_the_render_shows_its_status_and_quits_on_q(self):
        module = os.environ["ZORVANTH_PLAY_MODULE"]
        wanted = COMPARE_SECONDS * RATE * FRAME
        with Session(sound=True) as session:
            render = render_module(module, COMPARE_SECONDS + 5, session.tmp)
            start = onset(render)
            capture_path = os.path.join(session.tmp, "capture.raw")
            session.record(capture_path)
            player = self.play(session, [module])
            # Key mode: no echo, single keys, while it plays.
            wait_until(lambda: not player.mode_now()[3] & termios.ECHO, what="echo off")

            def sounding_capture():
                with open(capture_path, "rb") as capture:
                    data = capture.read()
                first = onset(data)
                heard = data[first:first + wanted] if first is not None else b""
                return (first, heard) if len(heard) == wanted else None

            first, heard = wait_until(sounding_capture, timeout=COMPARE_SECONDS * 6, interval=0.25,
                                      what=f"{COMPARE_SECONDS} s of music in the capture")
            # The status line is redrawn in place: carriage returns, and no
            # new line after the first status.
            status_from = player.wait_for_text("\r\x1b[Kposition ", what="the status line")
            player.wait_for_text("row 05", after=status_from)
            self.assertNotIn("\n", player.text()[status_from:])
            player.type(b"q")
            self.assert_quit_cleanly(player)

        played = render[start:start + wanted]
        self.assertEqual(len(played), wanted)
        parted = next((i for i in range(wanted) if heard[i] != played[i]), None) if heard != played else None
        self.assertIsNone(parted, f"the capture parts from the render {parted} bytes after the first sound "
                                  f"(which came {first} bytes into the capture)")

    def test_watch_restarts_on_a_save_keeps_playing_after_a_broken_one_and_quits_on_ctrl_c(self):
        with Session(sound=True) as session:
            song = os.path.join(session.tmp, "song.txt")
            shutil.copy(os.environ["ZORVANTH_PLAY_TEXT"], song)
            with open(song) as text:
                original = text.read()
            player = self.play(session, ["--watch", "song.txt"], cwd=session.tmp)
            at = player.wait_for_text("row 03", what="the song playing")

            # Saved as editors do: a new file renamed over the old one.
            changed = original.replace('title "REPLAY EFFECTS"', 'title "REPLAY EFFECTS TWO"')
            self.assertNotEqual(changed, original)
            with open(song + ".new", "w") as text:
                text.write(changed)
            os.replace(song + ".new", song)
            at = player.wait_for_text("song.txt compiled; playing from position ", after=at)

            # A broken save: the compiler's message with its line, and the
            # song plays on (its status keeps moving, the process lives).
            with open(song, "w") as text:
                text.write(changed.replace("version V.3", "version V.9", 1))
            at = player.wait_for_text("song.txt:", after=at, what="the compiler's message")
            self.assertRegex(player.text()[at - len("song.txt:"):], r"^song\.txt:\d+: ")
            at = player.wait_for_text("\r\x1b[Kposition ", after=at, what="the status after the message")
            for row in ("row 00", "row 08"):
                at = player.wait_for_text(row, after=at, what=f"{row} after the broken save")
            self.assertIsNone(player.process.poll())

            player.type(b"\x03")
            self.assert_quit_cleanly(player)

    def test_without_a_sound_server_it_says_so_and_exits_with_1(self):
        env = dict(os.environ, SDL_AUDIODRIVER="pulseaudio", PULSE_SERVER="unix:/nonexistent/zorvanth-e2e")
        result = subprocess.run([os.environ["ZORVANTH_PLAY"], os.environ["ZORVANTH_PLAY_MODULE"]], env=env,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=DEFAULT_TIMEOUT)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr.decode(), r"^zorvanth-play: no sound device: \S")
        self.assertEqual(result.stdout, b"")


if __name__ == "__main__":
    unittest.main()
