"""The library as a tool author gets it: the example tools run under
`exchange host`, built in the tree and once more as an outside project against
the installed SDK (CMake package and pkg-config, the README's recipes as
written), the installed file list, a compiler below C++20, and the Debian
packages: their split, dependencies, stripping and copyright, the -dev package
alone building the examples, installation and removal."""
import glob
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from sdk_expected import (EXAMPLE_FILES, EXPECTED, FORM_LIBRARY, FORM_PACKAGE_FILES, GUIDE_FILES,
                          PUBLIC_HEADERS, PYTHON_EXAMPLE_FILES, QT_PUBLIC_HEADERS)

EXCHANGE = os.environ["EXCHANGE"]
BUILD = os.environ["JWW_BUILD"]
SOURCE = os.environ["JWW_SOURCE"]
CMAKE = os.environ["CMAKE"]
CPACK = os.environ["CPACK"]
CXX = os.environ["CXX"]
# The example tools built in the tree, by name.
IN_TREE_TOOLS = {os.path.basename(p): p for p in os.environ["EXAMPLE_TOOLS"].split(",")}
PROGRAMS = os.environ["PROGRAMS"].split(",")  # the programs the build installs
# The Python package's files and directory, relative to the prefix, where it is built.
PYTHON_FILES = set(filter(None, os.environ.get("PYTHON_FILES", "").split(",")))
PYTHON_DIR = os.environ.get("PYTHON_DIR", "")


def check(cmd, **kw):
    r = subprocess.run(cmd, capture_output=True, text=True, **kw)
    if r.returncode != 0:
        raise AssertionError(f"{' '.join(cmd)} failed ({r.returncode}):\n{r.stdout}\n{r.stderr}")
    return r.stdout


def installed_files(root):
    files = set()
    for dirpath, _, names in os.walk(root):
        for n in names:
            files.add(os.path.relpath(os.path.join(dirpath, n), root))
    return files


def doc_files(package, *extra):
    return {f"share/doc/{package}/{f}" for f in ("copyright", "README.md", *extra)}


def package_files(libdir, lib_files):
    """The files of each Debian package (the install's components), relative to
    the prefix, for the programs and the module this build makes."""
    cmake = f"{libdir}/cmake/JwwExchange"
    form_header = "form/JwwForm.h"
    python_form = {f for f in PYTHON_FILES if os.path.basename(f).startswith(("form.", "_form"))}
    packages = {
        "libjwwgaibu-dev": {f"include/jwwexchange/{h}" for h in PUBLIC_HEADERS - {form_header}}
        | {f"{libdir}/{f}" for f in lib_files}
        | {f"{cmake}/JwwExchangeConfig.cmake", f"{cmake}/JwwExchangeConfigVersion.cmake",
           f"{cmake}/JwwExchangeTargets.cmake", f"{libdir}/pkgconfig/jwwgaibu.pc"}
        | doc_files("libjwwgaibu-dev", "format.md", *GUIDE_FILES,
                    *(f"examples/{f}" for f in EXAMPLE_FILES + PYTHON_EXAMPLE_FILES)),
        "libjwwgaibu-form-dev": {f"include/jwwexchange/{h}" for h in {form_header} | QT_PUBLIC_HEADERS}
        | {f"{libdir}/{FORM_LIBRARY}", f"{libdir}/pkgconfig/jwwform.pc"}
        | {f"{cmake}/{f}" for f in FORM_PACKAGE_FILES} | doc_files("libjwwgaibu-form-dev"),
        "jwwexchange": {"bin/exchange", "share/man/man1/exchange.1",
                        "share/bash-completion/completions/exchange"} | doc_files("jwwexchange"),
    }
    if "rectangle" in PROGRAMS:
        packages["jwwexchange-rectangle"] = {"bin/rectangle"} | doc_files("jwwexchange-rectangle")
    if PYTHON_FILES:
        packages["python3-jwwgaibu"] = (PYTHON_FILES - python_form) | doc_files("python3-jwwgaibu")
    if python_form:
        packages["python3-jwwgaibu-form"] = python_form | doc_files("python3-jwwgaibu-form")
    return packages


def expected_files(libdir, lib_files):
    return set().union(*package_files(libdir, lib_files).values())


def without_config_targets(files):
    """The file list without the per-build-type targets files, which are checked apart."""
    return {f for f in files if "Targets-" not in f}


class TempDir(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="jww-sdk-test-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def run_under_host(self, tool, name, drawing=None, answers=None):
        """Runs the tool alone in a directory under `exchange host`, on the given
        drawing file or the host's sample, its form (if any) answered headless by
        answers; gives the lines it wrote back."""
        where = self.path("run-" + name)
        os.makedirs(where)
        copy = os.path.join(where, os.path.basename(tool))
        shutil.copy2(tool, copy)
        env = dict(os.environ, JWW_FORM_ANSWERS=answers) if answers else None
        check([EXCHANGE, "host", "--tool", copy, "--previews", where, *([drawing] if drawing else [])],
              env=env)
        with open(os.path.join(where, "JWC_TEMP.TXT"), "rb") as f:
            data = f.read()
        self.assertTrue(data.endswith(b"\r\n"), data)
        return data.decode("cp932").split("\r\n")[:-1]

    def assert_examples_work(self, tools, how):
        for name, tool in tools.items():
            with self.subTest(how=how, tool=name):
                self.assertEqual(self.run_under_host(tool, f"{how}-{name}"), EXPECTED[name])


class InTree(TempDir):
    def test_examples_under_the_host(self):
        self.assert_examples_work(IN_TREE_TOOLS, "in-tree")

    def test_moving_from_the_first_indicated_point_to_the_second(self):
        drawing = self.path("points.txt")
        with open(drawing, "wb") as f:
            f.write(b"hp1 10 10\r\nhp2 15 5\r\nlg0\r\nly1\r\nlc3\r\nci 10 10 3\r\n"
                    b"pl\r\n0 0 10 0\r\n10 0 10 10\r\n#\r\n")
        # Moved by (5, -5); after S_Init the circle's attributes, then the polyline.
        self.assertEqual(self.run_under_host(IN_TREE_TOOLS["move_selection"], "points", drawing),
                         ["lg0", "ly1", "lc3", "lt1", "ci 15 5 3", "pl", "5 -5 15 -5",
                          "15 -5 15 5", "#"])

    def test_readme_shows_the_circle_tool_as_it_compiles(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        with open(os.path.join(SOURCE, "examples", "circle_tool.cpp"), encoding="utf-8") as f:
            source = f.read()
        self.assertIn("```cpp\n" + source + "```\n", readme)

    def test_tools_guide_shows_each_example_whole(self):
        with open(os.path.join(SOURCE, "docs", "tools.md"), encoding="utf-8") as f:
            guide = f.read()
        shown = re.findall(r"^`(examples/[\w/]+\.(?:cpp|py))`:\n\n```\w+\n(.*?)```$", guide,
                           re.M | re.S)
        self.assertEqual(len(shown), 8)  # four tools, in C++ and in Python
        for name, code in shown:
            with open(os.path.join(SOURCE, name), encoding="utf-8") as f:
                self.assertEqual(code, f.read(), name)

    def test_tools_guide_shows_the_form_examples_as_they_are(self):
        with open(os.path.join(SOURCE, "docs", "tools.md"), encoding="utf-8") as f:
            guide = f.read()
        for language, example in (("cpp", "rings.cpp"), ("python", os.path.join("python", "rings.py"))):
            with open(os.path.join(SOURCE, "examples", example), encoding="utf-8") as f:
                self.assertIn(f"```{language}\n" + f.read() + "```\n", guide)

    def test_format_guide_worked_example(self):
        with open(os.path.join(SOURCE, "docs", "format.md"), encoding="utf-8") as f:
            guide = f.read()
        example = guide[guide.index("## A worked example"):]
        handed, written = [block.split("\n", 1)[1] for block in example.split("```")[1:4:2]]
        drawing = self.path("handed.txt")
        with open(drawing, "wb") as f:
            f.write(handed.encode("cp932"))
        lines = self.run_under_host(IN_TREE_TOOLS["midpoint_labels"], "guide", drawing)
        self.assertEqual(lines, written.splitlines())


class Subproject(TempDir):
    def test_library_alone_inside_another_project(self):
        build = self.path("build")
        check([CMAKE, "-S", os.path.join(SOURCE, "tests", "sdk", "subproject"), "-B", build,
               f"-DJWW_SOURCE={SOURCE}", f"-DCMAKE_CXX_COMPILER={CXX}"])
        targets = check([CMAKE, "--build", build, "--target", "help"])
        self.assertIn(" jwwgaibu\n", targets)
        for program in ("exchange", "rectangle", "myfunc_test", "midpoint_labels"):
            self.assertNotIn(f" {program}\n", targets)
        check([CMAKE, "--build", build, "--parallel", "4"])
        tool = os.path.join(build, "circle_tool")
        self.assertEqual(self.run_under_host(tool, "subproject"), EXPECTED["circle_tool"])


class Installed(TempDir):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="jww-sdk-prefix-")
        check([CMAKE, "--install", BUILD, "--prefix", cls.prefix])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def lib_files(self):
        return {os.path.basename(p) for p in glob.glob(os.path.join(self.prefix, "lib", "libjwwgaibu*"))}

    def test_file_list(self):
        files = installed_files(self.prefix)
        self.assertEqual(without_config_targets(files), expected_files("lib", self.lib_files()))
        self.assertTrue(self.lib_files() & {"libjwwgaibu.a", "libjwwgaibu.so"}, files)
        self.assertEqual(len([f for f in files if "JwwExchangeTargets-" in f]), 1, files)
        self.assertEqual(len([f for f in files if "JwwExchangeFormTargets-" in f]), 1, files)

    def test_python_module_from_the_prefix(self):
        if not PYTHON_FILES:
            self.skipTest("the Python module is not built")
        site = os.path.join(self.prefix, PYTHON_DIR)
        out = check([os.environ["PYTHON"], "-c",
                     "import jwwgaibu; jg = jwwgaibu.TJGdata(); jg.A_Line(0, 0, 3, 4); "
                     "print(jwwgaibu.__file__, jg.EntLine[0].x2, jwwgaibu.RealToText(0.5))"],
                    env={**os.environ, "PYTHONPATH": site})
        self.assertEqual(out.split(), [os.path.join(site, "jwwgaibu", "__init__.py"), "3.0", "0.5"])

    def test_examples_built_with_find_package(self):
        build = self.path("build")
        check([CMAKE, "-S", os.path.join(SOURCE, "examples"), "-B", build,
               f"-DCMAKE_PREFIX_PATH={self.prefix}", f"-DCMAKE_CXX_COMPILER={CXX}"])
        check([CMAKE, "--build", build])
        tools = {n: os.path.join(build, n) for n in EXPECTED}
        self.assert_examples_work(tools, "find_package")
        # The desktop's X11 library is loaded at run time, if at all, never linked.
        if shutil.which("readelf"):
            needed = check(["readelf", "--dynamic", tools["circle_tool"]])
            self.assertIn("(NEEDED)", needed)
            self.assertNotIn("libX11", needed)

    def test_examples_built_with_pkg_config(self):
        if shutil.which("pkg-config") is None:
            self.skipTest("no pkg-config")
        env = dict(os.environ, PKG_CONFIG_PATH=os.path.join(self.prefix, "lib", "pkgconfig"))
        flags = check(["pkg-config", "--cflags", "--libs", "jwwgaibu"], env=env).split()
        # A shared library outside the loader's paths is found through the run path.
        libdir = check(["pkg-config", "--variable=libdir", "jwwgaibu"], env=env).strip()
        flags.append(f"-Wl,-rpath,{libdir}")
        tools = {}
        for name in EXPECTED:
            tools[name] = self.path(name)
            check([CXX, "-std=c++20", os.path.join(SOURCE, "examples", name + ".cpp"),
                   "-o", tools[name], *flags])
        self.assert_examples_work(tools, "pkg-config")

    def test_readme_pkg_config_recipes(self):
        """The README's two command lines, as written: the plain one on this prefix,
        the eval form on one whose path holds a blank and Japanese letters."""
        if shutil.which("pkg-config") is None:
            self.skipTest("no pkg-config")
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        recipe = readme[readme.index("With pkg-config:"):]
        plain = re.search(r"^c\+\+ .*\$\(pkg-config .*$", recipe, re.M).group(0)
        evaluated = re.search(r"^eval .*$", recipe, re.M).group(0)
        odd = self.path("SDK フォルダ")
        check([CMAKE, "--install", BUILD, "--prefix", odd, "--component", "dev"])
        for label, prefix, line in (("plain", self.prefix, plain), ("eval", odd, evaluated)):
            with self.subTest(label):
                work = self.path("recipe-" + label)
                os.makedirs(work)
                shutil.copy(os.path.join(SOURCE, "examples", "circle_tool.cpp"), work)
                env = dict(os.environ, PKG_CONFIG_PATH=os.path.join(prefix, "lib", "pkgconfig"))
                check(["sh", "-c", line], cwd=work, env=env)
                self.assertEqual(self.run_under_host(os.path.join(work, "circle_tool"),
                                                     "recipe-" + label),
                                 EXPECTED["circle_tool"])

    def test_readme_pkg_config_line_links_a_form_tool(self):
        """The README's line for a tool with a form, as written: jwwform's pkg-config
        file alone links the rings example, which then answers headless."""
        if shutil.which("pkg-config") is None:
            self.skipTest("no pkg-config")
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        line = re.search(r"^c\+\+ .*\$\(pkg-config .*jwwform.*$", readme, re.M).group(0)
        work = self.path("form-recipe")
        os.makedirs(work)
        shutil.copy(os.path.join(SOURCE, "examples", "rings.cpp"), work)
        env = dict(os.environ, PKG_CONFIG_PATH=os.path.join(self.prefix, "lib", "pkgconfig"))
        check(["sh", "-c", line], cwd=work, env=env)
        self.assertEqual(self.run_under_host(os.path.join(work, "rings"), "form-recipe",
                                             answers="ok,radius=5,count=2"),
                         ["lg0", "ly1", "ci 0 0 5", "ci 0 0 10"])

    def test_exchange_new_projects_pass_their_own_tests(self):
        """`exchange new` as a tool author uses it: the project written, then built
        against this install and its own test run (C++), or its test run with the
        installed module (Python)."""
        exchange = os.path.join(self.prefix, "bin", "exchange")
        env = dict(os.environ, PATH=os.path.join(self.prefix, "bin") + os.pathsep + os.environ["PATH"])
        env.pop("JWW_FORM_ANSWERS", None)
        project = self.path("offset")
        said = check([exchange, "new", project])
        self.assertIn(f"-DCMAKE_PREFIX_PATH={self.prefix}\n", said)  # its own, not a placeholder
        build = os.path.join(project, "build")
        check([CMAKE, "-S", project, "-B", build, f"-DCMAKE_PREFIX_PATH={self.prefix}",
               f"-DCMAKE_CXX_COMPILER={CXX}"], env=env)
        check([CMAKE, "--build", build], env=env)
        ctest = os.path.join(os.path.dirname(CMAKE), "ctest")
        out = check([ctest, "--test-dir", build, "--output-on-failure"], env=env)
        self.assertIn("100% tests passed", out)
        if not PYTHON_FILES:
            return
        # The launcher and the test find the module and the program of the SDK
        # that wrote them: no PATH, no PYTHONPATH.
        project = self.path("numbering")
        check([exchange, "new", "--python", project])
        plain = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "JWW_FORM_ANSWERS")}
        check([os.environ["PYTHON"], "-m", "unittest", "-v", "test_numbering"], cwd=project,
              env=plain)

    def test_rectangle_tool_built_against_the_installed_sdk(self):
        """The rectangle tool's sources alone (a copy of tool/, nothing else of
        the tree beside it) build against the installed SDK, warning-free."""
        if "rectangle" not in PROGRAMS:
            self.skipTest("the Qt tool is not built")
        root = self.path("src")
        shutil.copytree(os.path.join(SOURCE, "tool"), os.path.join(root, "tool"))
        build = self.path("build-tool")
        check([CMAKE, "-S", os.path.join(root, "tool"), "-B", build,
               f"-DCMAKE_PREFIX_PATH={self.prefix}", f"-DCMAKE_CXX_COMPILER={CXX}",
               "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wpedantic -Werror"])
        check([CMAKE, "--build", build, "--parallel", "4"])
        self.assertTrue(os.access(os.path.join(build, "rectangle"), os.X_OK))

    def test_a_tool_with_names_of_its_own_beside_using_namespace_std_compiles(self):
        """At global scope the headers put only the interface's names: a tool's
        own kLine, string, Store, ... (used, so that a second one would be
        ambiguous) beside std's names compile."""
        source = self.path("std_tool.cpp")
        with open(source, "w", encoding="utf-8") as f:
            f.write('#include "exchange/JwwGaibu.h"\n'
                    '#include "exchange/JwwVersion.h"\n'
                    "#include <string>\n#include <vector>\n"
                    "using namespace std;\n"
                    "constexpr int kLine = 7, kSolidG = 8;\n"
                    "constexpr double kTolerance = 0.5;\n"
                    "struct CommandBuffer {};\nstruct LargeArray {};\nstruct TJGdataProbe {};\n"
                    "struct EntKind {};\n"
                    "int Store(int v) { return v; }\n"
                    "bool NearZero(double v) { return v == 0; }\n"
                    "bool PointsCoincide(double a, double b) { return a == b; }\n"
                    "int RealToChars(int v) { return v; }\n"
                    "int GrowForCount(int v) { return v; }\n"
                    'string name = "circle";\n'
                    "vector<Integer> counts;\n"
                    "int main() {\n"
                    "  TJGdata jg;\n"
                    "  TJwwEntLine line{};\n"
                    "  Double length = PointDistance(line.x1, line.y1, line.x2, line.y2);\n"
                    "  Boolean empty = jg.Lines().empty() && !NearZero(kTolerance) &&\n"
                    "                  PointsCoincide(length, 0.0);\n"
                    '  jww::string text = RealToText(StrToRealZ(u"2.5")) + u"mm";\n'
                    "  CommandBuffer b;\n  LargeArray a;\n  TJGdataProbe p;\n  EntKind k;\n"
                    "  (void)b, (void)a, (void)p, (void)k;\n"
                    "  return static_cast<int>(name.size() + text.size()) + Store(kLine) +\n"
                    "         RealToChars(kSolidG) + GrowForCount(empty) + JWW_VERSION_MAJOR * 0;\n"
                    "}\n")
        check([CXX, "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Wpedantic", "-Werror",
               "-I", os.path.join(self.prefix, "include", "jwwexchange"), source])

    def test_what_a_tool_cannot_reach(self):
        """The command buffer's mutators, the large arrays' memory and the test
        probe stay out of a tool's reach: each line below fails to compile."""
        include = os.path.join(self.prefix, "include", "jwwexchange")
        for name, line in [("Store", 'jg.t_Mem.Store(0, u"0 0 1 1");'),
                           ("StoreAscii", 'jg.t_Mem.StoreAscii(0, "0 0 1 1");'),
                           ("clear", "jg.t_Mem.clear();"),
                           ("Release", "jg.t_Mem.Release();"),
                           ("Take", "jww::detail::LargeBlocks::Take(64, 8);"),
                           ("TJGdataProbe", "jww::TJGdataProbe::ReadTempLine(jg, u\"lg1\");")]:
            with self.subTest(name=name):
                source = self.path(f"reach_{name}.cpp")
                with open(source, "w", encoding="utf-8") as f:
                    f.write('#include "exchange/JwwGaibu.h"\n'
                            f"int main() {{\n  TJGdata jg;\n  {line}\n}}\n")
                r = subprocess.run([CXX, "-std=c++20", "-fsyntax-only", "-I", include, source],
                                   capture_output=True, text=True)
                self.assertNotEqual(r.returncode, 0, line)
                self.assertIn(name, r.stderr)

    def test_each_public_header_compiles_alone(self):
        include = os.path.join(self.prefix, "include", "jwwexchange")
        # The Qt helpers with Qt's own flags beside the SDK's, as a Qt tool has them.
        qt = check(["pkg-config", "--cflags", "Qt6Widgets"]).split() + ["-fPIC"]
        for header in sorted(PUBLIC_HEADERS | QT_PUBLIC_HEADERS):
            with self.subTest(header=header):
                source = self.path(header.replace("/", "_") + ".cpp")
                with open(source, "w") as f:
                    f.write(f'#include "{header}"\n')
                check([CXX, "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Wpedantic",
                       "-Werror", "-I", include, source]
                      + (qt if header in QT_PUBLIC_HEADERS else []))

    def test_below_cxx20_one_error_names_the_requirement(self):
        include = os.path.join(self.prefix, "include", "jwwexchange")
        for header in sorted(PUBLIC_HEADERS - {"exchange/JwwVersion.h"}):
            for standard in ("-std=c++17", "-std=c++14"):
                with self.subTest(header=header, standard=standard):
                    source = self.path(header.replace("/", "_") + "-old.cpp")
                    with open(source, "w") as f:
                        f.write(f'#include "{header}"\nint main() {{}}\n')
                    r = subprocess.run([CXX, standard, "-fsyntax-only", "-I", include, source],
                                       capture_output=True, text=True)
                    self.assertNotEqual(r.returncode, 0)
                    errors = [l for l in r.stderr.splitlines() if "error:" in l]
                    self.assertIn("needs C++20: compile with -std=c++20", errors[0])
                    # Nothing but the message and the stop right after it.
                    self.assertLessEqual(len(errors), 2, r.stderr)
                    self.assertTrue(all("JwwExport.h" in l for l in errors), r.stderr)

    def test_version_file_takes_the_same_major_version_only(self):
        """Asked as find_package asks it: a wanted version in, compatible or not out."""
        version_file = os.path.join(self.prefix, "lib", "cmake", "JwwExchange",
                                    "JwwExchangeConfigVersion.cmake")
        for wanted, compatible in [("1.0.0", True), ("1.0", True), ("1", True),
                                   ("2.0.0", False), ("0.9", False), ("1.1", False)]:
            with self.subTest(wanted=wanted):
                parts = (wanted.split(".") + ["0", "0"])[:3]
                script = self.path(f"ask-{wanted}.cmake")
                with open(script, "w") as f:
                    f.write(f"set(PACKAGE_FIND_VERSION {wanted})\n"
                            f"set(PACKAGE_FIND_VERSION_MAJOR {parts[0]})\n"
                            f"set(PACKAGE_FIND_VERSION_MINOR {parts[1]})\n"
                            f"set(PACKAGE_FIND_VERSION_PATCH {parts[2]})\n"
                            f"set(PACKAGE_FIND_VERSION_COUNT {len(wanted.split('.'))})\n"
                            f"include({version_file})\n"
                            f"message(\"compatible=${{PACKAGE_VERSION_COMPATIBLE}}\")\n")
                r = subprocess.run([CMAKE, "-P", script], capture_output=True, text=True)
                self.assertIn(f"compatible={'TRUE' if compatible else 'FALSE'}", r.stderr)


def deb_files(deb):
    """The files of a .deb, relative to /usr."""
    listing = check(["dpkg-deb", "--contents", deb])
    # Mode, owner, size, date, time, path (and for a link "->" and its target).
    return {line.split()[5].removeprefix("./usr/") for line in listing.splitlines()
            if not line.startswith("d")}


class DebianPackage(TempDir):
    """The packages as `make package` makes them, here from this build's tree."""

    @classmethod
    def setUpClass(cls):
        if shutil.which("dpkg-deb") is None:
            raise unittest.SkipTest("no dpkg-deb")
        cls.out = tempfile.mkdtemp(prefix="jww-sdk-debs-")
        check([CPACK, "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
               "-B", cls.out])
        cls.debs = {check(["dpkg-deb", "--field", deb, "Package"]).strip(): deb
                    for deb in glob.glob(os.path.join(cls.out, "*.deb"))}
        cls.dbgsym = {os.path.basename(d).split("_")[0].removesuffix("-dbgsym")
                      for d in glob.glob(os.path.join(cls.out, "*.ddeb"))}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out, ignore_errors=True)

    def field(self, package, name):
        return check(["dpkg-deb", "--field", self.debs[package], name]).strip()

    def unpacked(self, package):
        where = self.path("unpacked-" + package)
        check(["dpkg-deb", "--extract", self.debs[package], where])
        return where

    def libs(self):
        return {os.path.basename(f) for f in deb_files(self.debs["libjwwgaibu-dev"])
                if os.path.basename(f).startswith("libjwwgaibu")}

    def test_split_by_what_people_install(self):
        expected = package_files("lib", self.libs())
        self.assertEqual(set(self.debs), set(expected))
        for package, deb in self.debs.items():
            with self.subTest(package=package):
                self.assertEqual(without_config_targets(deb_files(deb)), expected[package])
                self.assertNotIn("localhost", self.field(package, "Maintainer"))
                self.assertRegex(self.field(package, "Maintainer"), r"^[^<>]+ <[^@<>]+@[^@<>]+\.[a-z]+>$")

    def test_dependencies_are_those_of_the_binaries(self):
        depends = {p: self.field(p, "Depends") for p in self.debs}
        self.assertNotIn("qt", depends["libjwwgaibu-dev"].lower())
        self.assertIn("libstdc++6", depends["jwwexchange"])
        self.assertNotIn("qt", depends["jwwexchange"].lower())
        # Qt only where a toolkit is used: the rectangle tool and the form kit's packages.
        for package in ("jwwexchange-rectangle", "python3-jwwgaibu-form"):
            if package in depends:
                self.assertIn("libqt6widgets6", depends[package])
        self.assertIn("qt6-base-dev", depends["libjwwgaibu-form-dev"])
        self.assertIn("libjwwgaibu-dev (= ", depends["libjwwgaibu-form-dev"])
        if "python3-jwwgaibu" in depends:
            major, minor = check([os.environ["PYTHON"], "-c",
                                  "import sys; print(*sys.version_info[:2])"]).split()
            self.assertIn(f"python3 (>= {major}.{minor}~), python3 (<< {major}.{int(minor) + 1})",
                          depends["python3-jwwgaibu"])
            self.assertNotIn("qt", depends["python3-jwwgaibu"].lower())

    def test_binaries_stripped_their_debugging_information_apart(self):
        for package in self.debs:
            root = self.unpacked(package)
            for dirpath, _, names in os.walk(root):
                for name in names:
                    path = os.path.join(dirpath, name)
                    with open(path, "rb") as f:
                        magic = f.read(8)
                    if magic[:4] != b"\x7fELF" and magic != b"!<arch>\n":
                        continue
                    with self.subTest(package=package, file=name):
                        sections = check(["readelf", "--section-headers", "--wide", path])
                        self.assertNotIn(".debug_info", sections)
                        if magic[:4] == b"\x7fELF":
                            self.assertIn(package, self.dbgsym)

    def test_copyright_is_the_licence_machine_readable(self):
        with open(os.path.join(SOURCE, "LICENSE"), encoding="utf-8") as f:
            licence = f.read().strip().split("\n")
        indented = "\n".join(" " + (line or ".") for line in licence)
        for package in self.debs:
            with self.subTest(package=package):
                with open(os.path.join(self.unpacked(package), "usr", "share", "doc", package,
                                       "copyright"), encoding="utf-8") as f:
                    copyright = f.read()
                self.assertTrue(copyright.startswith(
                    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
                self.assertIn("\nFiles: *\n", copyright)
                self.assertIn("\nLicense: BSL-1.0\n" + indented + "\n", copyright)

    def dpkg(self, root):
        """dpkg on a throwaway root of its own, never this machine's."""
        for d in ("var/lib/dpkg/info", "var/lib/dpkg/updates"):
            os.makedirs(os.path.join(root, d), exist_ok=True)
        open(os.path.join(root, "var/lib/dpkg/status"), "a").close()
        return ["dpkg", f"--root={root}", "--log=/dev/null", "--force-not-root",
                "--force-script-chrootless"]

    def test_dev_package_alone_builds_the_examples(self):
        if shutil.which("dpkg") is None:
            self.skipTest("no dpkg")
        root = self.path("root")
        dpkg = self.dpkg(root)
        check([*dpkg, "--install", self.debs["libjwwgaibu-dev"]])  # no dependencies to force
        usr = os.path.join(root, "usr")
        build = self.path("build")
        check([CMAKE, "-S", os.path.join(usr, "share", "doc", "libjwwgaibu-dev", "examples"),
               "-B", build, f"-DCMAKE_PREFIX_PATH={usr}", f"-DCMAKE_CXX_COMPILER={CXX}"])
        check([CMAKE, "--build", build])
        self.assert_examples_work({n: os.path.join(build, n) for n in EXPECTED}, "dev-package")

    def test_install_and_removal(self):
        if shutil.which("dpkg") is None:
            self.skipTest("no dpkg")
        root = self.path("root")
        dpkg = self.dpkg(root)
        check([*dpkg, "--force-depends", "--install", *self.debs.values()])
        self.assertEqual(without_config_targets(installed_files(os.path.join(root, "usr"))),
                         expected_files("lib", self.libs()))
        check([*dpkg, "--remove", *self.debs])
        self.assertEqual(installed_files(os.path.join(root, "usr")), set())


if __name__ == "__main__":
    unittest.main()
