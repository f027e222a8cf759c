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
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import xwin  # noqa: E402

sys.path.insert(0, str(HERE.parent))
from xserver import XServer  # noqa: E402

SKIP = 77
TITLE = "Tobiq - 矩形を作図"
WIDTH_MESSAGE = "横サイズがゼロ以下の数値になっています。再入力して下さい。"
HEIGHT_MESSAGE = "縦サイズがゼロ以下の数値になっています。再入力して下さい。"
BOM = b"\xef\xbb\xbf"
HOST_CP932 = (HERE / "data" / "host_cp932.txt").read_bytes()
HOST_UTF8 = (HERE / "data" / "host_utf8.txt").read_bytes()
# The host's current attributes in both fixtures: lg0, ly1, lc2, lt1, lw0.
ATTRIBUTES = ["lg0", "ly1", "lc2", "lt1", "lw0"]
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "imm32.dll", "comctl32.dll",
               "msvcrt.dll", "advapi32.dll", "shell32.dll", "ole32.dll"}


def lines_bytes(lines, mark=False):
    return (BOM if mark else b"") + b"".join(l.encode("ascii") + b"\r\n" for l in lines)


def rectangle(a, b):
    """The four sides from the origin, as the tool's example lists them."""
    return [f"0 0 {a} 0", f"{a} 0 {a} {b}", f"{a} {b} 0 {b}", f"0 {b} 0 0"]


def memory(left, top, edit1, edit2):
    return BOM + "".join(f"{v}\r\n" for v in (left, top, edit1, edit2)).encode("utf-8")


EXAMPLE = ATTRIBUTES + rectangle(100, 50)  # the nine lines


class Failure(Exception):
    pass


def run(cmd, env=None, timeout=60, check=True, **kw):
    r = subprocess.run(cmd, env=env, timeout=timeout, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, **kw)
    if check and r.returncode != 0:
        raise Failure(f"{cmd[0]} failed ({r.returncode}): {r.stderr.decode(errors='replace')}")
    return r


class Desktop:
    """Xvfb, the Wine prefix and the ja_JP locale for one run."""

    def __init__(self, work):
        self.work = work
        self.xvfb = None
        self.env = dict(os.environ)

    def start(self):
        try:
            self.xvfb = XServer()
        except RuntimeError as e:
            raise Failure(str(e))
        self.display = self.xvfb.display
        env = self.env
        env.update(DISPLAY=self.display, WINEPREFIX=str(self.work / "prefix"), WINEARCH="win64",
                   WINEDEBUG="-all,+msgbox", WINEDLLOVERRIDES="mscoree,mshtml=",
                   LANG="ja_JP.UTF-8", LC_ALL="ja_JP.UTF-8")
        self._locale(env)
        t = time.monotonic()
        run(["wineboot", "-i"], env=env, timeout=180)
        # Without a window manager Wine draws the frame itself; the unmanaged mode
        # also spares every close a wait for a manager that never answers.
        run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d", "N",
             "/f"], env=env, timeout=60)
        # Wine draws the title-bar buttons with Marlett; a new prefix may not find it.
        marlett = Path("/usr/share/wine/fonts/marlett.ttf")
        fonts = self.work / "prefix" / "drive_c" / "windows" / "Fonts"
        if marlett.exists() and fonts.is_dir() and not (fonts / marlett.name).exists():
            shutil.copy2(marlett, fonts / marlett.name)
        run(["wineserver", "-w"], env=env, timeout=60)
        print(f"  prefix ready in {time.monotonic() - t:.1f} s on display {self.display}")

    def _locale(self, env):
        # GetACP() answers 932 under a Japanese locale. Generate one privately when
        # the system has none, so no root rights are needed.
        have = run(["locale", "-a"], check=False).stdout.decode().lower().split()
        if "ja_jp.utf8" in have:
            return
        locales = self.work / "locale"
        locales.mkdir(exist_ok=True)
        run(["localedef", "-i", "ja_JP", "-f", "UTF-8", str(locales / "ja_JP.UTF-8")],
            check=False)
        if not (locales / "ja_JP.UTF-8").exists():
            raise Failure("cannot generate the ja_JP.UTF-8 locale (Debian package locales)")
        env["LOCPATH"] = str(locales)

    def stop(self):
        if self.xvfb is None:
            return
        try:
            run(["wineserver", "-w"], env=self.env, timeout=30, check=False)
        except subprocess.TimeoutExpired:
            run(["wineserver", "-k"], env=self.env, timeout=30, check=False)
        self.xvfb.stop()
        self.xvfb = None

    def xdo(self, *args, timeout=20):
        return run(["xdotool", *args], env=self.env, timeout=timeout)

    def windows(self):
        r = run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(TITLE) + "$"],
                env=self.env, timeout=20, check=False)
        return [int(w) for w in r.stdout.split()]

    def wait_windows(self, count, timeout=30, exclude=()):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = [w for w in self.windows() if w not in exclude]
            if len(found) >= count:
                return found
            time.sleep(0.1)
        raise Failure(f"no window titled {TITLE!r} appeared")

    def focus(self, window):
        self.xdo("windowfocus", "--sync", str(window))
        time.sleep(0.2)

    def geometry(self, window):
        out = self.xdo("getwindowgeometry", "--shell", str(window)).stdout.decode()
        vals = dict(l.split("=", 1) for l in out.split() if "=" in l)
        return int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"])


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
    """The platform layer's own checks, in the same prefix and locale."""
    target = work / "platform" / exe.name
    target.parent.mkdir()
    shutil.copy2(exe, target)
    r = run(["wine", str(target)], env=desktop.env, timeout=60, check=False, cwd=str(work))
    out = r.stdout.decode(errors="replace")
    ok = r.returncode == 0 and "all checks passed" in out
    print(f"{'ok' if ok else 'FAIL':4} platform layer")
    if not ok:
        print("     " + out.strip().replace("\n", "\n     "))
    return 0 if ok else 1


def check_imports(exe):
    objdump = shutil.which("x86_64-w64-mingw32-objdump")
    if not objdump:
        return []
    out = run([objdump, "-p", str(exe)]).stdout.decode()
    dlls = {m.lower() for m in re.findall(r"DLL Name: (\S+)", out)}
    extra = sorted(dlls - SYSTEM_DLLS)
    return [f"needs DLLs beyond Windows' own: {extra}"] if extra else []


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--exe", required=True, type=Path, help="the Windows rectangle.exe")
    ap.add_argument("--work", required=True, type=Path, help="scratch directory (recreated)")
    ap.add_argument("--linux-exe", type=Path, help="the Linux build, run on the same input")
    ap.add_argument("--platform-test", type=Path, help="the Win32 platform layer's check")
    ap.add_argument("--only", action="append", help="run only the named case(s)")
    ap.add_argument("--screenshot", type=Path, help="save a picture of the dialog here")
    args = ap.parse_args()

    missing = [t for t in ("wine", "wineboot", "wineserver", "Xvfb", "xdotool")
               if not shutil.which(t)]
    if missing:
        print(f"SKIP: the Windows end-to-end tests need {', '.join(missing)} "
              f"(Debian packages wine, wine64, xvfb, xdotool: make deps)")
        return SKIP
    if not args.exe.is_file():
        print(f"FAIL: no Windows program at {args.exe} (make windows)")
        return 1

    failures = 0
    for problem in check_imports(args.exe):
        print(f"FAIL imports: {problem}")
        failures += 1

    work = args.work.resolve()
    if work.exists():
        shutil.rmtree(work)
    work.mkdir(parents=True)
    desktop = Desktop(work)
    try:
        desktop.start()
        if args.platform_test:
            failures += run_platform_test(desktop, args.platform_test, work)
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
                t = time.monotonic()
                try:
                    errors = check(session, session.run())
                except (Failure, subprocess.TimeoutExpired) as e:
                    errors = [str(e)]
                status = "ok" if not errors else "FAIL"
                print(f"{status:4} {label} ({time.monotonic() - t:.1f} s)")
                for e in errors:
                    print(f"     {e}")
                failures += bool(errors)
    except (Failure, subprocess.TimeoutExpired) as e:
        print(f"FAIL setting up Wine: {e}")
        failures += 1
    finally:
        desktop.stop()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
