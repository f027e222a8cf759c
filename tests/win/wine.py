"""What the drivers of the Windows programs under Wine share: one X server
(Xvfb), one Wine prefix in a Japanese locale (ANSI code page 932), the
environment of a system with another code page (Wine's C locale: 1252), running
a command, finding the dialog's windows, and the check that a program needs no
DLL beyond those Windows ships."""

import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from xserver import XServer  # noqa: E402

SKIP = 77
TITLE = "Tobiq - 矩形を作図"
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "imm32.dll", "comctl32.dll",
               "msvcrt.dll", "advapi32.dll", "shell32.dll", "ole32.dll"}
TOOLS = ("wine", "wineboot", "wineserver", "Xvfb", "xdotool")


def other_code_page(env):
    """The environment of a Windows whose ANSI code page is not 932: Wine takes the
    code page from the locale of each program it starts, 1252 in the C locale
    (C.UTF-8 keeps the file names in UTF-8)."""
    return dict(env, LANG="C.UTF-8", LC_ALL="C.UTF-8")


def missing_tools():
    """The programs the drivers need that this machine lacks."""
    return [t for t in TOOLS if not shutil.which(t)]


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

    def __init__(self, work, made_under=None):
        self.work = work
        self.made_under = made_under  # the locale the prefix is created in, if not ja_JP
        self.xvfb = None
        self.kept = False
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
        boot = dict(env, LANG=self.made_under, LC_ALL=self.made_under) if self.made_under else env
        run(["wineboot", "-i"], env=boot, timeout=180)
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
        locales.mkdir(parents=True, exist_ok=True)
        run(["localedef", "-i", "ja_JP", "-f", "UTF-8", str(locales / "ja_JP.UTF-8")],
            check=False)
        if not (locales / "ja_JP.UTF-8").exists():
            raise Failure("cannot generate the ja_JP.UTF-8 locale (Debian package locales)")
        env["LOCPATH"] = str(locales)

    def keep_server(self, exe):
        """One Wine server for every run that follows instead of one started per
        program; the services it starts with the first program (run here, with
        `exe --help`) kept away from the pipes of the runs checked, which they
        would hold open."""
        subprocess.run(["wineserver", "-p"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60, check=True)
        self.kept = True
        # Only the services matter here; the cases report on the program itself.
        subprocess.run(["wine", str(exe), "--help"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)

    def stop(self):
        if self.xvfb is None:
            return
        try:
            if self.kept:
                raise subprocess.TimeoutExpired("wineserver", 0)  # it would never end
            run(["wineserver", "-w"], env=self.env, timeout=30, check=False)
        except subprocess.TimeoutExpired:
            run(["wineserver", "-k"], env=self.env, timeout=30, check=False)
        self.xvfb.stop()
        self.xvfb = None

    def xdo(self, *args, timeout=20):
        return run(["xdotool", *args], env=self.env, timeout=timeout)

    def windows(self, title=TITLE):
        r = run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(title) + "$"],
                env=self.env, timeout=20, check=False)
        return [int(w) for w in r.stdout.split()]

    def wait_windows(self, count, timeout=30, exclude=(), title=TITLE):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = [w for w in self.windows(title) if w not in exclude]
            if len(found) >= count:
                return found
            time.sleep(0.1)
        raise Failure(f"no window titled {title!r} appeared")

    def focus(self, window):
        self.xdo("windowfocus", "--sync", str(window))
        time.sleep(0.2)

    def geometry(self, window):
        out = self.xdo("getwindowgeometry", "--shell", str(window)).stdout.decode()
        vals = dict(l.split("=", 1) for l in out.split() if "=" in l)
        return int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"])


def check_imports(exe):
    objdump = shutil.which("x86_64-w64-mingw32-objdump")
    if not objdump:
        return []
    out = run([objdump, "-p", str(exe)]).stdout.decode()
    dlls = {m.lower() for m in re.findall(r"DLL Name: (\S+)", out)}
    extra = sorted(dlls - SYSTEM_DLLS)
    return [f"needs DLLs beyond Windows' own: {extra}"] if extra else []


def preflight(what, exes, work):
    """What every driver does first: skips without Wine and its helpers, fails
    without the programs, checks what they import and recreates the scratch
    directory. Gives the exit status to end with at once (or None) and the
    failures found so far."""
    missing = missing_tools()
    if missing:
        print(f"SKIP: {what} need {', '.join(missing)} "
              f"(Debian packages wine, wine64, xvfb, xdotool: make deps)")
        return SKIP, 0
    for exe in exes:
        if not exe.is_file():
            print(f"FAIL: no Windows program at {exe} (make windows)")
            return 1, 0
    failures = 0
    for exe in exes:
        for problem in check_imports(exe):
            print(f"FAIL imports of {exe.name}: {problem}")
            failures += 1
    if work.exists():
        shutil.rmtree(work)
    work.mkdir(parents=True)
    return None, failures


def on_desktop(work, body, made_under=None):
    """body(desktop) on a started Desktop (its prefix created in the locale
    made_under, ja_JP by default), stopped afterwards; gives body's failures, or
    1 when the desktop cannot be set up."""
    desktop = Desktop(work, made_under)
    try:
        desktop.start()
        return body(desktop)
    except (Failure, subprocess.TimeoutExpired, subprocess.CalledProcessError) as e:
        print(f"FAIL setting up Wine: {e}")
        return 1
    finally:
        desktop.stop()


def run_case(label, check):
    """Runs check(), which gives the case's errors, and reports the case on one
    line with its errors below; true when it failed."""
    started = time.monotonic()
    try:
        errors = check()
    except (Failure, subprocess.TimeoutExpired) as e:
        errors = [str(e)]
    print(f"{'ok' if not errors else 'FAIL':4} {label} ({time.monotonic() - started:.1f} s)")
    for e in errors:
        print(f"     {e}")
    return bool(errors)
