"""End-to-end harness: the real zorvanth binary under its own Xvfb (and, on
request, its own PulseAudio with a null sink), driven by real clicks and XTEST
keys, observed through screenshots and recorded sound.

Every wait is a condition with a generous time limit, never a fixed sleep, and
a Session leaves no process behind (use it as a context manager): not when a
case fails, not when the run is interrupted (Ctrl+C, or CTest's SIGTERM at a
time-out, end the case through its cleanup), and not when the test process is
killed outright: every process it starts is killed with it, and a watcher
of its own (below) then ends the Wine processes of the session's prefix and
removes the session's files.
"""

import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass

DEFAULT_TIMEOUT = 20.0


class HarnessError(AssertionError):
    pass


def _end_on_signal(number, _frame):
    # SIGTERM and SIGHUP end the run as Ctrl+C does: as the one exception that
    # unittest does not catch, so every open Session's cleanup runs on the way out.
    raise KeyboardInterrupt(f"signal {number}")


for _signal in (signal.SIGTERM, signal.SIGHUP):
    signal.signal(_signal, _end_on_signal)


def _die_with_parent():
    """Run in each child before it starts: the kernel kills it when the test
    process dies, even by SIGKILL, when no cleanup can run."""
    import ctypes
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


# The watcher: started by each Session in a session of its own, it waits for
# the test process to go (its standard input, a pipe that only the test
# process writes, reaches its end however the process ends), then kills every
# process of the Wine prefix it names and removes the session's directory.
# Wine's desktop and services are no children of the test process, and they
# outlive a Wine server killed with it, so nothing else would end them.
_WATCHER = r"""
import os, shutil, signal, sys
directory, prefix = sys.argv[1], sys.argv[2].encode()
sys.stdin.buffer.read()
for pid in filter(str.isdigit, os.listdir("/proc")):
    try:
        with open(f"/proc/{pid}/environ", "rb") as environ:
            if b"WINEPREFIX=" + prefix in environ.read().split(b"\0"):
                os.kill(int(pid), signal.SIGKILL)
    except OSError:
        pass
shutil.rmtree(directory, ignore_errors=True)
"""


def wait_until(condition, timeout=DEFAULT_TIMEOUT, interval=0.05, what="condition"):
    """Polls condition() until it returns a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise HarnessError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


@dataclass
class Window:
    wid: str
    name: str
    x: int
    y: int
    width: int
    height: int

    @property
    def centre(self):
        return (self.x + self.width // 2, self.y + self.height // 2)


class Screenshot:
    """The whole X screen as RGB bytes."""

    def __init__(self, ppm: bytes):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not match:
            raise HarnessError("screenshot is not a binary PPM")
        self.width, self.height = int(match.group(1)), int(match.group(2))
        self.pixels = ppm[match.end():]

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.pixels[at:at + 3])

    def count(self, predicate, left=0, top=0, right=None, bottom=None, step=1):
        """Number of pixels in the rectangle whose colour satisfies predicate."""
        right = self.width if right is None else right
        bottom = self.height if bottom is None else bottom
        total = 0
        for y in range(top, bottom, step):
            row = y * self.width * 3
            for x in range(left, right, step):
                at = row + x * 3
                if predicate(self.pixels[at], self.pixels[at + 1], self.pixels[at + 2]):
                    total += 1
        return total

    def crop(self, left, top, width, height):
        """The rectangle as a screenshot of its own."""
        rows = (self.pixels[((top + y) * self.width + left) * 3:((top + y) * self.width + left + width) * 3]
                for y in range(height))
        return Screenshot(b"P6\n%d %d\n255\n" % (width, height) + b"".join(rows))

    def save_png(self, path):
        subprocess.run(["convert", "ppm:-", path], input=self.ppm_bytes(), check=True)

    def ppm_bytes(self):
        return b"P6\n%d %d\n255\n" % (self.width, self.height) + self.pixels


def near(colour, expected, tolerance=12):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def game_binary():
    path = os.environ.get("ZORVANTH_BINARY")
    if not path or not os.access(path, os.X_OK):
        raise HarnessError("ZORVANTH_BINARY does not name the built game")
    return path


def emulator():
    """The launcher of a Windows game (tests/wine/run.sh), or None for a
    native one."""
    return os.environ.get("ZORVANTH_EMULATOR") or None


class Session:
    """An Xvfb screen (width x height), optionally a PulseAudio server with a
    null sink named `sink`, and at most one running game. With
    core_fonts=False the X server has only its built-in cursor and "fixed"
    fonts, as X servers without the core font packages (XWayland, minimal
    systems) do: message boxes cannot be drawn there.

    Without a sound server the game reports "Direct-X error" in a box of its
    own. The native game is given SDL's silent driver instead; a Windows game
    has no such driver, so its sessions have a sound server unless the case
    says sound=False."""

    def __init__(self, width=1024, height=768, sound=None, sink="zorvanth_test", core_fonts=True):
        self.width, self.height = width, height
        self.core_fonts = core_fonts
        self.sound = bool(emulator()) if sound is None else sound
        self.sink = sink
        self.tmp = tempfile.mkdtemp(prefix="zorvanth-e2e-")
        self.processes = []
        self.game = None
        self._watcher = None
        self.env = dict(os.environ)
        for variable in ("DISPLAY", "PULSE_SERVER", "WAYLAND_DISPLAY"):
            self.env.pop(variable, None)

    # -- set-up and teardown ------------------------------------------------

    def __enter__(self):
        read_end, self._watcher_pipe = os.pipe()
        self._watcher = subprocess.Popen(
            [sys.executable, "-c", _WATCHER, self.tmp, os.path.join(self.tmp, "wine")], stdin=read_end,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(read_end)
        try:
            self._start_x()
            if self.sound:
                self._start_pulse()
            if emulator():
                self._make_wine_prefix()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _spawn(self, argv, log_name, **kwargs):
        with open(os.path.join(self.tmp, log_name), "wb") as log:
            process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                       env=self.env, start_new_session=True, preexec_fn=_die_with_parent, **kwargs)
        self.processes.append(process)
        return process

    def _start_x(self):
        # Xvfb picks a free display number itself and writes it to the pipe,
        # so cases running at the same time never share a screen.
        read_end, write_end = os.pipe()
        try:
            fonts = [] if self.core_fonts else ["-fp", "built-ins"]
            xvfb = self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                f"{self.width}x{self.height}x24", "-nolisten", "tcp", "-noreset", *fonts],
                               "xvfb.log", pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + 20
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or xvfb.poll() is not None:
                    raise HarnessError("Xvfb did not start")
                if not select.select([read_end], [], [], min(left, 0.5))[0]:
                    continue
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise HarnessError("Xvfb did not report its display")
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.env["DISPLAY"] = ":" + number.decode().strip()
        wait_until(lambda: self._run(["xdpyinfo"], check=False).returncode == 0, timeout=15, what="Xvfb")

    def _start_pulse(self):
        runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime
        self.env["HOME"] = self.tmp
        self.env["PULSE_RUNTIME_PATH"] = os.path.join(runtime, "pulse")
        self._spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                     "--load=module-native-protocol-unix",
                     f"--load=module-null-sink sink_name={self.sink} rate=44100 channels=2",
                     f"--load=module-always-sink"], "pulseaudio.log")
        wait_until(lambda: self._run(["pactl", "info"], check=False).returncode == 0, timeout=20,
                   what="PulseAudio")
        self._run(["pactl", "set-default-sink", self.sink])

    def _make_wine_prefix(self):
        # A prefix of the session's own, hard-linked from the build's (made
        # once by the launcher): its own Wine server, so sessions running at
        # the same time never share one, and it ends with the session.
        base = os.environ["ZORVANTH_WINEPREFIX"]
        self._run([emulator()])
        prefix = os.path.join(self.tmp, "wine")
        self._run(["cp", "-al", base, prefix])
        self.env["ZORVANTH_WINEPREFIX"] = prefix
        # Its server, kept for the whole session: a game started again in the
        # same session finds Wine's desktop and services already running.
        env_backup = self.env
        self.env = dict(self.env, WINEPREFIX=prefix)
        try:
            self._spawn(["wineserver", "--foreground", "--persistent"], "wineserver.log")
        finally:
            self.env = env_backup

    def close(self):
        if self.game is not None and self.game.poll() is None:
            self._kill(self.game)
        if "ZORVANTH_WINEPREFIX" in self.env and self.env["ZORVANTH_WINEPREFIX"].startswith(self.tmp):
            # The session's own Wine server, and with it every Wine process of
            # its prefix (the desktop, services and a game that is still there).
            env = dict(self.env, WINEPREFIX=self.env["ZORVANTH_WINEPREFIX"])
            subprocess.run(["wineserver", "--kill"], env=env, stdin=subprocess.DEVNULL, capture_output=True)
        for process in reversed(self.processes):
            if process.poll() is None:
                self._kill(process)
        shutil.rmtree(self.tmp, ignore_errors=True)
        if self._watcher is not None:
            os.close(self._watcher_pipe)  # nothing left for it to do: it ends
            self._watcher.wait()
            self._watcher = None

    @staticmethod
    def _kill(process):
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(timeout=5)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()

    def _run(self, argv, check=True, **kwargs):
        result = subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL, capture_output=True, **kwargs)
        if check and result.returncode != 0:
            raise HarnessError(f"{' '.join(argv)} failed: {result.stderr.decode(errors='replace')}")
        return result

    # -- the game -------------------------------------------------------------

    def start_game(self, extra_env=None):
        """Starts zorvanth; returns its process. Without a sound server of its
        own the session gives SDL its silent audio driver unless extra_env says
        otherwise."""
        if self.game is not None and self.game.poll() is None:
            self._kill(self.game)  # one game at a time
        env_backup = self.env
        self.env = dict(self.env)
        if not self.sound:
            self.env.setdefault("SDL_AUDIODRIVER", "dummy")
        if emulator():
            # Wine writes the text of every message box to the game's log.
            self.env.setdefault("ZORVANTH_WINEDEBUG", "-all,trace+msgbox")
        if extra_env:
            self.env.update(extra_env)
        try:
            command = [game_binary()]
            if emulator():
                command.insert(0, emulator())
            self.game = self._spawn(command, "zorvanth.log")
        finally:
            self.env = env_backup
        return self.game

    def game_log(self):
        with open(os.path.join(self.tmp, "zorvanth.log"), "rb") as log:
            return log.read().decode(errors="replace")

    def program_errors(self):
        """What the game itself wrote to standard error: the whole log, less
        (under Wine) Wine's own trace lines."""
        return "".join(line for line in self.game_log().splitlines(keepends=True)
                       if not re.match(r"^[0-9a-f]{4}:(trace|fixme|err|warn):", line))

    def message_box_texts(self):
        """The texts of the message boxes the game has shown so far, in order
        (under Wine only, from its trace of every box it opens)."""
        return [text.replace("\\n", "\n") for text in re.findall(r'MSGBOX_OnInit L"(.*)"', self.game_log())]

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.game.wait(timeout=timeout)
        except subprocess.TimeoutExpired as error:
            raise HarnessError(f"zorvanth still running after {timeout:.0f} s") from error

    # -- windows and screenshots --------------------------------------------

    def windows(self):
        out = self._run(["xwininfo", "-root", "-tree"], check=False).stdout.decode(errors="replace")
        found = []
        for match in re.finditer(r'^\s+(0x[0-9a-f]+) "(.*)": \(.*?\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)',
                                 out, re.M):
            wid, name, width, height, x, y = match.groups()
            found.append(Window(wid, name, int(x), int(y), int(width), int(height)))
        return found

    def find_window(self, name):
        for window in self.windows():
            if window.name == name and window.width > 1 and window.height > 1:
                return window
        return None

    def wait_window(self, name, timeout=DEFAULT_TIMEOUT):
        return wait_until(lambda: self.find_window(name), timeout, what=f'window "{name}"')

    def wait_no_window(self, name, timeout=DEFAULT_TIMEOUT):
        wait_until(lambda: self.find_window(name) is None, timeout, what=f'window "{name}" to close')

    def screen_size(self):
        """The X screen's current size, as xdpyinfo reports it."""
        out = self._run(["xdpyinfo"]).stdout.decode(errors="replace")
        match = re.search(r"dimensions:\s+(\d+)x(\d+) pixels", out)
        if not match:
            raise HarnessError("xdpyinfo reports no screen size")
        return int(match.group(1)), int(match.group(2))

    def screenshot(self):
        return Screenshot(self._run(["import", "-window", "root", "-depth", "8", "ppm:-"]).stdout)

    def client_screenshot(self, area):
        """The rectangle of `area` (a Window, or the client area that
        test_shell.running_window gives) cut out of a screenshot."""
        return self.screenshot().crop(area.x, area.y, area.width, area.height)

    # -- input ------------------------------------------------------------------

    def click(self, x, y):
        self._run(["xdotool", "mousemove", str(x), str(y), "click", "1"])

    def message_box_buttons(self, window):
        """The buttons of a message box, left to right, as (x, y, width, height):
        the boxes drawn apart from the background in the lower half of the
        window, found on the row that crosses the most of them."""
        shot = self.screenshot()
        background = shot.pixel(window.x + 2, window.y + 2)

        def differs(x, y):
            return not near(shot.pixel(x, y), background, 6)

        best, best_y = [], None
        for y in range(window.y + window.height // 2, window.y + window.height):
            runs, start = [], None
            for x in range(window.x, window.x + window.width + 1):
                inside = x < window.x + window.width and differs(x, y)
                if inside and start is None:
                    start = x
                elif not inside and start is not None:
                    if x - start >= 40:
                        runs.append((start, x - start))
                    start = None
            if len(runs) > len(best):
                best, best_y = runs, y
        if not best:
            raise HarnessError(f'no buttons found in "{window.name}"')
        buttons = []
        for x, width in best:
            top = best_y
            while top > window.y and differs(x + 1, top - 1):
                top -= 1
            bottom = best_y
            while bottom + 1 < window.y + window.height and differs(x + 1, bottom + 1):
                bottom += 1
            buttons.append((x, top, width, bottom - top + 1))
        return buttons

    def answer_box(self, caption, button_index, timeout=DEFAULT_TIMEOUT):
        """Clicks button number button_index (0 = left-most) of the message box
        with that caption, and waits until the box has gone."""
        self.wait_window(caption, timeout)
        previous = []

        def settled():
            # The same buttons in two screenshots in a row: the box is drawn.
            # The window is looked up afresh each time, since a box may be
            # placed (centred) after it first appears.
            nonlocal previous
            window = self.find_window(caption)
            if window:
                # As a window manager does with a new window: on top. Wine
                # raises the window it activates, and with no manager the X
                # focus follows the pointer, often to the game's window.
                self._run(["xdotool", "windowraise", window.wid], check=False)
            buttons = self._buttons_or_none(window) if window else []
            stable = buttons if buttons and buttons == previous and len(buttons) > button_index else None
            previous = buttons
            return stable

        x, y, width, height = wait_until(settled, timeout, interval=0.1, what=f'buttons of "{caption}"')[button_index]
        box = self.find_window(caption)
        self.click(x + width // 2, y + height // 2)
        # The box itself must go; another with the same caption may follow it
        # (under Wine, as a window of its own). The next box may also come as
        # an X window with the same id under another caption: SDL opens each
        # box on a connection of its own, and the X server gives a new
        # connection the ids of the one just closed.
        wait_until(lambda: all((window.wid, window.name) != (box.wid, caption) for window in self.windows()),
                   timeout, what=f'box "{caption}" to close')

    def _buttons_or_none(self, window):
        try:
            return self.message_box_buttons(window)
        except HarnessError:
            return []

    def open_other_window(self, name="other", geometry="200x100+580+20"):
        """Maps a small window of another X client (xev) and returns it: a
        window that can take the keyboard focus from the game."""
        self._spawn(["xev", "-name", name, "-geometry", geometry], f"{name}.log")
        return self.wait_window(name)

    def focus(self, window):
        """Gives window the keyboard focus, as a window manager does when the
        user switches windows. (Focus does not follow the pointer once the game
        has taken it.)"""
        self._run(["xdotool", "windowfocus", "--sync", window.wid])

    def taskbar(self, command):
        """Under Wine: the task bar's view of the game (tests/windows/taskbar.cpp),
        its exit code."""
        return self._run([emulator(), os.environ["ZORVANTH_TASKBAR"], command], check=False).returncode

    def pointer_to(self, x, y):
        self._run(["xdotool", "mousemove", str(x), str(y)])

    def key_down(self, *keys):
        self._run(["xdotool", "keydown", *keys])

    def key_up(self, *keys):
        self._run(["xdotool", "keyup", *keys])

    def press(self, *keys):
        """Presses and releases each key in turn, holding it for 0.1 s as a
        person would: the game reads its key table once per frame, so a key
        released within the same frame is never seen."""
        for key in keys:
            self._run(["xdotool", "keydown", key, "sleep", "0.1", "keyup", key])

    # -- sound --------------------------------------------------------------------

    def record(self, path):
        """Starts recording the null sink's monitor as raw 8-bit unsigned
        stereo 44100 Hz into path; returns the recorder process."""
        if not self.sound:
            raise HarnessError("this session has no sound server")
        return self._spawn(["parec", "-d", f"{self.sink}.monitor", "--format=u8", "--channels=2", "--rate=44100",
                            "--raw", "--latency-msec=20", path], "parec.log")


def send_close_request(display, window_id):
    """Asks the window to close the way a window manager's close button does:
    a WM_DELETE_WINDOW client message of the WM_PROTOCOLS protocol."""
    import ctypes
    import ctypes.util

    xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        raise HarnessError(f"cannot open display {display}")
    try:
        event = Event()
        event.client.type = 33  # ClientMessage
        event.client.window = int(window_id, 16)
        event.client.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        xlib.XSendEvent(connection, int(window_id, 16), 0, 0, ctypes.byref(event))
        xlib.XFlush(connection)
    finally:
        xlib.XCloseDisplay(connection)
