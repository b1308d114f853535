"""The soak: the real game for a long while (30 minutes by default) under a
private Xvfb and PulseAudio null sink, played with random keys as a person
presses them, while the sink is recorded. Run by hand (docs/replayer.md):

    python3 tests/e2e/soak.py [--minutes M] [--build DIR]

At the end it presses F12 and prints the figures: the game's exit code, its
resident memory over the run, and whether the whole capture, from its first
sound to the moment F12 was pressed, is the offline render of the song byte
for byte (and where it parts from it, if it does). Exits 0 only when the
exit code is 0 and the capture is exact.
"""

import argparse
import os
import random
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import Session  # noqa: E402
from test_audio import onset  # noqa: E402

TITLE = "ZORVANTH - A GAME BY QUILLON"
START = "Start FullScreen?"
NO = 1
RATE = 44100
FRAME = 2
SILENCE = 128


def first_difference(a, b, start_a, start_b):
    """Offsets (in a, in b) of the first byte that differs from there on,
    or None when one runs out first."""
    step = 1 << 16
    while True:
        piece_a, piece_b = a[start_a:start_a + step], b[start_b:start_b + step]
        if not piece_a or not piece_b:
            return None
        if piece_a != piece_b[:len(piece_a)] or piece_b != piece_a[:len(piece_b)]:
            for k in range(min(len(piece_a), len(piece_b))):
                if piece_a[k] != piece_b[k]:
                    return start_a + k, start_b + k
            return None
        start_a += step
        start_b += step


def compare(heard, expected):
    """How the capture parts from the render: each place described by when it
    is, what silence the capture has there and how much of the render it
    lost or repeated before the two agree again."""
    partings = []
    at_heard = at_expected = 0
    while len(partings) < 100:
        difference = first_difference(heard, expected, at_heard, at_expected)
        if difference is None:
            return partings
        at_heard, at_expected = difference
        silence = 0
        while at_heard + silence < len(heard) and heard[at_heard + silence] == SILENCE:
            silence += 1
        piece = heard[at_heard + silence:at_heard + silence + 1764]
        window = 10 * RATE * FRAME
        # The song repeats itself, so the nearest place where the capture
        # goes on counts: later (sound lost) before earlier (sound repeated).
        found = -1
        if len(piece) == 1764:
            found = expected.find(piece, at_expected, at_expected + window)
            if found < 0:
                found = expected.rfind(piece, max(0, at_expected - window), at_expected + len(piece))
        when = f"{at_expected / (RATE * FRAME):.3f} s"
        if found < 0:
            partings.append(f"at {when}: the capture does not meet the render again")
            return partings
        skipped = found - at_expected
        partings.append(f"at {when}: {silence} bytes of silence in the capture, "
                        + (f"{skipped} bytes of the render lost" if skipped >= 0 else f"{-skipped} bytes repeated"))
        at_heard, at_expected = at_heard + silence, found
    return partings


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def play_like_a_person(session, until, memory, rng):
    """Random play: a game started with F1 now and then, the ship steered
    with held cursor keys, the space bar tapped, a game ended with ESC
    once in a while. Samples the game's memory every ten seconds."""
    session.pointer_to(400, 300)
    next_sample = 0.0
    next_start = 0.0
    while time.monotonic() < until:
        if session.game.poll() is not None:
            return
        now = time.monotonic()
        if now >= next_sample:
            memory.append((now, resident_kib(session.game.pid)))
            next_sample = now + 10
        if now >= next_start:
            session.press("F1")
            next_start = now + rng.uniform(20, 90)
        roll = rng.random()
        if roll < 0.45:
            key = rng.choice(["Left", "Right"])
            session.key_down(key)
            time.sleep(rng.uniform(0.05, 1.5))
            session.key_up(key)
        elif roll < 0.9:
            session.press("space")
        elif roll < 0.905:
            session.press("Escape")
        else:
            time.sleep(rng.uniform(0.1, 2.0))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--minutes", type=float, default=30)
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "..", "build", "default"))
    parser.add_argument("--seed", type=int, default=int(time.time()))
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    os.environ.setdefault("ZORVANTH_BINARY", os.path.join(build, "app", "zorvanth"))
    render_tool = os.path.join(build, "tools", "render", "zorvanth-render")
    module = os.path.join(build, "songs", "zorvanth.kx")
    rng = random.Random(args.seed)
    memory = []

    with Session(sound=True) as session:
        capture_path = os.path.join(session.tmp, "capture.raw")
        session.record(capture_path)
        session.start_game()
        session.answer_box(START, NO)
        session.wait_window(TITLE)
        started = time.monotonic()
        play_like_a_person(session, started + args.minutes * 60, memory, rng)
        crashed = session.game.poll() is not None
        heard_until = os.path.getsize(capture_path)
        if not crashed:
            memory.append((time.monotonic(), resident_kib(session.game.pid)))
            session.pointer_to(400, 300)
            session.press("F12")
        pressed = time.monotonic()
        code = session.wait_exit()
        quit_seconds = time.monotonic() - pressed
        with open(capture_path, "rb") as capture:
            captured = capture.read(heard_until)
        played_seconds = time.monotonic() - started

        first = onset(captured)
        seconds = (len(captured) - (first or 0)) / (RATE * FRAME) + 10
        render_path = os.path.join(session.tmp, "render.wav")
        subprocess.run([render_tool, module, "-o", render_path, "--seconds", str(int(seconds))], check=True)
        with open(render_path, "rb") as wav:
            render = wav.read()[44:]

    heard = captured[first:] if first is not None else b""
    expected = render[onset(render):]
    partings = compare(heard, expected)
    base = memory[min(6, len(memory) - 1)][1] if memory else 0
    print(f"seed {args.seed}; played {played_seconds / 60:.1f} min; "
          f"{'crashed' if crashed else f'F12 exit code {code}, {quit_seconds:.2f} s after the key'}")
    print(f"memory (VmRSS): {memory[0][1] if memory else 0} KiB at start, {base} KiB after a minute, "
          f"{max(m for _, m in memory) if memory else 0} KiB at most, {memory[-1][1] if memory else 0} KiB at the end "
          f"({len(memory)} samples)")
    print(f"capture: {len(heard) / (RATE * FRAME):.1f} s from the first sound; "
          + ("equal to the render byte for byte" if not partings else
             f"parts from the render {len(partings)} times:"))
    for parting in partings:
        print("  " + parting)
    return 0 if not partings and code == 0 and not crashed else 1


if __name__ == "__main__":
    sys.exit(main())
