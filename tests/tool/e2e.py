#!/usr/bin/env python3
"""The Linux driver of the dialogs' end-to-end cases (tests/dialog_cases.py):
one case on the real Qt program, in an X server of its own, keys typed by
xdotool, the files it leaves beside itself compared byte for byte.

usage: e2e.py CASE --program NAME=BIN... --work DIR
"""
import argparse
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import dialog_cases  # noqa: E402
import xwin  # noqa: E402
from xserver import XServer  # noqa: E402


class Failure(Exception):
    pass


class Session:
    """One start of the program in the case's directory, and what the case's keys
    can do with it."""

    def __init__(self, x, program, case, work, shot=None):
        self.x = x
        self.case = case
        self.title = case.program.title
        self.shot = shot
        self.env = dict(os.environ, DISPLAY=x.display, QT_QPA_PLATFORM="xcb", **case.env)
        self.env.pop("QT_SCALE_FACTOR", None)
        if not case.env.get("JWW_FORM_ANSWERS"):
            self.env.pop("JWW_FORM_ANSWERS", None)
        self.dir = work / case.dirname
        self.program = dialog_cases.lay_out(case, program, self.dir)
        self.window = None
        self.opened = None  # the dialog's geometry when it opened
        self.left_at = None
        self.looks = []  # the dialog's pixels, as the case's keys took them
        self.boxes = 0  # message boxes dismissed

    def play(self):
        """Runs the case; gives the errors found."""
        bells = xwin.Bells(self.x.display)
        try:
            self.proc = subprocess.Popen([str(self.program)], cwd="/", env=self.env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            errors = []
            if self.case.keys is not None:
                self.window = self.wait_for_windows(1)[0]
                geometry = self.opened = self.geometry()
                self.left_at = geometry[:2]  # until the keys move it
                errors += dialog_cases.position_errors(self.case, geometry)
                self.focus(self.window)
                self.case.keys(self)
            self.wait_end()
            if self.boxes != len(self.case.messages):
                errors.append(f"{self.boxes} message boxes, expected {len(self.case.messages)}")
            rung = bells.count()
            if rung != len(self.case.messages):
                errors.append(f"{rung} beeps, expected {len(self.case.messages)}")
            return (errors + dialog_cases.check_files(self.case, self.dir,
                                                      self.case.program.name + ".dat", self.left_at)
                    + dialog_cases.look_errors(self.case, self, self.dir))
        finally:
            bells.close()
            if self.proc.poll() is None:
                self.proc.kill()
                self.proc.wait()

    def xdotool(self, *args, timeout=15):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                                text=True, timeout=timeout)
        if result.returncode != 0 and args[0] != "search":
            raise Failure("xdotool %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout.split()

    def windows(self):
        return self.xdotool("search", "--onlyvisible", "--pid", str(self.proc.pid))

    def wait_for_windows(self, count, exclude=()):
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            found = [w for w in self.windows() if w not in exclude]
            if len(found) >= count:
                return found
            if self.proc.poll() is not None:
                raise Failure("the program ended early (%s): %s"
                              % (self.x.state(), self.proc.stderr.read().decode()))
            time.sleep(0.05)
        raise Failure("no %d visible window(s) of the program" % count)

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", window)

    def geometry(self, window=None):
        out = self.xdotool("getwindowgeometry", "--shell", window or self.window)
        values = dict(item.split("=", 1) for item in out)
        return (int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"]))

    # What the keys of a case can do.
    def type(self, text):
        self.xdotool("type", "--delay", "40", "--", text)

    def key(self, *keys):
        self.xdotool("key", "--delay", "40", *keys)

    def move(self, x, y):
        self.xdotool("windowmove", "--sync", self.window, str(x), str(y))
        self.left_at = self.geometry()[:2]
        self.focus(self.window)

    def close_from_title_bar(self):
        xwin.send_close_request(self.x.display, int(self.window))

    def look(self):
        x, y, w, h = self.geometry()
        self.looks.append(xwin.pixels(self.x.display, x, y, w, h))

    def screenshot(self):
        if self.shot is None:
            return
        time.sleep(0.3)
        x, y, w, h = self.geometry()
        xwin.screenshot(self.x.display, x, y, w, h, str(self.shot))
        print(f"  screenshot of the dialog: {self.shot}")

    def dismiss_message_box(self):
        """Waits for the message box (over the dialog, or once it has gone, the
        tool's own), checks its caption, presses its OK button, and gives the
        focus back to the dialog if it is still there."""
        box = self.wait_for_windows(1, exclude={self.window})
        if len(box) != 1:
            raise Failure("expected one message box, found %r" % box)
        name = " ".join(self.xdotool("getwindowname", box[0]))
        if name != self.title:
            raise Failure(f"the message box is captioned {name!r}, not {self.title!r}")
        self.boxes += 1
        self.focus(box[0])
        self.xdotool("key", "Return")
        deadline = time.monotonic() + 10
        while box[0] in self.windows() and time.monotonic() < deadline:
            time.sleep(0.05)
        if box[0] in self.windows():
            raise Failure("the message box did not close")
        if self.window in self.windows():
            self.focus(self.window)

    def wait_end(self):
        try:
            code = self.proc.wait(20)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")
        if code != self.case.code:
            raise Failure("exit code %d, expected %d: %s" % (code, self.case.code,
                                                             self.proc.stderr.read().decode()))


def play(x, program, case, work, shot):
    """The case's errors; a case with a DPI is played at 96 dpi and at its own."""
    if not case.dpi:
        return Session(x, program, case, work, shot).play()
    errors, opened = [], []
    for dpi in (96, case.dpi):
        xwin.set_dpi(x.display, dpi)
        s = Session(x, program, case, work / f"{dpi} dpi", shot if dpi == case.dpi else None)
        errors += s.play()
        opened.append(s.opened)
    return errors + dialog_cases.scaling_errors(case, *opened)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(dialog_cases.BY_NAME))
    parser.add_argument("--program", action="append", default=[], metavar="NAME=BIN")
    parser.add_argument("--work", required=True, type=Path)
    parser.add_argument("--screenshot", type=Path, help="a picture of the dialog, here")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print("%s is missing (scripts/install-deps.sh installs it)" % tool)
            return 1
    case = dialog_cases.BY_NAME[args.case]
    program = dialog_cases.named_paths(args.program).get(case.program.name)
    if program is None:
        print(f"SKIP {args.case}: no {case.program.name} given")
        return 77
    for attempt in (1, 2):
        x = None
        try:
            x = XServer()
            errors = play(x, program, case, args.work.resolve(), args.screenshot)
            if errors:
                print("FAIL %s:\n  %s" % (args.case, "\n  ".join(errors)))
                return 1
            break
        except (Failure, RuntimeError, subprocess.TimeoutExpired) as e:
            # The X server is the test's stage, not what it tests: a case it
            # walked out of is played once more on a new one.
            if attempt == 1 and x and not x.running():
                print("%s: %s; the case runs again on a new X server" % (args.case, e))
                continue
            print("FAIL %s: %s" % (args.case, e))
            return 1
        finally:
            if x:
                x.stop()
    print("ok %s" % args.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
