#!/usr/bin/env python3
"""The SDK zip for Windows as a tool author gets it, under Wine.

The zip is unpacked into a folder with a Japanese name (and a blank) and must
hold exactly the programs, headers, library, CMake package, its own README,
the licence, the format document, the guide to writing tools, the examples
with a sample exchange file and the cross toolchain; the README's and the
guide's links must stay inside it. The README's command lines run as written
from the unpacked folder: the cross-build, the compiler lines (MSYS2's, with
the cross compiler in g++'s place), the runs under Wine and the cmd lines that
run a tool, in Wine's cmd. The zip's example
tools are cross-built from its own files alone, its toolchain and its CMake
package, must need only Windows' own DLLs, and are run by the zip's own
exchange.exe (`host`) on the built-in sample drawing and on the zip's sample
file, where each must write back the lines the examples document. A new
project written by the zip's `exchange.exe new` is cross-built the same way,
with the zip's toolchain file, passes its own test (ctest through Wine) and
runs with its form answered headless; a Python project is refused there.

Exit status: 0 all cases passed, 1 a case failed, 77 skipped (no Wine here).
"""

import argparse
import re
import shlex
import subprocess
import sys
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "sdk"))
from sdk_expected import (EXAMPLE_FILES, EXPECTED as EXPECTED_LINES, FORM_LIBRARY,  # noqa: E402
                          FORM_PACKAGE_FILES, GUIDE_FILES, PUBLIC_HEADERS,
                          WINDOWS_PUBLIC_HEADERS)
from wine import check_imports, on_desktop, preflight, run_case  # noqa: E402

SDK_FOLDER = "SDK フォルダ"
TOOLS_FOLDER = "道具 一式"
PACKAGE_FILES = ["JwwExchangeConfig.cmake", "JwwExchangeConfigVersion.cmake",
                 "JwwExchangeTargets.cmake", "JwwExchangeTargets-release.cmake",
                 *FORM_PACKAGE_FILES, "JwwExchangeFormTargets-release.cmake"]
EXPECTED_FILES = ({"README.md", "LICENSE", "docs/format.md", "docs/dialog-win32.png",
                   *(f"docs/{f}" for f in GUIDE_FILES), "lib/pkgconfig/jwwform.pc",
                   "bin/rectangle.exe", "bin/exchange.exe", "lib/libjwwgaibu.a",
                   f"lib/{FORM_LIBRARY}", "lib/pkgconfig/jwwgaibu.pc", "cmake/mingw-w64.cmake",
                   "examples/JWC_TEMP.TXT"}
                  | {f"examples/{f}" for f in EXAMPLE_FILES}
                  | {f"include/jwwexchange/{h}" for h in PUBLIC_HEADERS | WINDOWS_PUBLIC_HEADERS}
                  | {f"lib/cmake/JwwExchange/{f}" for f in PACKAGE_FILES})
# What a README for the repository speaks of, which a Windows author does not have.
NOT_FOR_WINDOWS = re.compile(r"make (run|test|windows|package)|build/bin|apt-get")

def unpack(zip_path, where):
    """Unpacks the zip; gives its one top folder and the errors in its content."""
    with zipfile.ZipFile(zip_path) as z:
        names = [n for n in z.namelist() if not n.endswith("/")]
        z.extractall(where)
    top = zip_path.stem
    errors = []
    outside = [n for n in names if not n.startswith(top + "/")]
    if outside:
        errors.append(f"files outside the folder {top}/: {outside}")
    got = {n[len(top) + 1:] for n in names if n.startswith(top + "/")}
    if got != EXPECTED_FILES:
        errors.append(f"missing {sorted(EXPECTED_FILES - got)}, unexpected "
                      f"{sorted(got - EXPECTED_FILES)}")
    return where / top, errors


def link_errors(sdk, document):
    """The links of a document of the zip that lead to no file in it."""
    text = (sdk / document).read_text(encoding="utf-8")
    return [f"{document} links {link}, which the zip lacks"
            for link in re.findall(r"\]\(([^)#\s]+)\)", text)
            if "://" not in link and not ((sdk / document).parent / link).exists()]


def readme_errors(sdk):
    """The README is the Windows author's: what it and the guide to writing tools
    link is in the zip, it speaks of no repository command, and the examples it
    shows whole are the zip's own."""
    text = (sdk / "README.md").read_text(encoding="utf-8")
    errors = link_errors(sdk, "README.md") + link_errors(sdk, "docs/tools.md")
    errors += [f"the README speaks of {m.group(0)!r}" for m in NOT_FOR_WINDOWS.finditer(text)]
    for shown in ("circle_tool.cpp", "rings.cpp"):
        source = (sdk / "examples" / shown).read_text(encoding="utf-8")
        if "```cpp\n" + source + "```\n" not in text:
            errors.append(f"the README does not show examples/{shown} as it is")
    return errors


def sh_blocks(sdk, heading):
    """The shell blocks of the README's section of that heading, each as the
    script it is."""
    text = (sdk / "README.md").read_text(encoding="utf-8")
    section = text[text.index(f"## {heading}\n"):]
    section = section[:section.find("\n## ", 1) if "\n## " in section[1:] else None]
    return re.findall(r"```sh\n(.*?)```", section, re.S)


def run_scripts(sdk, scripts, env=None):
    """Runs each script from the zip's folder, as a reader pastes it into a shell;
    gives the errors and what they printed."""
    errors, printed = [], ""
    for script in scripts:
        r = subprocess.run(["sh", "-e", "-c", script], cwd=str(sdk), env=env, capture_output=True,
                           text=True, timeout=600)
        printed += r.stdout
        if r.returncode != 0:
            errors.append(f"exit status {r.returncode} of\n{script}{r.stdout}\n{r.stderr}")
    return errors, printed


def readme_cross_build(sdk):
    """The README's commands for cross-building from Linux, as written; what
    they build needs only Windows' own DLLs."""
    errors, _ = run_scripts(sdk, sh_blocks(sdk, "Cross-building from Linux"))
    for exe in (sdk / "build" / "circle_tool.exe", sdk / "build" / "rings.exe", sdk / "rings.exe"):
        errors += check_imports(exe) if exe.is_file() else [f"no {exe.relative_to(sdk)} built"]
    return errors


def readme_compiler_lines(sdk):
    """The README's compiler lines for MSYS2 (with and without pkg-config), as
    written but for the compiler's name: the cross compiler of the same kind
    stands in for MSYS2's g++."""
    scripts = [re.sub(r'^(eval ")?g\+\+ ', r"\1x86_64-w64-mingw32-g++-posix ", b, flags=re.M)
               for b in sh_blocks(sdk, "Building a tool on Windows (MSYS2)") if "g++ -std" in b]
    if len(scripts) < 2:
        return [f"{len(scripts)} blocks of compiler lines found in the README, expected 2"]
    errors = []
    for script in scripts:
        for exe in ("circle_tool.exe", "rings.exe"):
            (sdk / exe).unlink(missing_ok=True)
        more, _ = run_scripts(sdk, [script])
        errors += more
        for exe in ("circle_tool.exe", "rings.exe"):
            errors += check_imports(sdk / exe) if (sdk / exe).is_file() else [f"no {exe} from\n{script}"]
    return errors


def readme_in_cmd(desktop, sdk):
    """The README's cmd lines that run a tool (not the rectangle, which waits for
    a person), as written, each block a batch file run by Wine's cmd from the
    zip's folder: each prints the lines its tool wrote back."""
    text = (sdk / "README.md").read_text(encoding="utf-8")
    blocks = [b for b in re.findall(r"```bat\n(.*?)```", text, re.S) if "--tool" in b]
    errors, printed = [], ""
    for n, block in enumerate(blocks):
        batch = sdk / f"readme-{n}.bat"
        batch.write_bytes(block.replace("\n", "\r\n").encode("ascii"))
        r = subprocess.run(["wine", "cmd", "/c", batch.name], cwd=str(sdk), env=desktop.env,
                           capture_output=True, timeout=120)
        printed += r.stdout.decode(errors="replace")
        if r.returncode != 0:
            errors.append(f"exit status {r.returncode} of\n{block}{r.stderr.decode(errors='replace')}")
    if len(blocks) < 2:
        errors.append(f"{len(blocks)} blocks of cmd lines that run a tool, expected 2")
    for line in ("ci 0 0 25", "ci 0 0 10"):
        if line not in printed:
            errors.append(f"no {line!r} among the lines written back:\n{printed}")
    return errors


def readme_under_wine(desktop, sdk):
    """The README's commands under Wine, as written, on the tools the cross-build
    made: each prints the lines its tool wrote back."""
    errors, printed = run_scripts(sdk, sh_blocks(sdk, "Under Wine"), env=desktop.env)
    for line in ("ci 0 0 25", "ci 0 0 10"):
        if line not in printed:
            errors.append(f"no {line!r} among the lines written back:\n{printed}")
    return errors


def build_examples(cmake, sdk, build):
    """The zip's examples as an outside project, from its own files alone: its
    toolchain file, and its CMake package named (the cross toolchain looks for
    packages inside its own root only)."""
    for cmd in ([cmake, "-S", str(sdk / "examples"), "-B", str(build),
                 f"-DCMAKE_TOOLCHAIN_FILE={sdk / 'cmake' / 'mingw-w64.cmake'}",
                 "-DCMAKE_BUILD_TYPE=Release",
                 f"-DJwwExchange_DIR={sdk / 'lib' / 'cmake' / 'JwwExchange'}"],
                [cmake, "--build", str(build), "-j", "4"]):
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
        if r.returncode != 0:
            return [f"{' '.join(cmd)} failed:\n{r.stdout}\n{r.stderr}"]
    return []


def run_example(desktop, sdk, tools, name, drawing):
    """The example run by the zip's exchange.exe as the host, on the sample
    drawing built in or the given one; gives the errors."""
    where = tools / (name + ("-" + drawing.stem if drawing else ""))
    where.mkdir()
    tool = where / f"{name}.exe"
    tool.write_bytes((tools / "build" / f"{name}.exe").read_bytes())
    given = [str(drawing.relative_to(tools.parent))] if drawing else []
    r = subprocess.run(["wine", str(sdk / "bin" / "exchange.exe"), "host", "--tool",
                        str(tool.relative_to(tools.parent)), "--previews",
                        str(where.relative_to(tools.parent)), *given],
                       cwd=str(tools.parent), env=desktop.env, capture_output=True, timeout=120)
    if r.returncode != 0:
        return [f"exit status {r.returncode}: {r.stderr.decode(errors='replace')}"]
    written = (where / "JWC_TEMP.TXT").read_bytes()
    lines = written.decode("cp932").split("\r\n")
    if lines[-1] != "" or lines[:-1] != EXPECTED_LINES[name]:
        return [f"JWC_TEMP.TXT is {written!r}, expected the lines {EXPECTED_LINES[name]}"]
    return []


def new_project(desktop, cmake, sdk, tools):
    """`exchange.exe new` as a Windows tool author uses it: the project written
    (the printed hint naming the zip's own folder), cross-built against the zip
    with its toolchain file, and its own test run by ctest through Wine; the
    built tool run by the host with its form answered headless (OK, then
    Cancel); a Python project refused with the reason."""
    exchange = ["wine", str(sdk / "bin" / "exchange.exe")]
    r = subprocess.run([*exchange, "new", "offset"], cwd=str(tools), env=desktop.env,
                       capture_output=True, timeout=120)
    if r.returncode != 0:
        return [f"exchange.exe new: exit status {r.returncode}: {r.stderr.decode(errors='replace')}"]
    errors = []
    hint = r.stdout.decode(errors="replace")
    # Wine shows the Linux root as the drive Z:; the folder, which holds a
    # blank, is one word of the shell the hint is for.
    words = [w for line in hint.splitlines() if "cmake -S" in line for w in shlex.split(line)]
    if f"-DCMAKE_PREFIX_PATH=Z:{sdk.as_posix()}" not in words:
        errors.append(f"the hint names no SDK folder of {sdk}: {hint!r}")
    project = tools / "offset"
    readme = (project / "README.md").read_text(encoding="utf-8")
    for form in ("```bat\nset JWW_FORM_ANSWERS=", "```powershell\n$env:JWW_FORM_ANSWERS"):
        if form not in readme:
            errors.append(f"the project's README lacks {form!r}")
    build = project / "build"
    for cmd in ([cmake, "-S", str(project), "-B", str(build),
                 f"-DCMAKE_TOOLCHAIN_FILE={sdk / 'cmake' / 'mingw-w64.cmake'}",
                 "-DCMAKE_BUILD_TYPE=Release",
                 f"-DJwwExchange_DIR={sdk / 'lib' / 'cmake' / 'JwwExchange'}"],
                [cmake, "--build", str(build)],
                [str(Path(cmake).with_name("ctest")), "--test-dir", str(build),
                 "--output-on-failure"]):
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=300, env=desktop.env)
        if r.returncode != 0:
            return errors + [f"{' '.join(cmd)} failed:\n{r.stdout}\n{r.stderr}"]
    if "100% tests passed, 0 tests failed out of 1" not in r.stdout:
        errors.append(f"ctest ran no test of the project:\n{r.stdout}")
    tool = build / "offset.exe"
    errors += check_imports(tool)
    exchange_file = tool.parent / "JWC_TEMP.TXT"
    for answers, expected in (("ok,radius=5,count=2", b"lg0\r\nly1\r\nci 0 0 5\r\nci 0 0 10\r\n"),
                              ("cancel", None)):
        r = subprocess.run([*exchange, "host", "--tool", str(tool.relative_to(tools))],
                           cwd=str(tools), env=dict(desktop.env, JWW_FORM_ANSWERS=answers),
                           capture_output=True, timeout=120)
        said = r.stdout.decode(errors="replace")
        if r.returncode != 0:
            errors.append(f"{answers}: exit status {r.returncode}: {r.stderr.decode(errors='replace')}")
        elif expected is not None and exchange_file.read_bytes() != expected:
            errors.append(f"{answers}: JWC_TEMP.TXT is {exchange_file.read_bytes()!r}")
        elif expected is None and "untouched" not in said:
            errors.append(f"{answers}: the host says {said!r}")
    r = subprocess.run([*exchange, "new", "--python", "numbering"], cwd=str(tools),
                       env=desktop.env, capture_output=True, timeout=120)
    refusal = r.stderr.decode(errors="replace")
    if r.returncode != 2 or "no Python module" not in refusal or (tools / "numbering").exists():
        errors.append(f"new --python: exit status {r.returncode}, {refusal!r}")
    return errors


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--zip", required=True, type=Path, help="the SDK's zip (make windows)")
    ap.add_argument("--cmake", default="cmake", help="the cmake to build the examples with")
    ap.add_argument("--work", required=True, type=Path, help="scratch directory (recreated)")
    args = ap.parse_args()

    work = args.work.resolve()
    end, failures = preflight("the tests of the Windows SDK", [], work)
    if end is not None:
        return end
    if not args.zip.is_file():
        print(f"FAIL: no SDK zip at {args.zip} (make windows)")
        return 1
    sdk, errors = unpack(args.zip, work / SDK_FOLDER)
    failures += run_case(f"the content of {args.zip.name}", lambda: errors)
    failures += run_case("its README, for a Windows tool author", lambda: readme_errors(sdk))
    failures += run_case("its README's cross-build commands, as written",
                         lambda: readme_cross_build(sdk))
    failures += run_case("its README's compiler lines, with the cross compiler",
                         lambda: readme_compiler_lines(sdk))
    tools = work / TOOLS_FOLDER
    failures += run_case("its examples cross-built from its own files",
                         lambda: build_examples(args.cmake, sdk, tools / "build"))
    built = [n for n in EXPECTED_LINES if (tools / "build" / f"{n}.exe").is_file()]
    for name in built:
        failures += run_case(f"{name}.exe needs only Windows' own DLLs",
                             lambda: check_imports(tools / "build" / f"{name}.exe"))

    sample = sdk / "examples" / "JWC_TEMP.TXT"

    def body(desktop):
        failed = sum(run_case(f"{name}.exe run by the zip's exchange.exe host"
                              + (" on its sample JWC_TEMP.TXT" if drawing else ""),
                              lambda: run_example(desktop, sdk, tools, name, drawing))
                     for name in built for drawing in (None, sample))
        failed += run_case("its README's commands under Wine, as written",
                           lambda: readme_under_wine(desktop, sdk))
        failed += run_case("its README's cmd lines, in Wine's cmd",
                           lambda: readme_in_cmd(desktop, sdk))
        return failed + run_case("a project of the zip's exchange.exe new, built and run",
                                 lambda: new_project(desktop, args.cmake, sdk, tools))

    failures += on_desktop(work, body)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
