#!/usr/bin/env python3
"""The Windows exchange.exe under Wine, beside the Linux exchange program.

dump, call, audit and render run on both with the same arguments and the same
standard input, on fixtures in a folder with a Japanese name (and a blank), each
system in a copy of its own; standard output, standard error, the exit status
and every file written must be the same bytes. A message written to a console
(Wine makes a terminal one) must read as the text it is. Then `exchange.exe
host` runs the Windows rectangle tool, typed by xdotool, from a folder with a
Japanese name, and must report the lines the tool wrote (the tool's documented
nine lines for the sample drawing) or that Cancel left the file alone; stand-in
tools end with Windows' codes (an access violation, a DLL not found), which the
report must name. The transforms (turns, mirrors, scales) of two drawings must
give the same images and written files, byte for byte. Last, on a system whose code page is 1252 (Wine's C locale),
the messages must name that code page, warn once that it is not 932, and files
must be read and written in it.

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
from wine import on_desktop, other_code_page, preflight, run_case  # noqa: E402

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
        # Scripts as Notepad saves them: UTF-8 behind a mark is read, UTF-16 refused.
        ("call, script with a UTF-8 mark", ["call"],
         b"\xef\xbb\xbf" + f'S_Init\r\nSendMem "\u3042"\r\nSaveTempFile "{FOLDER}/印.txt"\r\n'
         .encode()),
        ("call, script in UTF-16", ["call"], "\ufeffS_Init\r\n".encode("utf-16-le")),
        ("audit, UTF-8 without a mark", ["audit", "-"], "lyn外形\r\nci 0 0 5\r\n".encode()),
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


def differences(results):
    """What differs between the runs of results, each system's (exit status,
    standard output, standard error, files)."""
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
    return errors


def run_both(desktop, source, win_exe, linux_exe, work, args, stdin):
    """Runs one case on both systems in fresh trees; gives the differences."""
    results = {}
    for system, cmd in (("windows", ["wine", str(win_exe)]), ("linux", [str(linux_exe)])):
        root = work / system
        prepare_tree(root, source)
        r = subprocess.run(cmd + args, input=stdin, cwd=str(root), env=desktop.env,
                           capture_output=True, timeout=60)
        results[system] = (r.returncode, r.stdout, r.stderr, tree_bytes(root))
    errors = differences(results)
    lout, lerr, lfiles = results["linux"][1:]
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


# The transforms' drawings: every kind, and every kind with texts, dimensions
# and solids in numbers that re-emission carries.
TRANSFORMED = ("tests/cli/data/every_kind.txt", "tests/data/reemit_all_kinds.txt")


def run_transforms(desktop, source, win_exe, linux_exe, work):
    """transform_bytes on both systems, each drawing through its table of turns,
    mirrors and scales: the images' fields and the written files must be the
    same bytes."""
    errors = []
    for n, rel in enumerate(TRANSFORMED):
        results = {}
        for system, cmd in (("windows", ["wine", str(win_exe)]), ("linux", [str(linux_exe)])):
            root = work / f"transforms-{system}"
            if root.exists():
                shutil.rmtree(root)
            root.mkdir(parents=True)
            shutil.copy2(source / rel, root / "in.txt")
            r = subprocess.run(cmd + ["in.txt", "images.txt", "out.txt"], cwd=str(root),
                               env=desktop.env, capture_output=True, timeout=60)
            results[system] = (r.returncode, r.stdout, r.stderr, tree_bytes(root))
        errors += [f"{rel}: {e}" for e in differences(results)]
        code, _, _, files = results["linux"]
        if (code != 0 or len(files.get("images.txt", b"").splitlines()) < 20
                or len(files.get("out.txt", b"")) < 500):
            errors.append(f"{rel}: too little to compare (exit status {code})")
    return errors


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
        # The rectangle tool beside exchange.exe, found by itself and run as a copy in
        # the user's own directory; the sample drawing.
        ("host, default tool, OK", [], ok,
         ["the tool wrote back 9 lines (CP932):\n" + "".join(f"  {l}\n" for l in NINE),
          "running a copy of the rectangle tool in ",
          "\\AppData\\Local\\exchange\\host\\JWC_TEMP.TXT (sample drawing)"]),
        ("host, --tool and FILE, Cancel", ["--tool", f"{TOOL_FOLDER}/rectangle.exe", handed],
         cancel, ["untouched (Cancel,", f"({handed})"]),
    ]


def host_end_cases():
    """(label, the stand-in's name as --tool gives it, JWW_EXIT_CODE, words the
    report must hold) of tools that end with Windows' codes."""
    return [
        # Named without .exe, as a command line names it; previews given with "/".
        ("host, access violation, --tool without .exe", "exit_code_tool", "0xC0000005",
         ["the tool ended with 0xC0000005: an access violation",
          "previews\\sub\\before.svg and "]),
        ("host, a code with no name", "exit_code_tool.exe", "0xC0001234",
         ["the tool ended with 0xC0001234\n"]),
        ("host, a DLL not found", "needs_dll_tool.exe", "",
         ["the tool ended with 0xC0000135: a DLL it needs was not found; a tool built "
          "without -static needs the compiler's DLLs beside it"]),
    ]


def run_host_end(desktop, source, win_exe, tools, work, tool, code, words):
    root = work / "host-end"
    prepare_tree(root, source)
    where = root / TOOL_FOLDER
    where.mkdir()
    for exe in tools:  # the DLL that needs_dll_tool.exe imports stays behind
        shutil.copy2(exe, where / exe.name)
    (root / "previews" / "sub").mkdir(parents=True)
    env = dict(desktop.env, JWW_EXIT_CODE=code)
    r = subprocess.run(["wine", str(win_exe), "host", "--tool", f"{TOOL_FOLDER}/{tool}",
                        "--previews", "previews/sub"], cwd=str(root), env=env,
                       capture_output=True, timeout=120)
    out = r.stdout.decode("utf-8", "replace")
    # The tool's code is the status; Wine hands a Linux parent its last byte.
    want = int(code or "0xC0000135", 16) & 0xFF
    errors = [] if r.returncode == want else [f"exit status {r.returncode}, expected {want}"]
    return errors + [f"the report lacks {w!r}:\n{out}" for w in words if w not in out]


WARNING = ("exchange: warning: the system's ANSI code page is code page 1252, not 932: files "
           "without a byte-order mark are read and written in it, which cannot hold the host's "
           "Japanese text (set the system locale for non-Unicode programs to Japanese)\n")


def run_code_page_1252(desktop, source, win_exe, tool, work, args, stdin, check, warns=True):
    """exchange.exe on a system with code page 1252, in a fresh tree (with the
    stand-in tool in TOOL_FOLDER); gives the warning's errors (once, first; none
    at all for help, when not warns) and check's, which gets the standard output,
    the standard error after the warning, both as written in turn, and the tree."""
    root = work / "cp1252"
    prepare_tree(root, source)
    (root / FOLDER / "1252.txt").write_bytes(b"lyn\xe9t\xe9 \x80\r\n")
    (root / TOOL_FOLDER).mkdir()
    shutil.copy2(tool, root / TOOL_FOLDER / tool.name)
    env = dict(other_code_page(desktop.env), JWW_EXIT_CODE="0")
    cmd = ["wine", str(win_exe), *args]
    r = subprocess.run(cmd, input=stdin, cwd=str(root), env=env, capture_output=True,
                       timeout=120)
    both = subprocess.run(cmd, input=stdin, cwd=str(root), env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=120).stdout.decode("utf-8", "replace")
    out, err = r.stdout.decode("utf-8", "replace"), r.stderr.decode("utf-8", "replace")
    if warns:
        errors = [] if err.count(WARNING) == 1 and err.startswith(WARNING) else [
            f"the warning is not given once, first: {err!r}"]
    else:
        errors = [f"a warning with the help: {err!r}"] if WARNING in err else []
    return errors + check(r.returncode, out, err.replace(WARNING, "", 1), both, root)


def code_page_1252_cases():
    """(label, arguments, standard input, check) on a system with code page 1252."""
    def audit(code, out, err, both, root):
        return [] if (code, err) == (0, "") and out.endswith("; encoding code page 1252\n") \
            else [f"exit status {code}, {out!r}, {err!r}"]

    written = f"{FOLDER}/書き出し.txt"

    def call(code, out, err, both, root):
        loss = (f'exchange call: line 3: SaveTempFile "{written}": 1 character that code page '
                f'1252 cannot hold was written as "?" in line 1\n')
        errors = [] if (code, err) == (0, loss) else [f"exit status {code}, {err!r}"]
        got = (root / written).read_bytes()
        return errors + ([] if got == b"caf\xe9 \x80 ?\r\n" else [f"{written} is {got!r}"])

    def dump(code, out, err, both, root):
        return [] if code == 0 and '"été €"' in out else [f"dump gave {out!r}"]

    def host(code, out, err, both, root):
        handed = (root / TOOL_FOLDER / "JWC_TEMP.TXT").read_bytes()
        lost = handed.count(b"?")
        said = (f"exchange host: sample drawing: {lost} characters that code page 1252 cannot "
                f'hold were written as "?" in lines ')
        errors = [] if lost and err.startswith(said) else [f"{err!r} does not tell {lost} lost"]
        # What the host says of its own drawing comes before the run it starts.
        if not (0 <= both.find(said) < both.find("exchange host: wrote")):
            errors.append(f"the warning about the sample drawing is not first:\n{both}")
        return errors + ([] if code == 0 and "untouched (Cancel," in out else [out])

    def windows_help(code, out, err, both, root):
        # What the host does on Windows, none of what it does on Linux.
        errors = [] if code == 0 and "%LOCALAPPDATA%" in out else [f"exit status {code}: {out!r}"]
        return errors + [f"the help says {w!r}" for w in ("TERM", "KILL", "HUP", "XDG_STATE_HOME",
                                                         "DISPLAY") if w in out]

    return [
        ("code page 1252: audit names it", ["audit", f"{FOLDER}/見出し932.txt"], b"", audit),
        ("code page 1252: call writes in it",  ["call"],
         f'S_Init\nSendMem "caf\\u00e9 \\u20ac \\u56f3"\nSaveTempFile "{written}"\n'.encode(),
         call),
        ("code page 1252: dump reads in it", ["dump", f"{FOLDER}/1252.txt"], b"", dump),
        ("code page 1252: host's sample drawing",
         ["host", "--tool", f"{TOOL_FOLDER}/exit_code_tool.exe"], b"", host),
        ("code page 1252: host --help, no warning", ["host", "--help"], b"", windows_help, False),
        ("code page 1252: help host, no warning", ["help", "host"], b"", windows_help, False),
        ("code page 1252: new, no warning", ["new", "--python", "numbering"], b"",
         lambda code, out, err, both, root: [] if code == 2 and "no Python module" in err
         else [f"exit status {code}, {err!r}"], False),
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
    # The default tool runs elsewhere: the programs' own folder stays as it was.
    written = sorted(p.name for p in tools.iterdir())
    if "--tool" not in args and written != sorted([win_exe.name, rectangle.name]):
        errors.append(f"the programs' folder was written: {written}")
    return errors


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--exe", required=True, type=Path, help="the Windows exchange.exe")
    ap.add_argument("--linux-exe", required=True, type=Path, help="the Linux exchange")
    ap.add_argument("--rectangle", required=True, type=Path, help="the Windows rectangle.exe")
    ap.add_argument("--exit-code-tool", required=True, type=Path,
                    help="the stand-in tool that ends with JWW_EXIT_CODE")
    ap.add_argument("--needs-dll-tool", required=True, type=Path,
                    help="the stand-in tool whose DLL is missing")
    ap.add_argument("--transform-bytes", required=True, type=Path,
                    help="the Windows transform_bytes.exe")
    ap.add_argument("--linux-transform-bytes", required=True, type=Path,
                    help="the Linux transform_bytes")
    ap.add_argument("--source", required=True, type=Path, help="the repository (fixtures)")
    ap.add_argument("--work", required=True, type=Path, help="scratch directory (recreated)")
    args = ap.parse_args()
    for name in ("exe", "linux_exe", "rectangle", "source", "exit_code_tool", "needs_dll_tool",
                 "transform_bytes", "linux_transform_bytes"):
        setattr(args, name, getattr(args, name).resolve())

    work = args.work.resolve()
    end, failures = preflight("the Windows command-line tests",
                              [args.exe, args.rectangle, args.exit_code_tool,
                               args.transform_bytes], work)
    if end is not None:
        return end
    source = args.source
    def body(desktop):
        desktop.keep_server(args.exe)
        failed = 0
        for label, cmd, stdin in byte_cases(source):
            failed += run_case(label, lambda: run_both(desktop, source, args.exe, args.linux_exe,
                                                       work, cmd, stdin))
        failed += run_case("transforms, the same bytes", lambda: run_transforms(
            desktop, source, args.transform_bytes, args.linux_transform_bytes, work))
        failed += run_case("a message in a console", lambda: run_in_console(
            desktop, source, args.exe, work, ["audit", f"{FOLDER}/無い.txt"],
            f"exchange audit: {FOLDER}/無い.txt: no such file", 1))
        for label, host_args, keys, words in host_cases():
            failed += run_case(label, lambda: run_host(desktop, source, args.exe, args.rectangle,
                                                       work, host_args, keys, words))
        stand_ins = [args.exit_code_tool, args.needs_dll_tool]
        for label, tool, code, words in host_end_cases():
            failed += run_case(label, lambda: run_host_end(desktop, source, args.exe, stand_ins,
                                                           work, tool, code, words))
        for label, cmd, stdin, check, *warns in code_page_1252_cases():
            failed += run_case(label, lambda: run_code_page_1252(
                desktop, source, args.exe, args.exit_code_tool, work, cmd, stdin, check, *warns))
        return failed

    failures += on_desktop(work, body)
    return 1 if failures else 0

if __name__ == "__main__":
    sys.exit(main())
