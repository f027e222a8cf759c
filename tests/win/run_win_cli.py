#!/usr/bin/env python3
"""The Windows exchange.exe under Wine, beside the Linux exchange program.

dump, call, audit and render run on both with the same arguments and the same
standard input, on fixtures in a folder with a Japanese name (and a blank), each
system in a copy of its own; standard output, standard error, the exit status
and every file written must be the same bytes. A message written to a console
(Wine makes a terminal one) must read as the text it is. Then `exchange.exe
host` runs the Windows rectangle tool, typed by xdotool, from a folder with a
Japanese name, and must report the lines the tool wrote (the tool's documented
nine lines for the sample drawing) or that Cancel left the file alone.

Exit status: 0 all cases passed, 1 a case failed, 77 skipped (no Wine here).
"""

import argparse
import os
import pty
import re
import select
import shutil
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from wine import on_desktop, preflight, run_case  # noqa: E402

FOLDER = "図面 データ"
TOOL_FOLDER = "ツール 箱"
# Fixture name in FOLDER: source under the repository.
FIXTURES = {
    "全種類.txt": "tests/cli/data/every_kind.txt",          # UTF-8 with mark, every kind
    "監査.txt": "tests/cli/data/audit_mixed.txt",           # lines no key takes
    "二本.txt": "tests/cli/data/two_lines.txt",
    "見出し932.txt": "tests/data/read_header_cp932.txt",     # CP932 header and names
    "見出し16LE.txt": "tests/data/read_header_utf16le.txt",
    "見出し16BE.txt": "tests/data/read_header_utf16be.txt",
    "再出力.txt": "tests/data/reemit_all_kinds.txt",
}

# Library operations whose lines reach the written file: pen, text with kana and
# a kanji, solids, curves, polylines; a CR LF break on one line on purpose.
SCRIPT_EVERY_FAMILY = "\n".join([
    "S_Init",
    "S_LGrp 10",
    "S_Col 10 1",
    "S_Line 0 0 12.5 0.1\r",
    'S_Text 1 0 0 10 0 "かな 漢字 \\"q\\""',
    "S_SColRGB 255 0 0",
    "S_Solid3 0 0 10 0 10 10",
    "S_Circle 0 0 5",
    "S_Attr 31",
    "S_PLineReset",
    "S_PLineSet 0 0 1 0",
    "S_PLineSet 1 0 1 1",
    "S_PLine",
    f'SaveTempFile "{FOLDER}/書き出し.txt"',
    "dump",
]) + "\n"
SCRIPT_REEMIT = "\n".join([
    "S_Init",
    "S_EntAll -1 -1 -1 -1 -1 -1 -1 0",
    f'SaveTempFile "{FOLDER}/再出力 結果.txt"',
    "dump",
]) + "\n"


def byte_cases(source):
    """(label, arguments, standard input) of every run compared."""
    cases = []
    for name in FIXTURES:
        path = f"{FOLDER}/{name}"
        for sub in ("dump", "audit", "render"):
            cases.append((f"{sub} {name}", [sub, path], b""))
    cases += [
        ("render -o", ["render", f"{FOLDER}/全種類.txt", "-o", f"{FOLDER}/絵 全種類.svg"], b""),
        ("call, every family, CP932", ["call"], SCRIPT_EVERY_FAMILY.encode()),
        ("call, re-emitted, UTF-8", ["call", f"{FOLDER}/全種類.txt"], SCRIPT_REEMIT.encode()),
        ("call, escape at 2", ["call", f"{FOLDER}/再出力.txt", "--escape-at", "2"],
         SCRIPT_REEMIT.encode()),
        ("call, bad line", ["call"], "S_Init\n不明 1\n".encode()),
        ("dump, standard input", ["dump", "-"],
         (source / FIXTURES["見出し932.txt"]).read_bytes()),
        ("dump, no such file", ["dump", f"{FOLDER}/無い.txt"], b""),
        ("render, bad usage", ["render", f"{FOLDER}/全種類.txt", "-o"], b""),
        ("help", ["--help"], b""),
    ]
    return cases


def prepare_tree(root, source):
    if root.exists():
        shutil.rmtree(root)
    folder = root / FOLDER
    folder.mkdir(parents=True)
    for name, rel in FIXTURES.items():
        shutil.copy2(source / rel, folder / name)


def tree_bytes(root):
    return {str(p.relative_to(root)): p.read_bytes() for p in sorted(root.rglob("*"))
            if p.is_file()}


def run_both(desktop, source, win_exe, linux_exe, work, args, stdin):
    """Runs one case on both systems in fresh trees; gives the differences."""
    results = {}
    for system, cmd in (("windows", ["wine", str(win_exe)]), ("linux", [str(linux_exe)])):
        root = work / system
        prepare_tree(root, source)
        r = subprocess.run(cmd + args, input=stdin, cwd=str(root), env=desktop.env,
                           capture_output=True, timeout=60)
        results[system] = (r.returncode, r.stdout, r.stderr, tree_bytes(root))
    errors = []
    (wcode, wout, werr, wfiles), (lcode, lout, lerr, lfiles) = results["windows"], results["linux"]
    if wcode != lcode:
        errors.append(f"exit status {wcode} on Windows, {lcode} on Linux")
    for what, w, l in (("standard output", wout, lout), ("standard error", werr, lerr)):
        if w != l:
            errors.append(f"{what} differs:\n       Windows {w[:300]!r}\n       Linux   {l[:300]!r}")
    if wfiles.keys() != lfiles.keys():
        errors.append(f"files written differ: {sorted(wfiles)} on Windows, {sorted(lfiles)}")
    else:
        errors += [f"{name} differs" for name in wfiles if wfiles[name] != lfiles[name]]
    written = sorted(set(lfiles) - {f"{FOLDER}/{n}" for n in FIXTURES})
    if not errors and not (lout or written or lerr):
        errors.append("nothing to compare: the case printed and wrote nothing")
    return errors


def console_text(raw):
    """What a terminal shows of the Wine console's output: its cursor moves over
    blanks made blanks again, the rest of its control sequences dropped."""
    text = raw.decode("utf-8", "replace")
    text = re.sub(r"\x1b\[K\x1b\[(\d+)C", lambda m: " " * int(m.group(1)), text)
    return re.sub(r"\x1b\[[?0-9;]*[A-Za-z]|\r", "", text)


def run_in_console(desktop, source, win_exe, work, args, want, want_status):
    """Runs exchange.exe on a terminal, which Wine makes its console, so that the
    program writes to a console rather than to a pipe; the text must read as
    `want` there, and it must end with `want_status`."""
    root = work / "console"
    prepare_tree(root, source)
    pid, fd = pty.fork()
    if pid == 0:  # the child: the terminal is its standard input, output and error
        os.chdir(root)
        os.execvpe("wine", ["wine", str(win_exe), *args], desktop.env)
    raw = b""
    try:
        while True:
            ready, _, _ = select.select([fd], [], [], 30)
            chunk = os.read(fd, 4096) if ready else b""
            if not chunk:
                break
            raw += chunk
    except OSError:  # the terminal closes with the program
        pass
    finally:
        os.close(fd)
        _, status = os.waitpid(pid, 0)
    code = os.waitstatus_to_exitcode(status)
    errors = [] if code == want_status else [f"exit status {code}, expected {want_status}"]
    shown = console_text(raw).strip()
    return errors + ([] if shown == want else [f"the console shows {shown!r}, expected {want!r}"])


NINE = ["lg0", "ly1", "lc2", "lt1", "lw1", "0 0 100 0", "100 0 100 50", "100 50 0 50",
        "0 50 0 0"]


def host_cases():
    """(label, arguments after `host`, keys, words the report must hold)."""
    def ok(s):
        s.type("100")
        s.key("Tab")
        s.type("50")
        s.key("Return")

    def cancel(s):
        s.type("123")
        s.key("Escape")

    handed = f"{FOLDER}/見出し932.txt"
    return [
        # The rectangle tool beside exchange.exe, found by itself; the sample drawing.
        ("host, default tool, OK", [], ok,
         ["the tool wrote back 9 lines (CP932):\n" + "".join(f"  {l}\n" for l in NINE),
          f"\\{TOOL_FOLDER}\\JWC_TEMP.TXT (sample drawing)"]),
        ("host, --tool and FILE, Cancel", ["--tool", f"{TOOL_FOLDER}/rectangle.exe", handed],
         cancel, ["untouched (Cancel,", f"({handed})"]),
    ]


class Typist:
    """Keys for the dialog the host started."""

    def __init__(self, desktop):
        self.d = desktop

    def type(self, text):
        self.d.xdo("type", "--delay", "40", "--", text)

    def key(self, name):
        self.d.xdo("key", "--delay", "60", name)


def run_host(desktop, source, win_exe, rectangle, work, args, keys, words):
    root = work / "host"
    prepare_tree(root, source)
    tools = root / TOOL_FOLDER
    tools.mkdir()
    shutil.copy2(win_exe, tools / win_exe.name)
    shutil.copy2(rectangle, tools / rectangle.name)
    previews = root / "previews"
    previews.mkdir()
    before = set(desktop.windows())
    cmd = ["wine", str(tools / win_exe.name), "host", "--previews", "previews", *args]
    proc = subprocess.Popen(cmd, cwd=str(root), env=desktop.env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    try:
        window = desktop.wait_windows(1, exclude=before)[0]
        desktop.focus(window)
        keys(Typist(desktop))
        out, err = proc.communicate(timeout=60)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    out, err = out.decode("utf-8", "replace"), err.decode("utf-8", "replace")
    errors = [] if proc.returncode == 0 else [f"exit status {proc.returncode}: {err}"]
    errors += [f"the report lacks {w!r}:\n{out}" for w in words if w not in out]
    for svg in ("before.svg", "after.svg"):
        if not (previews / svg).is_file():
            errors.append(f"no {svg} in the previews folder")
    return errors


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--exe", required=True, type=Path, help="the Windows exchange.exe")
    ap.add_argument("--linux-exe", required=True, type=Path, help="the Linux exchange")
    ap.add_argument("--rectangle", required=True, type=Path, help="the Windows rectangle.exe")
    ap.add_argument("--source", required=True, type=Path, help="the repository (fixtures)")
    ap.add_argument("--work", required=True, type=Path, help="scratch directory (recreated)")
    args = ap.parse_args()
    for name in ("exe", "linux_exe", "rectangle", "source"):
        setattr(args, name, getattr(args, name).resolve())

    work = args.work.resolve()
    end, failures = preflight("the Windows command-line tests", [args.exe, args.rectangle],
                              work)
    if end is not None:
        return end
    source = args.source
    def body(desktop):
        desktop.keep_server(args.exe)
        failed = 0
        for label, cmd, stdin in byte_cases(source):
            failed += run_case(label, lambda: run_both(desktop, source, args.exe, args.linux_exe,
                                                       work, cmd, stdin))
        failed += run_case("a message in a console", lambda: run_in_console(
            desktop, source, args.exe, work, ["audit", f"{FOLDER}/無い.txt"],
            f"exchange audit: {FOLDER}/無い.txt: no such file", 1))
        for label, host_args, keys, words in host_cases():
            failed += run_case(label, lambda: run_host(desktop, source, args.exe, args.rectangle,
                                                       work, host_args, keys, words))
        return failed

    failures += on_desktop(work, body)
    return 1 if failures else 0

if __name__ == "__main__":
    sys.exit(main())
