#!/usr/bin/env python3
"""The include graph by folders: every include line of ours reaches a folder
its own folder may use. The layers run one way (support below the platform
layer, both below the exchange library, the scene and the form kit above
it), a public header never reaches src/, and the SDK's clients in the tree
(the rectangle, the examples, the Python module) reach only include/."""
import os
import re
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

PUBLIC = ["include/support", "include/exchange", "include/form"]
# The library's insides, lowest first.
INSIDE = ["src/support", "src/platform", "src/exchange"]

# Each folder of sources and the folders its include lines may reach, its own
# included; a folder's subfolders (posix/, win32/, qt/) are part of it.
ALLOWED = {
    "include/support": ["include/support"],
    "include/exchange": ["include/support", "include/exchange"],
    "include/form": PUBLIC,
    "src/support": ["include/support", "src/support"],
    "src/platform": ["include/support", "src/support", "src/platform"],
    "src/exchange": PUBLIC[:2] + INSIDE,
    # The scene reads the drawing through the library's insides; the form
    # kit's preview carries it, as the exchange program does.
    "src/scene": PUBLIC[:2] + INSIDE + ["src/scene"],
    "src/form": PUBLIC + ["src/scene", "src/form"],
    "cli": PUBLIC + INSIDE + ["src/scene", "cli"],
    "tool": PUBLIC + ["tool"],
    "examples": PUBLIC + ["examples"],
    "python": PUBLIC + ["python"],
}
# The tests, benchmarks and fuzz targets reach whatever they check.
UNCHECKED = ["tests", "bench", "fuzz"]
# The first folder of an include line that names a public header.
PUBLIC_PREFIXES = {"support", "exchange", "form"}

SOURCE = re.compile(r"\.(h|cpp)(\.in)?$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def folder_of(path):
    """The folder of ALLOWED or UNCHECKED a path (from the root) lies in."""
    parts = path.split("/")
    return "/".join(parts[:2]) if parts[0] in ("include", "src") else parts[0]


def reached(root, source, name):
    """The folder the include line `name` of the file `source` reaches: a file
    beside the source or in its folder's top, else by its first folder
    (include/ for the public prefixes, generated headers included)."""
    for base in (os.path.dirname(source), folder_of(source)):
        candidate = os.path.normpath(os.path.join(base, name)).replace(os.sep, "/")
        if os.path.exists(os.path.join(root, candidate)):
            return folder_of(candidate)
    first = name.split("/")[0]
    return folder_of("include/" + name if first in PUBLIC_PREFIXES else name)


def sources(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        dirnames[:] = [d for d in dirnames if not d.startswith(".")
                       and not (rel == "." and d.startswith("build"))]
        for f in filenames:
            if SOURCE.search(f):
                yield os.path.relpath(os.path.join(dirpath, f), root).replace(os.sep, "/")


def violations(root):
    """Every include line that reaches a folder its file's folder may not, as
    "file: name", and every source in a folder the table does not know."""
    found = []
    for source in sources(root):
        folder = folder_of(source)
        if folder in UNCHECKED or source.startswith("cmake/"):
            continue
        if folder not in ALLOWED:
            found.append("%s: in a folder of no layer" % source)
            continue
        with open(os.path.join(root, source), encoding="utf-8") as f:
            for name in INCLUDE.findall(f.read()):
                if reached(root, source, name) not in ALLOWED[folder]:
                    found.append("%s: %s" % (source, name))
    return found


class IncludeLayers(unittest.TestCase):
    def test_the_tree_keeps_its_layers(self):
        self.assertEqual(violations(ROOT), [])

    def test_an_import_up_a_layer_and_an_sdk_client_inside_are_found(self):
        files = {
            "include/support/A.h": '#include "exchange/B.h"\n',   # up a layer
            "include/exchange/B.h": '#include "support/A.h"\n',
            "src/support/C.cpp": '#include "src/platform/D.h"\n',  # up a layer
            "src/platform/D.h": '#include "src/support/E.h"\n',
            "src/support/E.h": "",
            "tool/F.cpp": '#include "G.h"\n#include "src/support/E.h"\n',  # inside
            "tool/G.h": '#include "../src/support/E.h"\n',  # inside, by a relative path
            "tool/qt/H.cpp": '#include "qt/I.h"\n',  # not beside: the tool's own qt/
            "tool/qt/I.h": "",
            "extra/J.cpp": "",
        }
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            self.assertEqual(sorted(violations(root)), [
                "extra/J.cpp: in a folder of no layer",
                "include/support/A.h: exchange/B.h",
                "src/support/C.cpp: src/platform/D.h",
                "tool/F.cpp: src/support/E.h",
                "tool/G.h: ../src/support/E.h",
            ])


if __name__ == "__main__":
    sys.exit(unittest.main())
