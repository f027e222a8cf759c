#!/usr/bin/env python3
"""`make run` without a display (or with DEMO=1): the host's run of the rectangle
tool, shown on a private virtual display. `exchange host` hands the sample drawing
over and prints what comes back, exactly as on a desktop; in between, the sizes are
typed into the dialog as a person would, the dialog is photographed, and Enter
presses OK. The tool runs from a copy in BUILD_DIR/demo, so the memory file of
your own runs is left alone and every demonstration starts from the same dialog.

usage: demo.py BUILD_DIR
Exit status: 0 when the tool wrote the rectangle back, 1 otherwise.
"""
import os
import shutil
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from xserver import XServer  # noqa: E402  (the test drivers' private X server)

TITLE = "Tobiq - 矩形を作図"
HORIZONTAL, VERTICAL = "100", "50"  # the README's example
# The four sides the tool writes for those sizes; their arrival shows that OK was taken.
SIDES = b"0 0 100 0\r\n100 0 100 50\r\n100 50 0 50\r\n0 50 0 0\r\n"


class DemoFailed(Exception):
    pass


def say(text):
    print("make run: " + text, flush=True)


def xdotool(env, *args):
    result = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                            timeout=20)
    if result.returncode != 0 and args[0] != "search":
        raise DemoFailed("xdotool %s: %s" % (args[0], result.stderr.strip()))
    return result.stdout.split()


def wait_for_dialog(env, host):
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        found = xdotool(env, "search", "--onlyvisible", "--name", "^%s$" % TITLE)
        if found:
            return found[0]
        if host.poll() is not None:
            raise DemoFailed("exchange host ended before the dialog opened")
        time.sleep(0.05)
    raise DemoFailed("the dialog did not open within 20 seconds")


def type_sizes_and_photograph(env, window, grab, shot):
    xdotool(env, "windowfocus", "--sync", window)
    xdotool(env, "type", "--delay", "60", HORIZONTAL)  # the horizontal size has the focus
    xdotool(env, "key", "--delay", "60", "Tab")
    xdotool(env, "type", "--delay", "60", VERTICAL)
    geometry = dict(item.split("=", 1)
                    for item in xdotool(env, "getwindowgeometry", "--shell", window))
    box = [geometry[k] for k in ("X", "Y", "WIDTH", "HEIGHT")]
    if subprocess.run([grab, shot, *box], env=env, timeout=20).returncode != 0:
        raise DemoFailed("the screenshot could not be taken")
    xdotool(env, "key", "Return")


def demonstrate(bin_dir, work):
    tool = os.path.join(work, "rectangle")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy2(os.path.join(bin_dir, "rectangle"), tool)
    shot = os.path.join(work, "dialog.png")
    say("the dialog opens on the sample drawing; typing %s as the horizontal size and %s "
        "as the vertical size, then Enter for OK" % (HORIZONTAL, VERTICAL))
    x = XServer()
    try:
        env = dict(os.environ, DISPLAY=x.display, QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        if not env.get("XDG_RUNTIME_DIR"):  # Qt wants one, and says so on every start
            env["XDG_RUNTIME_DIR"] = os.path.join(work, "runtime")
            os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
        # A session of its own, so that a failure can end the tool it started too.
        host = subprocess.Popen([os.path.join(bin_dir, "exchange"), "host", "--tool", tool,
                                 "--previews", work], env=env, start_new_session=True)
        try:
            type_sizes_and_photograph(env, wait_for_dialog(env, host),
                                      os.path.join(bin_dir, "grab_screen"), shot)
            status = host.wait(60)
        finally:
            if host.poll() is None:
                os.killpg(host.pid, signal.SIGKILL)
                host.wait()
    finally:
        x.stop()
    if status != 0:
        raise DemoFailed("exchange host ended with exit status %d" % status)
    with open(os.path.join(work, "JWC_TEMP.TXT"), "rb") as f:
        if not f.read().endswith(SIDES):
            raise DemoFailed("the tool did not write the rectangle back")
    say("screenshot of the dialog with the typed sizes: " + shot)


def stop_on_signal(signum, _frame):
    raise SystemExit(128 + signum)  # so that the servers and the tool are stopped


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    bin_dir = os.path.join(sys.argv[1], "bin")
    for program in ("Xvfb", "xdotool"):
        if shutil.which(program) is None:
            say("%s is missing; `make deps` installs it" % program)
            return 1
    for signum in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, stop_on_signal)
    try:
        demonstrate(bin_dir, os.path.join(sys.argv[1], "demo"))
    except (DemoFailed, RuntimeError, OSError, subprocess.TimeoutExpired) as e:
        say("the demonstration failed: %s" % e)
        return 1
    except KeyboardInterrupt:  # the servers and the tool have been stopped on the way out
        return 130
    return 0


if __name__ == "__main__":
    sys.exit(main())
