#!/usr/bin/env python3
"""End-to-end runs of the Windows rectangle tool under Wine, as a person uses it.

One X server (Xvfb) and one Wine prefix serve the whole run; every case gets its
own directory with a copy of the program, since the tool reads and writes beside
itself. Given the Linux build too, every case runs on it as well with the same
input and keys, and must leave the same bytes. Keys are typed with xdotool; the title-bar close is the close request a
window manager sends. The expected bytes follow the tool's documented example
(layer group 0, layer 1, colour 2, line type 1, width 0, 100 by 50), never either
build's own output.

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
sys.path.insert(0, str(HERE))
import xwin  # noqa: E402

from wine import Failure, on_desktop, other_code_page, preflight, run, run_case  # noqa: E402

WIDTH_MESSAGE = "横サイズがゼロ以下の数値になっています。再入力して下さい。"
HEIGHT_MESSAGE = "縦サイズがゼロ以下の数値になっています。再入力して下さい。"
BOM = b"\xef\xbb\xbf"
HOST_CP932 = (HERE / "data" / "host_cp932.txt").read_bytes()
HOST_UTF8 = (HERE / "data" / "host_utf8.txt").read_bytes()
# The host's current attributes in both fixtures: lg0, ly1, lc2, lt1, lw0.
ATTRIBUTES = ["lg0", "ly1", "lc2", "lt1", "lw0"]


def lines_bytes(lines, mark=False):
    return (BOM if mark else b"") + b"".join(l.encode("ascii") + b"\r\n" for l in lines)


def rectangle(a, b):
    """The four sides from the origin, as the tool's example lists them."""
    return [f"0 0 {a} 0", f"{a} 0 {a} {b}", f"{a} {b} 0 {b}", f"0 {b} 0 0"]


def memory(left, top, edit1, edit2):
    return BOM + "".join(f"{v}\r\n" for v in (left, top, edit1, edit2)).encode("utf-8")


EXAMPLE = ATTRIBUTES + rectangle(100, 50)  # the nine lines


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


class Case:
    def __init__(self, name, keys, exchange=None, memory=None, expect_exchange=None,
                 expect_memory=None, messages=(), position=None, dirname=None):
        self.name = name
        self.keys = keys
        self.exchange = exchange  # bytes of JWC_TEMP.TXT before the run, None: no file
        self.memory = memory
        self.expect_exchange = exchange if expect_exchange is None else expect_exchange
        self.expect_memory = expect_memory
        self.messages = list(messages)
        self.position = position
        self.dirname = dirname or name


class Session:
    """One run of the program: start, keys, the end of the process."""

    def __init__(self, desktop, exe, case, work, wine=True, shot=None):
        self.d = desktop
        self.case = case
        self.dir = work / (case.dirname + ("" if wine else " linux"))
        self.exe = exe
        self.wine = wine
        self.shot = shot

    def prepare(self):
        if self.dir.exists():
            shutil.rmtree(self.dir)
        self.dir.mkdir(parents=True)
        target = self.dir / self.exe.name
        shutil.copy2(self.exe, target)
        if self.case.exchange is not None:
            (self.dir / "JWC_TEMP.TXT").write_bytes(self.case.exchange)
        if self.case.memory is not None:
            (self.dir / (target.stem + ".dat")).write_bytes(self.case.memory)
        return target

    def run(self):
        target = self.prepare()
        log_path = self.dir.parent / (self.dir.name + ".log")
        before = set(self.d.windows())
        with open(log_path, "wb") as log:
            cmd = ["wine", str(target)] if self.wine else [str(target)]
            # Started from elsewhere: the tool must find its files beside itself.
            proc = subprocess.Popen(cmd, env=self.d.env, cwd=str(self.d.work), stdout=log,
                                    stderr=subprocess.STDOUT)
            try:
                self.window = self.d.wait_windows(1, exclude=before)[0]
                if self.case.position is not None:
                    x, y, _, _ = self.d.geometry(self.window)
                    if (x, y) != self.case.position:
                        raise Failure(f"dialog opened at {(x, y)}, not {self.case.position}")
                self.d.focus(self.window)
                self.case.keys(self)
                code = proc.wait(timeout=30)
            finally:
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()
        log = log_path.read_text(encoding="utf-8", errors="replace")
        if code != 0:
            raise Failure(f"exit code {code}")
        return log

    # What the keys of a case can do.
    def type(self, text):
        self.d.xdo("type", "--delay", "40", "--", text)

    def key(self, *names):
        self.d.xdo("key", "--delay", "60", *names)

    def close_from_title_bar(self):
        xwin.send_close_request(self.d.display, self.window)

    def screenshot(self):
        if self.shot is None:
            return
        time.sleep(0.5)
        x, y, w, h = self.d.geometry(self.window)
        xwin.screenshot(self.d.display, x, y, w, h, str(self.shot))
        print(f"  screenshot of the dialog: {self.shot}")

    def dismiss_message_box(self):
        """Waits for the message box over the dialog, checks its caption, presses
        its OK button, and gives the focus back to the dialog."""
        box = self.d.wait_windows(1, exclude={self.window})[0]
        self.d.focus(box)
        self.key("Return")
        end = time.monotonic() + 10
        while box in self.d.windows():
            if time.monotonic() > end:
                raise Failure("the message box did not close")
            time.sleep(0.1)
        self.d.focus(self.window)


def cases():
    def ok_enter(s):
        s.type("100")
        s.key("Tab")
        s.type("50")
        s.screenshot()
        s.key("Return")

    def ok_alt_y(s):
        s.type("100")
        s.key("Tab")
        s.type("50")
        s.key("alt+y")

    def cancel_escape(s):
        s.type("12")
        s.key("Tab")
        s.type("34")
        s.key("Escape")

    def cancel_alt_n(s):
        s.type("7")
        s.key("alt+n")

    def title_close(s):
        s.type("5")
        s.close_from_title_bar()

    def rejected(s):
        s.key("Return")  # both empty: the horizontal size is reported
        s.dismiss_message_box()
        s.type("10")
        s.key("Tab")
        s.type("-3")
        s.key("Return")  # the vertical size is reported
        s.dismiss_message_box()
        s.key("BackSpace", "BackSpace")
        s.type("3")
        s.key("Return")

    def restored(s):
        # Edit1 opens with its whole restored text selected: End keeps it.
        s.key("End")
        s.type("999")  # twelve characters already: typing adds nothing
        s.key("Tab")  # Edit2's "5" is selected and replaced
        s.type("7")
        s.key("Return")

    long_text = "123456789012"
    return [
        Case("ok_cp932", ok_enter, HOST_CP932, expect_exchange=lines_bytes(EXAMPLE),
             expect_memory=memory(50, 50, "100", "50"), dirname="ok_cp932 図面ツール"),
        Case("ok_utf8_alt_y", ok_alt_y, HOST_UTF8, expect_exchange=lines_bytes(EXAMPLE, True),
             expect_memory=memory(50, 50, "100", "50")),
        Case("cancel_escape", cancel_escape, HOST_CP932, expect_memory=memory(50, 50, "12", "34")),
        Case("cancel_alt_n", cancel_alt_n, HOST_UTF8, expect_memory=memory(50, 50, "7", "")),
        Case("title_bar_close", title_close, HOST_CP932, expect_memory=memory(50, 50, "5", "")),
        Case("rejected_sizes", rejected, HOST_CP932,
             expect_exchange=lines_bytes(ATTRIBUTES + rectangle(10, 3)),
             expect_memory=memory(50, 50, "10", "3"), messages=[WIDTH_MESSAGE, HEIGHT_MESSAGE]),
        Case("memory_restored", restored, HOST_CP932, memory=memory(30, 40, long_text, "5"),
             expect_exchange=lines_bytes(ATTRIBUTES + rectangle(long_text, 7)),
             expect_memory=memory(30, 40, long_text, "7"), position=(30, 40)),
        # No exchange file: the library's defaults, and the file is created.
        Case("no_exchange_file", ok_enter, None,
             expect_exchange=lines_bytes(["lg0", "ly0", "lc1", "lt1"] + rectangle(100, 50)),
             expect_memory=memory(50, 50, "100", "50")),
    ]


def check(session, log):
    case = session.case
    errors = []
    exchange = session.dir / "JWC_TEMP.TXT"
    got = exchange.read_bytes() if exchange.exists() else None
    if got != case.expect_exchange:
        errors.append(f"JWC_TEMP.TXT is {got!r}, expected {case.expect_exchange!r}")
    dat = session.dir / (session.exe.stem + ".dat")
    got = dat.read_bytes() if dat.exists() else None
    if case.expect_memory is not None and got != case.expect_memory:
        errors.append(f"{dat.name} is {got!r}, expected {case.expect_memory!r}")
    if session.wine:
        shown = shown_messages(log)
        if shown != case.messages:
            errors.append(f"message boxes {shown}, expected {case.messages}")
    return errors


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


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--exe", required=True, type=Path, help="the Windows rectangle.exe")
    ap.add_argument("--work", required=True, type=Path, help="scratch directory (recreated)")
    ap.add_argument("--linux-exe", type=Path, help="the Linux build, run on the same input")
    ap.add_argument("--platform-test", type=Path, help="the Win32 platform layer's check")
    ap.add_argument("--only", action="append", help="run only the named case(s)")
    ap.add_argument("--screenshot", type=Path, help="save a picture of the dialog here")
    args = ap.parse_args()

    work = args.work.resolve()
    end, failures = preflight("the Windows end-to-end tests", [args.exe], work)
    if end is not None:
        return end

    def body(desktop):
        failed = 0
        if args.platform_test:
            failed += run_platform_test(desktop, args.platform_test, work)
        for case in cases():
            if args.only and case.name not in args.only:
                continue
            runs = [(args.exe, True)]
            if args.linux_exe:
                runs.append((args.linux_exe, False))
            for exe, wine in runs:
                label = case.name + ("" if wine else " (Linux build)")
                shot = args.screenshot if wine and case.name == "ok_cp932" else None
                session = Session(desktop, exe, case, work, wine=wine, shot=shot)
                failed += run_case(label, lambda: check(session, session.run()))
        return failed

    failures += on_desktop(work, body)
    return 1 if failures else 0

if __name__ == "__main__":
    sys.exit(main())
