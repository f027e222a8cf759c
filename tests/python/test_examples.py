"""The example tools in Python, started by `exchange host` through their
launchers on the host's sample drawing, as the host starts any tool."""
import os
import shutil
import subprocess
import sys

from conftest import EXCHANGE, SOURCE

EXAMPLES = os.environ["JWW_PYTHON_EXAMPLES"]

# What each tool writes on the sample drawing (layer group 0, layer 1, colour 2,
# and a polyline of three segments 160, 100 and 160 long), the same in C++ and in
# Python. A tool with a form is answered headless.
sys.path.insert(0, os.path.join(SOURCE, "tests", "sdk"))
from sdk_expected import EXPECTED as ALL_EXPECTED  # noqa: E402

EXPECTED = {name: ALL_EXPECTED[name] for name in (
    "midpoint_labels", "offset_copy", "move_selection", "number_circles", "drawing_label")}
EXPECTED["rings"] = ["lg0", "ly1", "ci 0 0 2.5", "ci 0 0 5", "ci 0 0 7.5"]
EXPECTED["enclosing_circle"] = ["lg0", "ly1", "ci 1 2 3"]
ANSWERS = {"rings": "ok,radius=2.5",  # the count offered at first: 3
           "enclosing_circle": "ok,cx=1,cy=2,r=3"}


def test_each_example_under_the_host(tmp):
    for tool, expected in EXPECTED.items():
        if not os.path.exists(os.path.join(EXAMPLES, tool)):
            continue  # built without the form kit
        where = tmp / tool
        where.mkdir()
        for name in (tool, tool + ".py"):
            shutil.copy2(os.path.join(EXAMPLES, name), where / name)
        env = dict(os.environ, **({"JWW_FORM_ANSWERS": ANSWERS[tool]} if tool in ANSWERS else {}))
        r = subprocess.run([EXCHANGE, "host", "--tool", str(where / tool)], capture_output=True,
                           text=True, timeout=60, env=env)
        assert r.returncode == 0, r.stdout + r.stderr
        written = (where / "JWC_TEMP.TXT").read_bytes().decode("cp932")
        assert written.split("\r\n") == expected + [""], r.stdout


def test_readme_shows_the_python_tool_as_it_runs():
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    with open(os.path.join(SOURCE, "examples", "python", "midpoint_labels.py"), encoding="utf-8") as f:
        source = f.read()
    assert "```python\n" + source + "```\n" in readme
