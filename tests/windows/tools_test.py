"""The Windows tools as programs under Wine, against the build machine's own
tools: output files that replace earlier ones, output on standard output
byte for byte (no line-end translation), the messages for bad input, the
font sheet drawn by the system's font rasterizer, and the game's answers to
its command line.

Environment: ZORVANTH_EMULATOR (tests/wine/run.sh), ZORVANTH_WINDOWS_TOOLS
(build/windows), ZORVANTH_HOST_TOOLS (build/windows/host), ZORVANTH_SONGS
(the compiled songs), ZORVANTH_SOURCE (the project's root), ZORVANTH_VERSION.
"""

import os
import shutil
import struct
import subprocess
import tempfile
import unittest

EMULATOR = os.environ["ZORVANTH_EMULATOR"]
WINDOWS = os.environ["ZORVANTH_WINDOWS_TOOLS"]
HOST = os.environ["ZORVANTH_HOST_TOOLS"]
SONGS = os.environ["ZORVANTH_SONGS"]
SOURCE = os.environ["ZORVANTH_SOURCE"]
VERSION = os.environ["ZORVANTH_VERSION"]
SONG = os.path.join(SONGS, "zorvanth.kx")
SONG_TEXT = os.path.join(SOURCE, "tests", "fixtures", "songs", "version2.txt")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def windows(tool, *args, **kwargs):
    program = os.path.join(WINDOWS, "tools", tool.split("-")[-1], tool + ".exe") if tool != "zorvanth" \
        else os.path.join(WINDOWS, "app", "zorvanth.exe")
    return subprocess.run([EMULATOR, program, *args], capture_output=True, stdin=subprocess.DEVNULL, **kwargs)


def host(tool, *args):
    program = os.path.join(HOST, "tools", tool.split("-")[-1], tool)
    return subprocess.run([program, *args], capture_output=True, stdin=subprocess.DEVNULL, check=True)


def same_bytes(test, actual, expected, what):
    """Compares without printing the bytes: their sizes and the first difference."""
    if actual != expected:
        at = next((i for i, (a, b) in enumerate(zip(actual, expected)) if a != b), min(len(actual), len(expected)))
        test.fail(f"{what}: {len(actual)} bytes, expected {len(expected)}; first difference at byte {at}")


def text(stream):
    """Text a Windows program wrote to a text stream, with "\n" line ends."""
    return stream.replace(b"\r\n", b"\n")


def read(path):
    with open(path, "rb") as file:
        return file.read()


class Folder(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="zorvanth-windows-tools-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def path(self, name):
        return os.path.join(self.folder, name)


class RenderTest(Folder):
    def test_a_second_render_replaces_the_first_and_leaves_no_partial_file(self):
        expected = host("zorvanth-render", SONG, "-o", "-", "--seconds", "3").stdout
        out = self.path("song.wav")
        for seconds in ("5", "3"):  # the second, shorter file replaces the first
            result = windows("zorvanth-render", SONG, "-o", out, "--seconds", seconds)
            self.assertEqual(result.returncode, 0, result.stderr)
        same_bytes(self, read(out), expected, out)
        self.assertEqual(os.listdir(self.folder), ["song.wav"])

    def test_standard_output_carries_the_wav_byte_for_byte(self):
        # 8 seconds: the sizes in the header hold the byte 10, "\n", which a
        # text stream would write as "\r\n".
        expected = host("zorvanth-render", SONG, "-o", "-", "--seconds", "8").stdout
        self.assertTrue(b"\n" in expected[:44])
        result = windows("zorvanth-render", SONG, "-o", "-", "--seconds", "8")
        self.assertEqual(result.returncode, 0, result.stderr)
        same_bytes(self, result.stdout, expected, "standard output")

    def test_a_file_that_is_no_module_says_so_and_keeps_the_earlier_output(self):
        not_a_module = self.path("text.kx")
        with open(not_a_module, "wb") as file:
            file.write(b"just some text, not a song module\n" * 4)
        out = self.path("song.wav")
        with open(out, "wb") as file:
            file.write(b"earlier")
        result = windows("zorvanth-render", not_a_module, "-o", out)
        self.assertEqual((result.returncode, text(result.stderr)), (1, b"No KX module\n"))
        self.assertEqual(read(out), b"earlier")
        self.assertEqual(sorted(os.listdir(self.folder)), ["song.wav", "text.kx"])


class SongCompilerTest(Folder):
    def test_compiling_twice_replaces_the_module_and_standard_output_is_the_module(self):
        expected = host("zorvanth-songc", SONG_TEXT, "-o", "-").stdout
        out = self.path("song.kx")
        for _ in range(2):
            result = windows("zorvanth-songc", SONG_TEXT, "-o", out)
            self.assertEqual(result.returncode, 0, result.stderr)
        same_bytes(self, read(out), expected, out)
        self.assertEqual(os.listdir(self.folder), ["song.kx"])
        self.assertTrue(b"\n" in expected, "the module holds the byte 10")
        result = windows("zorvanth-songc", SONG_TEXT, "-o", "-")
        same_bytes(self, result.stdout, expected, "standard output")

    def test_the_dump_on_standard_output_has_the_build_machines_line_ends(self):
        expected = host("zorvanth-songc", "--dump", SONG).stdout
        result = windows("zorvanth-songc", "--dump", SONG)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn(b"\r", result.stdout)
        same_bytes(self, result.stdout, expected, "standard output")


def load_bmp(path):
    data = read(path)
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    row = (width * 3 + 3) & ~3
    return width, height, [[data[offset + (height - 1 - y) * row + x * 3:offset + (height - 1 - y) * row + x * 3 + 3]
                            for x in range(width)] for y in range(height)]


class BitmapsTest(Folder):
    def test_spot_is_the_committed_one_and_the_font_sheet_its_glyphs_within_their_edges(self):
        result = windows("zorvanth-bitmaps", "--font", FONT, self.folder)
        self.assertEqual(result.returncode, 0, result.stderr)
        assets = os.path.join(SOURCE, "assets")
        self.assertEqual(read(self.path("spot.bmp")), read(os.path.join(assets, "spot.bmp")))

        # The committed sheet comes from FreeType, which emboldens the outline
        # with mitred corners; GDI draws the plain outline and the generator
        # widens its pixels with round corners. The glyphs therefore differ at
        # their edges only: measured at most 16 of a cell's 400 pixels (the
        # diagonals of R), so a cell may differ in 20. A wrong font, a missing
        # glyph or a misplaced one differs in far more.
        width, height, drawn = load_bmp(self.path("font.bmp"))
        _, _, committed = load_bmp(os.path.join(assets, "font.bmp"))
        self.assertEqual((width, height), (256, 80))
        palette = {pixel for row in committed for pixel in row}
        self.assertTrue({pixel for row in drawn for pixel in row} <= palette, "colours of the bevel only")
        alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:.?!"
        black = b"\0\0\0"
        for index, character in enumerate(alphabet):
            left, top = (index % 12) * 20, (index // 12) * 20
            differ = sum((drawn[top + y][left + x] == black) != (committed[top + y][left + x] == black)
                         for y in range(20) for x in range(20))
            inked = sum(committed[top + y][left + x] != black for y in range(20) for x in range(20))
            with self.subTest(character=character):
                self.assertLessEqual(differ, 20, f"{differ} of the glyph's {inked} pixels")

    def test_a_file_that_is_no_font_is_refused(self):
        result = windows("zorvanth-bitmaps", "--font", SONG_TEXT, self.folder)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"zorvanth-bitmaps: ", result.stderr)
        self.assertEqual(os.listdir(self.folder), [])


class GameCommandLineTest(unittest.TestCase):
    def test_version_help_and_a_wrong_argument_answer_on_the_standard_streams(self):
        version = windows("zorvanth", "--version")
        self.assertEqual((version.returncode, text(version.stdout), version.stderr),
                         (0, f"zorvanth {VERSION}\n".encode(), b""))
        help_text = windows("zorvanth", "--help")
        self.assertEqual(help_text.returncode, 0)
        self.assertTrue(text(help_text.stdout).startswith(b"Usage: zorvanth [--help | --version]\n"), help_text.stdout)
        wrong = windows("zorvanth", "--fullscreen")
        self.assertEqual((wrong.returncode, wrong.stdout), (2, b""))
        self.assertEqual(text(wrong.stderr),
                         b"zorvanth: unknown argument --fullscreen\nUsage: zorvanth [--help | --version]\n")


if __name__ == "__main__":
    unittest.main()
