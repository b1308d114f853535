"""What an installed ZORVANTH consists of, and the checks that every install
(a DESTDIR tree, the package's contents, a root the package was installed
into) must pass. Paths are relative to the root, under the prefix /usr."""

import os
import re
import struct
import subprocess
import tempfile

APP_ID = "game.zorvanth.zorvanth"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
DOC = "usr/share/doc/zorvanth"

PROGRAMS = {
    "usr/games/zorvanth": "usr/share/man/man6/zorvanth.6.gz",
    "usr/bin/zorvanth-songc": "usr/share/man/man1/zorvanth-songc.1.gz",
    "usr/bin/zorvanth-render": "usr/share/man/man1/zorvanth-render.1.gz",
}

EXAMPLE_SONG = f"{DOC}/examples/song.txt"
EXAMPLE_DRUMS = tuple(f"{DOC}/examples/{name}.raw" for name in ("bass_drum", "snare", "hi_hat"))
EXAMPLE_MODULE = f"{DOC}/examples/zorvanth.kx"


def expected_files():
    """Every file of the install, with its permission bits."""
    files = {path: 0o755 for path in PROGRAMS}
    data = [*PROGRAMS.values(),
            f"usr/share/applications/{APP_ID}.desktop",
            f"usr/share/metainfo/{APP_ID}.metainfo.xml",
            *(f"usr/share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in ICON_SIZES),
            f"{DOC}/copyright", f"{DOC}/changelog.gz",
            f"{DOC}/song.md", f"{DOC}/song-text-format.md", f"{DOC}/song-sonogram.png", f"{DOC}/song-excerpt.ogg",
            EXAMPLE_SONG, *EXAMPLE_DRUMS, EXAMPLE_MODULE]
    files.update({path: 0o644 for path in data})
    return files


def files_under(root):
    """The files (not folders) under root, as paths relative to it."""
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def run(argv, **kwargs):
    """Runs argv without a display; returns the CompletedProcess (text)."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(kwargs.pop("env", {}))
    return subprocess.run(argv, capture_output=True, text=True, env=env, stdin=subprocess.DEVNULL, **kwargs)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def man_warnings(page):
    """What man and groff say on stderr while rendering page, as lintian
    renders it; empty when the page is clean."""
    result = run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                 env={"LC_ALL": "C.UTF-8", "MANROFFSEQ": "", "MANWIDTH": "80"})
    return result.stderr.strip() if result.returncode == 0 else f"exit {result.returncode}: {result.stderr}"


def man_text(page):
    """The rendered page as plain text, without the overstrike of bold and underline."""
    text = run(["man", "-l", "-Tutf8", page], env={"LC_ALL": "C.UTF-8", "MANWIDTH": "80"}).stdout
    return re.sub(".\b", "", text)


class InstallChecks:
    """Checks of an installed tree at self.root (a unittest.TestCase mixin).
    self.version is the project's version."""

    root = None
    version = None

    def path(self, relative):
        return os.path.join(self.root, relative)

    def installed(self):
        """The installed files, relative to the root."""
        return files_under(self.root)

    def test_every_file_where_it_belongs_and_no_other(self):
        files = expected_files()
        self.assertEqual(self.installed(), set(files))
        for relative, mode in files.items():
            self.assertEqual(os.stat(self.path(relative)).st_mode & 0o7777, mode, relative)

    def test_desktop_entry_is_valid_and_names_the_game_and_icon(self):
        entry = self.path(f"usr/share/applications/{APP_ID}.desktop")
        result = run(["desktop-file-validate", entry])
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        with open(entry) as f:
            fields = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        self.assertEqual(fields["Exec"], "zorvanth")
        self.assertEqual(fields["Icon"], APP_ID)
        self.assertEqual(fields["Categories"], "Game;ArcadeGame;")
        # The window's class as SDL sets it, so the desktop matches the window to this entry.
        self.assertEqual(fields["StartupWMClass"], "zorvanth")

    def test_appstream_data_is_valid_and_names_this_release(self):
        metainfo = self.path(f"usr/share/metainfo/{APP_ID}.metainfo.xml")
        result = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(metainfo) as f:
            text = f.read()
        self.assertRegex(text, rf'<release version="{re.escape(self.version)}" date="\d{{4}}-\d\d-\d\d"')
        self.assertIn(f"<launchable type=\"desktop-id\">{APP_ID}.desktop</launchable>", text)
        for program in PROGRAMS:
            self.assertIn(f"<binary>{os.path.basename(program)}</binary>", text)

    def test_icons_have_the_size_of_their_folder(self):
        for size in ICON_SIZES:
            self.assertEqual(png_size(self.path(f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png")),
                             (size, size), size)

    def test_manual_pages_render_without_warnings_and_name_the_version(self):
        for program, page in PROGRAMS.items():
            name = os.path.basename(program)
            self.assertEqual(man_warnings(self.path(page)), "", page)
            text = man_text(self.path(page))
            self.assertRegex(text, rf"NAME\n\s+{re.escape(name)}\s+- \S", page)
            self.assertIn(f"{name} {self.version}", text, page)

    def test_programs_answer_version_and_help_without_a_display(self):
        for program in PROGRAMS:
            name = os.path.basename(program)
            result = run([self.path(program), "--version"])
            self.assertEqual((result.returncode, result.stdout, result.stderr), (0, f"{name} {self.version}\n", ""))
            result = run([self.path(program), "--help"])
            self.assertEqual(result.returncode, 0, program)
            self.assertTrue(result.stdout.startswith(f"Usage: {name}"), result.stdout)

    def test_programs_name_no_source_or_build_folder(self):
        # The installed programs carry their pictures and song inside them; a
        # path into the tree they were built from would be a file they read.
        for program in PROGRAMS:
            with open(self.path(program), "rb") as f:
                data = f.read()
            for folder in self.build_folders():
                self.assertNotIn(folder.encode(), data, program)

    def test_example_song_compiles_to_the_installed_module_and_renders(self):
        with tempfile.TemporaryDirectory() as scratch:
            for relative in (EXAMPLE_SONG, *EXAMPLE_DRUMS):
                with open(self.path(relative), "rb") as src, open(os.path.join(scratch, os.path.basename(relative)), "wb") as dst:
                    dst.write(src.read())
            module = os.path.join(scratch, "song.kx")
            result = run([self.path("usr/bin/zorvanth-songc"), os.path.join(scratch, "song.txt"), "-o", module])
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(module, "rb") as a, open(self.path(EXAMPLE_MODULE), "rb") as b:
                self.assertEqual(a.read(), b.read())
            wav = os.path.join(scratch, "song.wav")
            result = run([self.path("usr/bin/zorvanth-render"), self.path(EXAMPLE_MODULE), "-o", wav, "--seconds", "2"])
            self.assertEqual(result.returncode, 0, result.stderr)
            # 44-byte header, then 2 s of 8-bit stereo at 44100 Hz.
            self.assertEqual(os.path.getsize(wav), 44 + 2 * 44100 * 2)

    def build_folders(self):
        return [os.environ["ZORVANTH_SOURCE_DIR"], os.environ["ZORVANTH_BUILD_DIR"]]
