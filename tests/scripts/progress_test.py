#!/usr/bin/env python3
"""The set-up's progress filter: chatter becomes a count, everything else is shown
in full and in order, and the command's exit status is passed on."""
import os
import subprocess
import sys
import tempfile
import unittest

PROGRESS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                        "progress.py")


# apt-get as progress.py runs it: `-o APT::Status-Fd=N` first, then its own
# arguments: the lines starting "status:" go to the status pipe, the rest to the
# output.
FAKE_APT = """#!/bin/sh
fd=${2#APT::Status-Fd=}
printf '%s' "$4" | while IFS= read -r line; do
  case "$line" in
    status:*) printf '%s\\n' "${line#status:}" >&"$fd" ;;
    *) printf '%s\\n' "$line" ;;
  esac
done
exit "$5"
"""


def filtered(kind, output, status=0):
    """What progress.py prints (not on a terminal) for a command that prints OUTPUT
    and ends with STATUS."""
    with tempfile.TemporaryDirectory() as tmp:
        if kind == "install":
            command = [os.path.join(tmp, "apt-get"), "install", output, str(status)]
            with open(command[0], "w") as f:
                f.write(FAKE_APT)
            os.chmod(command[0], 0o755)
        else:
            command = ["sh", "-c", "printf '%%s' \"$0\"; exit %d" % status, output]
        r = subprocess.run([sys.executable, PROGRESS, kind, "Step", "--"] + command,
                           capture_output=True, text=True, timeout=30)
    return r.returncode, r.stdout


class Filter(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("configure", "-- The CXX compiler identification is GNU\n-- Configuring done\n",
             0, "Step: done\n"),
            ("configure", "-- Configuring\nCMake Error at CMakeLists.txt:3:\n  bad\n", 1,
             "CMake Error at CMakeLists.txt:3:\n  bad\nStep: failed\n"),
            # A preset's variables go; a warning keeps its empty lines, not those after it.
            ("configure", 'Preset CMake variables:\n\n  JWW_WERROR="ON"\n'
                          '  CMAKE_TOOLCHAIN_FILE:FILEPATH="/t.cmake"\n\n-- Configuring\n'
                          "CMake Warning at CMakeLists.txt:3:\n  a\n\n  b\n\n-- Generating done\n",
             0, "CMake Warning at CMakeLists.txt:3:\n  a\n\n  b\nStep: done\n"),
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

    def test_install(self):
        # Downloads say what they fetch; dpkg's own percentages make the count, its
        # lines per package go, a maintainer script's words stay; an error on the
        # status pipe is dpkg's own, said on the output too. The two pipes are read
        # as they come, so where the warning falls among the counts is not fixed.
        status, out = filtered("install", "status:dlstatus:1:0.0000:Retrieving file 1 of 1\n"
                               "status:pmstatus:time:40.0000:Installing time (amd64)\n"
                               "Unpacking time (1.9-0.2) ...\nSetting up time (1.9-0.2) ...\n"
                               "W: a warning\nstatus:pmerror:time:60.0000:failed\n"
                               "status:pmstatus:time:80.0000:Installed time (amd64)\n")
        shown = [line for line in out.splitlines() if not line.startswith("Step:")]
        counts = " ".join(line[len("Step:"):].strip() for line in out.splitlines()
                          if line.startswith("Step:"))
        self.assertEqual((status, shown, counts), (0, ["W: a warning"], "25% 50% 75% done"))


if __name__ == "__main__":
    unittest.main()
