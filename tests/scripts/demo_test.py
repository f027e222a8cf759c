#!/usr/bin/env python3
"""`make run` where nobody can watch: without a display, and with DEMO=1 on a
desktop, the run is shown on a private virtual display, and says what happened.

usage: demo_test.py (SOURCE_DIR and BUILD_DIR in the environment)
"""
import os
import struct
import subprocess
import unittest

RUN_HOST = os.path.join(os.environ["SOURCE_DIR"], "scripts", "run-host.sh")
BUILD = os.environ["BUILD_DIR"]

# The sample drawing's current attributes (group 0, layer 1, colour 2, line type 1,
# width 1) and the sides of 100 by 50.
WRITTEN_BACK = ("exchange host: the tool wrote back 9 lines (CP932):\n"
                "  lg0\n  ly1\n  lc2\n  lt1\n  lw1\n"
                "  0 0 100 0\n  100 0 100 50\n  100 50 0 50\n  0 50 0 0\n")
SCREENSHOT = "make run: screenshot of the dialog with the typed sizes: "


def run_host(**env):
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DEMO")}
    r = subprocess.run([RUN_HOST, BUILD], env=dict(base, **env), capture_output=True,
                       text=True, timeout=120)
    return r.returncode, r.stdout, r.stderr


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    return struct.unpack(">II", head[16:24])


class Demonstration(unittest.TestCase):
    def test_runs_without_a_display_and_on_request(self):
        # A desktop's display that must not be used: the demonstration has its own.
        for env, first in (({}, "make run: no display (DISPLAY is not set); showing the run "
                                "on a private virtual display\n"),
                           ({"DISPLAY": ":nowhere", "DEMO": "1"}, "")):
            with self.subTest(env=env):
                code, out, err = run_host(**env)
                self.assertEqual(code, 0, out + err)
                self.assertTrue(out.startswith(first + "make run: the dialog opens on the "
                                               "sample drawing; typing 100 as the horizontal "
                                               "size and 50 as the vertical size"), out)
                self.assertIn(WRITTEN_BACK, out)
                last = out.splitlines()[-1]
                self.assertTrue(last.startswith(SCREENSHOT), out)
                self.assertEqual(png_size(last[len(SCREENSHOT):]), (240, 110))  # the dialog
                self.assertEqual(err, "")


if __name__ == "__main__":
    unittest.main()
