#!/usr/bin/env python3
"""Drives the real rectangle program as a person would: in its own X server, with
keys typed by xdotool, and compares the files it leaves beside itself byte for byte.

usage: e2e.py CASE --rectangle BIN --wm-delete BIN --data DIR --work DIR
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from xserver import XServer  # noqa: E402

MARK = b"\xef\xbb\xbf"
TITLE = "Tobiq - 矩形を作図"


def crlf(lines, mark=b""):
    return mark + b"".join(line.encode("utf-8") + b"\r\n" for line in lines)


# What the host reads after OK with 100 by 50 and the sample's attributes.
NINE_LINES = ["lg0", "ly1", "lc2", "lt1", "lw0",
              "0 0 100 0", "100 0 100 50", "100 50 0 50", "0 50 0 0"]


class Failure(Exception):
    pass


class Session:
    """One start of the program in the case's directory."""

    def __init__(self, ctx):
        self.ctx = ctx
        env = dict(os.environ, DISPLAY=ctx.x.display, QT_QPA_PLATFORM="xcb")
        env.pop("QT_SCALE_FACTOR", None)
        self.env = env
        self.proc = subprocess.Popen([ctx.program], cwd="/", env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.window = self.wait_for_windows(1)[0]
        self.focus(self.window)

    def xdotool(self, *args, timeout=15):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                                text=True, timeout=timeout)
        if result.returncode != 0 and args[0] != "search":
            raise Failure("xdotool %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout.split()

    def windows(self):
        return self.xdotool("search", "--onlyvisible", "--pid", str(self.proc.pid))

    def wait_for_windows(self, count):
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            found = self.windows()
            if len(found) >= count:
                return found
            if self.proc.poll() is not None:
                raise Failure("the program ended early (%s): %s"
                              % (self.ctx.x.state(), self.proc.stderr.read().decode()))
            time.sleep(0.05)
        raise Failure("no %d visible window(s) of the program" % count)

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", window)

    def keys(self, *keys):
        self.xdotool("key", "--delay", "40", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)

    def geometry(self):
        out = self.xdotool("getwindowgeometry", "--shell", self.window)
        values = dict(item.split("=", 1) for item in out)
        return (int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"]))

    def close_from_title_bar(self):
        subprocess.run([self.ctx.wm_delete, self.window], env=self.env, check=True, timeout=10)

    def wait_end(self):
        try:
            code = self.proc.wait(20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise Failure("the program did not end")
        if code != 0:
            raise Failure("exit code %d" % code)


class Context:
    def __init__(self, args):
        self.work = os.path.abspath(os.path.join(args.work, args.case))
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        # The program reads and writes beside itself, so each case has its own copy.
        self.program = os.path.join(self.work, "rectangle")
        shutil.copy2(args.rectangle, self.program)
        self.wm_delete = args.wm_delete
        self.data = args.data
        self.temp = os.path.join(self.work, "JWC_TEMP.TXT")
        self.dat = os.path.join(self.work, "rectangle.dat")
        self.x = None

    def host_writes(self, fixture):
        shutil.copyfile(os.path.join(self.data, fixture), self.temp)
        with open(self.temp, "rb") as f:
            return f.read()

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()


def expect(what, actual, expected):
    if actual != expected:
        raise Failure("%s:\n  got      %r\n  expected %r" % (what, actual, expected))


def case_ok_ansi(ctx):
    ctx.host_writes("host_cp932.txt")
    s = Session(ctx)
    s.type("100")
    s.keys("Tab")
    s.type("50")
    s.keys("Return")
    s.wait_end()
    expect("exchange file", ctx.read(ctx.temp), crlf(NINE_LINES))


def case_ok_utf8(ctx):
    ctx.host_writes("host_utf8_bom.txt")
    s = Session(ctx)
    s.type("100")
    s.keys("Tab")
    s.type("50")
    s.keys("Return")
    s.wait_end()
    expect("exchange file", ctx.read(ctx.temp), crlf(NINE_LINES, MARK))


def case_escape(ctx):
    host = ctx.host_writes("host_cp932.txt")
    s = Session(ctx)
    s.type("100")
    s.keys("Tab")
    s.type("50")
    s.keys("Escape")
    s.wait_end()
    expect("exchange file", ctx.read(ctx.temp), host)
    expect("memory file", ctx.read(ctx.dat), crlf(["50", "50", "100", "50"], MARK))


def case_title_bar_close(ctx):
    host = ctx.host_writes("host_cp932.txt")
    s = Session(ctx)
    s.type("100")
    s.keys("Tab")
    s.type("50")
    s.close_from_title_bar()
    s.wait_end()
    expect("exchange file", ctx.read(ctx.temp), host)
    expect("memory file", ctx.read(ctx.dat), crlf(["50", "50", "100", "50"], MARK))


def case_rejected_then_ok(ctx):
    host = ctx.host_writes("host_cp932.txt")
    s = Session(ctx)
    s.type("0")
    s.keys("Tab")
    s.type("50")
    s.keys("Return")
    box = [w for w in s.wait_for_windows(2) if w != s.window]
    if len(box) != 1:
        raise Failure("expected one message box, found %r" % box)
    name = " ".join(s.xdotool("getwindowname", box[0]))
    expect("message box caption", name, TITLE)
    expect("exchange file while the box is open", ctx.read(ctx.temp), host)
    s.focus(box[0])
    s.keys("Return")
    deadline = time.monotonic() + 10
    while len(s.windows()) > 1 and time.monotonic() < deadline:
        time.sleep(0.05)
    expect("visible windows after the box", s.windows(), [s.window])
    s.focus(s.window)
    # Back to the horizontal size; its text is selected, so typing replaces it.
    s.keys("shift+Tab")
    s.type("100")
    s.keys("Return")
    s.wait_end()
    expect("exchange file", ctx.read(ctx.temp), crlf(NINE_LINES))


def case_restore(ctx):
    host = ctx.host_writes("host_cp932.txt")
    first = Session(ctx)
    expect("first position and size", first.geometry(), (50, 50, 240, 110))
    first.type("100")
    first.keys("Tab")
    first.type("50")
    first.xdotool("windowmove", "--sync", first.window, "200", "150")
    first.focus(first.window)
    first.keys("Escape")
    first.wait_end()
    expect("exchange file after Cancel", ctx.read(ctx.temp), host)
    expect("memory file", ctx.read(ctx.dat), crlf(["200", "150", "100", "50"], MARK))
    second = Session(ctx)
    expect("restored position", second.geometry()[:2], (200, 150))
    second.keys("Return")
    second.wait_end()
    expect("exchange file from the restored sizes", ctx.read(ctx.temp), crlf(NINE_LINES))


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--rectangle", required=True)
    parser.add_argument("--wm-delete", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print("%s is missing (scripts/install-deps.sh installs it)" % tool)
            return 1
    for attempt in (1, 2):
        ctx = Context(args)
        try:
            ctx.x = XServer()
            CASES[args.case](ctx)
            break
        except (Failure, RuntimeError, subprocess.TimeoutExpired) as e:
            # The X server is the test's stage, not what it tests: a case it
            # walked out of is played once more on a new one.
            if attempt == 1 and ctx.x and not ctx.x.running():
                print("%s: %s; the case runs again on a new X server" % (args.case, e))
                continue
            print("FAIL %s: %s" % (args.case, e))
            return 1
        finally:
            if ctx.x:
                ctx.x.stop()
    print("ok %s" % args.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
