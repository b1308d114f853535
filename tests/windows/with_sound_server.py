"""Runs a Windows test program under Wine with a sound server of its own: a
private Xvfb and PulseAudio with a null sink (the end-to-end harness's
Session), so that DirectSound has a device. Exits with the program's code.

    python3 with_sound_server.py PROGRAM.exe [ARGS...]
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from harness import Session  # noqa: E402


def main():
    with Session(sound=True) as session:
        command = [os.environ["ZORVANTH_EMULATOR"], *sys.argv[1:]]
        return subprocess.run(command, env=session.env, stdin=subprocess.DEVNULL).returncode


if __name__ == "__main__":
    sys.exit(main())
