#!/usr/bin/env python3
"""The Wine driver of the dialogs' end-to-end cases (tests/dialog_cases.py): every
case on the Windows programs (the rectangle tool and the form example) under
Wine, as a person uses them.

One X server (Xvfb) and one Wine prefix serve the whole run; every case gets its
own directory with a copy of the program, since the tools read and write beside
themselves. Keys are typed with xdotool; the title-bar close is the close
request a window manager sends; the message boxes' texts come from Wine's trace
and the beeps from the X server's bell notifications.

The rectangle without a display must say why and leave the exchange file
alone. Last, the form tool of Japanese texts and the rectangle in a prefix created in
the C.UTF-8 locale, run in the Japanese locale and under code page 1252: no
glyph of their dialogs may be drawn as the box of a font that lacks it.

Exit status: 0 all cases passed, 1 a case failed, 77 skipped (no Wine here).
"""

import argparse
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent))
import dialog_cases  # noqa: E402
import xwin  # noqa: E402

from wine import Failure, on_desktop, other_code_page, preflight, run, run_case  # noqa: E402


def decode_trace(text):
    """The text of a Wine debug string: ASCII as is, others as \\xxxx."""
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            c = text[i + 1]
            if re.match(r"[0-9a-fA-F]{4}", text[i + 1:i + 5]):
                out.append(chr(int(text[i + 1:i + 5], 16)))
                i += 5
                continue
            out.append({"n": "\n", "r": "\r", "t": "\t"}.get(c, c))
            i += 2
            continue
        out.append(text[i])
        i += 1
    return "".join(out)


def shown_messages(log):
    return [decode_trace(m) for m in re.findall(r'MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"', log)]


class Session:
    """One run of a case's program: start, keys, the end of the process."""

    def __init__(self, desktop, exe, case, work, shot=None):
        self.d = desktop
        self.case = case
        self.title = case.program.title
        self.dir = work / case.dirname
        self.exe = exe
        self.shot = shot
        self.window = None
        self.opened = None  # the dialog's geometry when it opened
        self.left_at = None
        self.looks = []  # the dialog's pixels, as the case's keys took them

    def play(self):
        """Runs the case; gives the errors found."""
        target = dialog_cases.lay_out(self.case, self.exe, self.dir)
        log_path = self.dir.parent / (self.dir.name + ".log")
        env = dict(self.d.env, **self.case.env)
        if not self.case.env.get("JWW_FORM_ANSWERS"):
            env.pop("JWW_FORM_ANSWERS", None)
        errors = []
        bells = xwin.Bells(self.d.display)
        before = set(self.d.windows(self.title))
        try:
            with open(log_path, "wb") as log:
                # Started from elsewhere: the tool must find its files beside itself.
                proc = subprocess.Popen(["wine", str(target)], env=env, cwd=str(self.d.work),
                                        stdout=log, stderr=subprocess.STDOUT)
                try:
                    if self.case.keys is not None:
                        self.window = self.d.wait_windows(1, exclude=before, title=self.title)[0]
                        geometry = self.opened = self.d.geometry(self.window)
                        self.left_at = geometry[:2]
                        errors += dialog_cases.position_errors(self.case, geometry)
                        self.d.focus(self.window)
                        self.case.keys(self)
                    code = proc.wait(timeout=30)
                finally:
                    if proc.poll() is None:
                        proc.kill()
                        proc.wait()
            rung = bells.count()
        finally:
            bells.close()
        log = log_path.read_text(encoding="utf-8", errors="replace")
        if code != self.case.code:
            errors.append(f"exit code {code}, expected {self.case.code}")
        shown = shown_messages(log)
        if shown != self.case.messages:
            errors.append(f"message boxes {shown}, expected {self.case.messages}")
        if rung != len(self.case.messages):
            errors.append(f"{rung} beeps, expected {len(self.case.messages)}")
        return (errors + dialog_cases.check_files(self.case, self.dir, target.stem + ".dat",
                                                  self.left_at)
                + dialog_cases.look_errors(self.case, self, self.dir))

    # What the keys of a case can do.
    def type(self, text):
        self.d.xdo("type", "--delay", "40", "--", text)

    def key(self, *names):
        self.d.xdo("key", "--delay", "60", *names)

    def move(self, x, y):
        """Drags the window by its title bar, as a person moves it: Wine draws the
        frame of its unmanaged windows and takes no move from outside."""
        x0, y0, _, _ = self.d.geometry(self.window)
        grip = (40, 10)  # a point of the title bar, clear of its buttons
        self.d.xdo("mousemove", "--sync", str(x0 + grip[0]), str(y0 + grip[1]))
        self.d.xdo("mousedown", "1")
        for step in (0.5, 1.0):
            self.d.xdo("mousemove", "--sync", str(int(x0 + (x - x0) * step) + grip[0]),
                       str(int(y0 + (y - y0) * step) + grip[1]))
            time.sleep(0.2)
        self.d.xdo("mouseup", "1")
        time.sleep(0.3)
        self.left_at = self.d.geometry(self.window)[:2]
        if self.left_at != (x, y):
            raise Failure(f"the dialog was dragged to {self.left_at}, not {(x, y)}")
        self.d.focus(self.window)

    def close_from_title_bar(self):
        xwin.send_close_request(self.d.display, self.window)

    def look(self):
        x, y, w, h = self.d.geometry(self.window)
        self.looks.append(xwin.pixels(self.d.display, x, y, w, h))

    def screenshot(self):
        if self.shot is None:
            return
        time.sleep(0.5)
        x, y, w, h = self.d.geometry(self.window)
        xwin.screenshot(self.d.display, x, y, w, h, str(self.shot))
        print(f"  screenshot of the dialog: {self.shot}")

    def dismiss_message_box(self):
        """Waits for the message box (over the dialog, or once it has gone, the
        tool's own), presses its OK button, and gives the focus back to the
        dialog if it is still there."""
        box = self.d.wait_windows(1, exclude={self.window}, title=self.title)[0]
        self.d.focus(box)
        self.key("Return")
        end = time.monotonic() + 10
        while box in self.d.windows(self.title):
            if time.monotonic() > end:
                raise Failure("the message box did not close")
            time.sleep(0.1)
        if self.window in self.d.windows(self.title):  # a box after the dialog has none
            self.d.focus(self.window)


def run_platform_test(desktop, exe, work):
    """The platform layer's own checks, in the same prefix, in the Japanese locale
    and in one with another code page."""
    target = work / "platform" / exe.name
    target.parent.mkdir()
    shutil.copy2(exe, target)
    failed = 0
    for label, env in (("code page 932", desktop.env),
                       ("code page 1252", other_code_page(desktop.env))):
        r = run(["wine", str(target)], env=env, timeout=60, check=False, cwd=str(work))
        out = r.stdout.decode(errors="replace")
        ok = r.returncode == 0 and "all checks passed" in out
        print(f"{'ok' if ok else 'FAIL':4} platform layer, {label}")
        if not ok:
            print("     " + out.strip().replace("\n", "\n     "))
            failed += 1
    return failed


def set_dpi(desktop, dpi):
    """The desktop's DPI as Windows programs read it at their start."""
    run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
         "REG_DWORD", "/d", str(dpi), "/f"], env=desktop.env, timeout=60)


def play(desktop, exe, case, work, shot):
    """The case's errors; a case with a DPI is played at 96 dpi and at its own."""
    if not case.dpi:
        return Session(desktop, exe, case, work, shot).play()
    errors, opened = [], []
    try:
        for dpi in (96, case.dpi):
            set_dpi(desktop, dpi)
            s = Session(desktop, exe, case, work / f"{dpi} dpi", shot if dpi == case.dpi else None)
            errors += s.play()
            opened.append(s.opened)
    finally:
        set_dpi(desktop, 96)
    return errors + dialog_cases.scaling_errors(case, *opened)


def no_display_errors(desktop, exe, work):
    """The rectangle without a display: why, on standard error, a status that is
    no Cancel's, and the exchange file as the host wrote it."""
    where = work / "no display"
    where.mkdir(parents=True)
    target = where / exe.name
    shutil.copy2(exe, target)
    host = dialog_cases.HOST_CP932
    (where / "JWC_TEMP.TXT").write_bytes(host)
    env = {k: v for k, v in desktop.env.items() if k != "DISPLAY"}
    r = run(["wine", str(target)], env=env, timeout=60, check=False, cwd=str(where))
    errors = []
    if r.returncode == 0:
        errors.append("exit status 0, as after a Cancel")
    if b"the dialog's window cannot be created" not in r.stderr:
        errors.append(f"standard error says nothing of the dialog: {r.stderr[-300:]!r}")
    if (where / "JWC_TEMP.TXT").read_bytes() != host:
        errors.append("JWC_TEMP.TXT was changed")
    return errors


# The dialogs (the form tool's and the rectangle's) in a prefix created in a
# locale without Japanese (C.UTF-8, as on a system set up in English): run in
# the Japanese locale and in one whose code page is 1252, their captions, units
# and values must be drawn in a font that has them, not as the boxes of a font
# without them.
FONT_PROGRAMS = (dialog_cases.TEXTS, dialog_cases.RECTANGLE)
FONT_CASES = (("font_japanese_locale", lambda env: env),
              ("font_code_page_1252", other_code_page))
TITLE_BAR = 24  # pixels at the window's top drawn by Wine in its own caption font


def font_errors(desktop, program, exe, work, name, environment, shot):
    """Shows the program's dialog; gives the glyph boxes found in it."""
    where = work / name
    where.mkdir(parents=True)
    target = where / exe.name
    shutil.copy2(exe, target)
    title = program.title
    before = set(desktop.windows(title))
    proc = subprocess.Popen(["wine", str(target)], env=environment(desktop.env), cwd=str(where),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = desktop.wait_windows(1, exclude=before, title=title)[0]
        time.sleep(1.0)  # drawn
        x, y, w, h = desktop.geometry(window)
        xwin.screenshot(desktop.display, x, y, w, h, str(shot))
        print(f"  screenshot of the dialog: {shot}")
        boxes = xwin.glyph_boxes(xwin.pixels(desktop.display, x, y + TITLE_BAR, w, h - TITLE_BAR))
        desktop.focus(window)
        desktop.xdo("key", "Escape")
        proc.wait(timeout=30)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    return [f"{len(boxes)} glyphs drawn as boxes, the first at {boxes[0][:2]}"] if boxes else []


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--exe", action="append", default=[], metavar="NAME=EXE",
                    help="a Windows program of the cases (rectangle=..., rings=...)")
    ap.add_argument("--work", required=True, type=Path, help="scratch directory (recreated)")
    ap.add_argument("--platform-test", type=Path, help="the Win32 platform layer's check")
    ap.add_argument("--only", action="append", help="run only the named case(s)")
    ap.add_argument("--screenshot", action="append", default=[], metavar="CASE=PNG",
                    help="a picture of the case's dialog")
    args = ap.parse_args()

    work = args.work.resolve()
    exes = dialog_cases.named_paths(args.exe)
    shots = dialog_cases.named_paths(args.screenshot)
    end, failures = preflight("the Windows end-to-end tests", list(exes.values()), work)
    if end is not None:
        return end

    def body(desktop):
        failed = 0
        if args.platform_test:
            failed += run_platform_test(desktop, args.platform_test, work)
        if "rectangle" in exes and not args.only:
            failed += run_case("rectangle without a display",
                               lambda: no_display_errors(desktop, exes["rectangle"], work))
        for case in dialog_cases.CASES:
            if args.only and case.name not in args.only:
                continue
            exe = exes.get(case.program.name)
            if exe is None:
                continue
            if case.typed_outside_keyboards:
                print(f"skip {case.name}: types a character Wine's keyboard layer does not pass")
                continue
            failed += run_case(case.name,
                               lambda: play(desktop, exe, case, work, shots.get(case.name)))
        return failed

    failures += on_desktop(work, body)

    fonts_played = [(program, f"{case}_{program.name}", environment)
                    for program in FONT_PROGRAMS if program.name in exes
                    for case, environment in FONT_CASES
                    if not args.only or f"{case}_{program.name}" in args.only]

    def fonts(desktop):
        return sum(run_case(name, lambda: font_errors(
            desktop, program, exes[program.name], work / "C prefix", name, environment,
            work / f"{name}.png")) for program, name, environment in fonts_played)

    if fonts_played:
        failures += on_desktop(work / "C prefix", fonts, made_under="C.UTF-8")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
