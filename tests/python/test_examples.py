"""The example tools in Python, started by `exchange host` through their
launchers on the host's sample drawing, as the host starts any tool."""
import os
import shutil
import subprocess
import sys

from conftest import EXCHANGE, SOURCE

EXAMPLES = os.environ["JWW_PYTHON_EXAMPLES"]

# What each tool writes on the sample drawing, the same in C++ and in Python.
sys.path.insert(0, os.path.join(SOURCE, "tests", "sdk"))
from sdk_expected import EXPECTED as ALL_EXPECTED  # noqa: E402

EXPECTED = {name: ALL_EXPECTED[name] for name in (
    "midpoint_labels", "offset_copy", "move_selection", "number_circles", "drawing_label")}


def test_each_example_under_the_host(tmp):
    for tool, expected in EXPECTED.items():
        where = tmp / tool
        where.mkdir()
        for name in (tool, tool + ".py"):
            shutil.copy2(os.path.join(EXAMPLES, name), where / name)
        r = subprocess.run([EXCHANGE, "host", "--tool", str(where / tool)], capture_output=True,
                           text=True, timeout=60)
        assert r.returncode == 0, r.stdout + r.stderr
        written = (where / "JWC_TEMP.TXT").read_bytes().decode("cp932")
        assert written.split("\r\n") == expected + [""], r.stdout


def test_readme_shows_the_python_tool_as_it_runs():
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    with open(os.path.join(SOURCE, "examples", "python", "midpoint_labels.py"), encoding="utf-8") as f:
        source = f.read()
    assert "```python\n" + source + "```\n" in readme
