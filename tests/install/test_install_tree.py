"""`cmake --install --strip` into a scratch DESTDIR under the prefix /usr: the
tree, the desktop entry, the AppStream data, the manual pages, the icons and
the installed programs."""

import os
import shutil
import subprocess
import tempfile
import unittest

from layout import InstallChecks, run


class InstallTreeTest(InstallChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.version = os.environ["ZORVANTH_VERSION"]
        cls.root = tempfile.mkdtemp(prefix="zorvanth-destdir-")
        subprocess.run(["cmake", "--install", os.environ["ZORVANTH_BUILD_DIR"], "--prefix", "/usr", "--strip"],
                       env=dict(os.environ, DESTDIR=cls.root), check=True, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def test_appstream_data_with_screenshots_is_valid_too(self):
        # The form a build given ZORVANTH_SCREENSHOT_URL installs.
        result = run(["appstreamcli", "validate", "--no-net", "--pedantic", os.environ["ZORVANTH_METAINFO_SCREENSHOTS"]])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(os.environ["ZORVANTH_METAINFO_SCREENSHOTS"]) as f:
            self.assertEqual(f.read().count("<screenshot"), 3)  # the list and two screenshots


if __name__ == "__main__":
    unittest.main()
