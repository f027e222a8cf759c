#!/usr/bin/env python3
"""The SDK zip for Windows as a tool author gets it, under Wine.

The zip is unpacked into a folder with a Japanese name (and a blank) and must
hold exactly the programs, headers, library, CMake package, its own README,
the licence, the format document, the examples with a sample exchange file and
the cross toolchain; the README's links must stay inside it. The zip's example
tools are cross-built from its own files alone, its toolchain and its CMake
package, must need only Windows' own DLLs, and are run by the zip's own
exchange.exe (`host`) on the built-in sample drawing and on the zip's sample
file, where each must write back the lines the examples document. A new
project written by the zip's `exchange.exe new` is cross-built the same way,
with the zip's toolchain file, and run with its form answered headless.

Exit status: 0 all cases passed, 1 a case failed, 77 skipped (no Wine here).
"""

import argparse
import re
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
                   *(f"docs/{f}" for f in GUIDE_FILES),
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


def readme_errors(sdk):
    """The README is the Windows author's: what it links is in the zip, and it
    speaks of no repository command."""
    text = (sdk / "README.md").read_text(encoding="utf-8")
    errors = [f"the README links {link}, which the zip lacks"
              for link in re.findall(r"\]\(([^)#]+)\)", text)
              if "://" not in link and not (sdk / link).exists()]
    errors += [f"the README speaks of {m.group(0)!r}" for m in NOT_FOR_WINDOWS.finditer(text)]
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
    """`exchange.exe new` as a Windows tool author uses it: the project written,
    cross-built against the zip, and the tool run by the host with its form
    answered headless (OK, then Cancel); gives the errors."""
    exchange = ["wine", str(sdk / "bin" / "exchange.exe")]
    r = subprocess.run([*exchange, "new", "offset"], cwd=str(tools), env=desktop.env,
                       capture_output=True, timeout=120)
    if r.returncode != 0:
        return [f"exchange.exe new: exit status {r.returncode}: {r.stderr.decode(errors='replace')}"]
    project = tools / "offset"
    for cmd in ([cmake, "-S", str(project), "-B", str(project / "build"),
                 f"-DCMAKE_TOOLCHAIN_FILE={sdk / 'cmake' / 'mingw-w64.cmake'}",
                 "-DCMAKE_BUILD_TYPE=Release",
                 f"-DJwwExchange_DIR={sdk / 'lib' / 'cmake' / 'JwwExchange'}"],
                [cmake, "--build", str(project / "build")]):
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
        if r.returncode != 0:
            return [f"{' '.join(cmd)} failed:\n{r.stdout}\n{r.stderr}"]
    tool = project / "build" / "offset.exe"
    errors = check_imports(tool)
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
        return failed + run_case("a project of the zip's exchange.exe new, built and run",
                                 lambda: new_project(desktop, args.cmake, sdk, tools))

    failures += on_desktop(work, body)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
