"""The Debian package: made by CPack, checked by lintian, its fields and
contents, and installed, reinstalled and removed with dpkg in a scratch root
(a folder with a dpkg database of its own)."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from layout import InstallChecks, expected_files, files_under, run

# Warnings lintian gives that are left on purpose, with the reason.
ACCEPTED_WARNINGS = {
    # The song tools are not games, so they go where commands go; the game
    # is in /usr/games. One package holds both.
    "package-section-games-but-has-usr-bin",
}


def dpkg(root, *args):
    """dpkg acting on the scratch root. The programs the package needs are not
    installed there, so dependencies are not enforced."""
    return run(["dpkg", f"--root={root}", "--force-not-root", "--force-depends", "--log=/dev/null", *args])


def make_scratch_root():
    root = tempfile.mkdtemp(prefix="zorvanth-root-")
    admin = os.path.join(root, "var/lib/dpkg")
    for folder in ("updates", "info", "triggers"):
        os.makedirs(os.path.join(admin, folder))
    for name in ("status", "available"):
        open(os.path.join(admin, name), "w").close()
    return root


def installed_files(root):
    """The files under root outside the dpkg database."""
    return {path for path in files_under(root) if not path.startswith("var/lib/dpkg/")}


class PackageTest(InstallChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.version = os.environ["ZORVANTH_VERSION"]
        cls.scratch = tempfile.mkdtemp(prefix="zorvanth-package-")
        build = os.environ["ZORVANTH_BUILD_DIR"]
        subprocess.run(["cpack", "-G", "DEB", "-B", cls.scratch, "--config", os.path.join(build, "CPackConfig.cmake")],
                       check=True, stdout=subprocess.DEVNULL)
        cls.deb = os.path.join(cls.scratch, f"zorvanth_{cls.version}_amd64.deb")
        cls.root = make_scratch_root()
        result = dpkg(cls.root, "-i", cls.deb)
        if result.returncode != 0:
            raise AssertionError(result.stdout + result.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)
        shutil.rmtree(cls.root, ignore_errors=True)

    def installed(self):
        return installed_files(self.root)

    def field(self, name):
        return run(["dpkg-deb", "--field", self.deb, name]).stdout.strip()

    def test_lintian_finds_no_error_and_only_the_accepted_warnings(self):
        result = run(["lintian", "--fail-on", "error", self.deb])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        warnings = set(re.findall(r"^W: zorvanth: (\S+)", result.stdout, re.M))
        self.assertEqual(warnings - ACCEPTED_WARNINGS, set(), result.stdout)

    def test_fields_and_dependencies_computed_from_the_programs(self):
        self.assertEqual(self.field("Package"), "zorvanth")
        self.assertEqual(self.field("Version"), self.version)
        self.assertEqual(self.field("Section"), "games")
        depends = [d.strip() for d in self.field("Depends").split(",")]
        # From dpkg-shlibdeps, with versions; and the GL driver SDL opens.
        for library in ("libc6", "libstdc++6", "libsdl2-2.0-0", "libopengl0"):
            self.assertTrue(any(re.match(rf"{re.escape(library)} \(>= [^)]+\)$", d) or d == library for d in depends),
                            (library, depends))
        self.assertIn("libsdl2-2.0-0 (>=", self.field("Depends"))
        self.assertIn("libgl1", depends)
        # The X core fonts SDL's message boxes draw with on the X server.
        self.assertEqual(self.field("Recommends"), "xfonts-base")
        self.assertTrue(any(d.startswith("libglu1-mesa") for d in depends), depends)
        self.assertEqual(self.field("Architecture"), "amd64")

    def test_package_holds_exactly_the_install_tree(self):
        listing = run(["dpkg-deb", "--contents", self.deb]).stdout
        files = {line.split()[-1].lstrip("./") for line in listing.splitlines() if not line.startswith("d")}
        self.assertEqual(files, set(expected_files()))

    def test_removing_leaves_nothing_and_reinstalling_restores_everything(self):
        root = make_scratch_root()
        try:
            for step in ("-i", "-i"):  # installing twice
                self.assertEqual(dpkg(root, step, self.deb).returncode, 0)
            self.assertEqual(installed_files(root), set(expected_files()))
            self.assertEqual(dpkg(root, "-r", "zorvanth").returncode, 0)
            self.assertEqual(installed_files(root), set())
            self.assertEqual([f for _, dirs, _ in os.walk(os.path.join(root, "usr")) for f in dirs], [])
            self.assertEqual(dpkg(root, "-i", self.deb).returncode, 0)
            self.assertEqual(installed_files(root), set(expected_files()))
            self.assertEqual(dpkg(root, "--purge", "zorvanth").returncode, 0)
            self.assertEqual(installed_files(root), set())
        finally:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
