"""The Windows package as a player gets it: CPack's zip of the build, with the
game, the tools and the text on how to play in one folder named after the
version, and programs that still run once stripped of their debug data.

Environment: ZORVANTH_EMULATOR (tests/wine/run.sh), ZORVANTH_BUILD
(build/windows), ZORVANTH_SOURCE (the project's root), ZORVANTH_VERSION.
"""

import os
import shutil
import subprocess
import tempfile
import unittest
import zipfile

EMULATOR = os.environ["ZORVANTH_EMULATOR"]
BUILD = os.environ["ZORVANTH_BUILD"]
SOURCE = os.environ["ZORVANTH_SOURCE"]
VERSION = os.environ["ZORVANTH_VERSION"]
PROGRAMS = ["zorvanth", "zorvanth-songc", "zorvanth-render", "zorvanth-drums", "zorvanth-bitmaps"]


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="zorvanth-windows-package-")
        subprocess.run(["cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", cls.folder],
                       check=True, capture_output=True, stdin=subprocess.DEVNULL)
        cls.zip_path = os.path.join(cls.folder, f"zorvanth-{VERSION}-win64.zip")
        with zipfile.ZipFile(cls.zip_path) as package:
            package.extractall(cls.folder)
        cls.top = os.path.join(cls.folder, f"zorvanth-{VERSION}-win64")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_the_zip_holds_the_programs_and_how_to_play_in_one_folder(self):
        with zipfile.ZipFile(self.zip_path) as package:
            names = sorted(name for name in package.namelist() if not name.endswith("/"))
        expected = sorted([f"zorvanth-{VERSION}-win64/{program}.exe" for program in PROGRAMS] +
                          [f"zorvanth-{VERSION}-win64/how-to-play.txt"])
        self.assertEqual(names, expected)
        with open(os.path.join(self.top, "how-to-play.txt"), "rb") as packed, \
                open(os.path.join(SOURCE, "docs", "how-to-play.txt"), "rb") as source:
            self.assertEqual(packed.read(), source.read())

    def test_every_packed_program_answers_version_and_help(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                run = [EMULATOR, os.path.join(self.top, program + ".exe")]
                version = subprocess.run(run + ["--version"], capture_output=True, stdin=subprocess.DEVNULL)
                self.assertEqual((version.returncode, version.stdout.replace(b"\r\n", b"\n")),
                                 (0, f"{program} {VERSION}\n".encode()))
                usage = subprocess.run(run + ["--help"], capture_output=True, stdin=subprocess.DEVNULL)
                self.assertEqual(usage.returncode, 0)
                self.assertTrue(usage.stdout.lower().startswith(f"usage: {program}".encode()), usage.stdout)


if __name__ == "__main__":
    unittest.main()
