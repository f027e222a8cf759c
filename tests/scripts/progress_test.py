#!/usr/bin/env python3
"""The set-up's progress filter: chatter becomes a count, everything else is shown
in full and in order, and the command's exit status is passed on."""
import os
import subprocess
import sys
import unittest

PROGRESS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                        "progress.py")


def filtered(kind, output, status=0):
    """What progress.py prints (not on a terminal) for a command that prints OUTPUT
    and ends with STATUS."""
    script = "printf '%%s' \"$0\"; exit %d" % status
    r = subprocess.run([sys.executable, PROGRESS, kind, "Step", "--", "sh", "-c", script,
                        output], capture_output=True, text=True, timeout=30)
    return r.returncode, r.stdout


class Filter(unittest.TestCase):
    def test_cases(self):
        cases = [
            # Downloads say what they fetch; dpkg's own percentages make the count.
            ("install", "dlstatus:1:0.0000:Retrieving file 1 of 1\n"
                        "pmstatus:time:40.0000:Installing time (amd64)\n"
                        "W: a warning\npmstatus:time:80.0000:Installed time (amd64)\n", 0,
             "Step: 25%\nW: a warning\nStep: 50% 75% done\n"),
            ("configure", "-- The CXX compiler identification is GNU\n-- Configuring done\n",
             0, "Step: done\n"),
            ("configure", "-- Configuring\nCMake Error at CMakeLists.txt:3:\n  bad\n", 1,
             "CMake Error at CMakeLists.txt:3:\n  bad\nStep: failed\n"),
            # Directory chatter goes; an error between counts is shown whole, in place.
            ("build", "gmake[2]: Entering directory '/b'\n[ 30%] Building CXX a.o\n"
                      "a.cpp:1:2: error: boom\n    1 | x\n[ 80%] Linking\n"
                      "gmake[2]: *** [a.o] Error 1\n", 2,
             "Step: 25%\na.cpp:1:2: error: boom\n    1 | x\nStep: 50% 75%\n"
             "gmake[2]: *** [a.o] Error 1\nStep: failed\n"),
            # A failing test's output stays whole, even lines that look like chatter.
            ("test", "Test project /b\n      Start  1: a\n1/2 Test  #1: a ....   Passed    0.01 sec\n"
                     "2/2 Test  #2: b ....***Failed    0.02 sec\n-- said by b\n[ 50%] b\n\n"
                     "50% tests passed, 1 tests failed out of 2\n", 8,
             "Step: 25% 50%\n2/2 Test  #2: b ....***Failed    0.02 sec\n-- said by b\n"
             "[ 50%] b\n\n50% tests passed, 1 tests failed out of 2\n"),
        ]
        for kind, output, status, expected in cases:
            with self.subTest(kind=kind, status=status):
                self.assertEqual(filtered(kind, output, status), (status, expected))


if __name__ == "__main__":
    unittest.main()
