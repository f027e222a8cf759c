"""The same operations through Python and through `exchange call` write the same
bytes and leave the same public state, on a table of scripts and on random ones."""
import json
import random
import subprocess

import pytest

from conftest import EXCHANGE, FIXTURES, public, run_call, run_python, state_of

EVERY_KIND = FIXTURES[0]
CP932 = FIXTURES[3]

SCRIPTS = {
    "the rectangle tool's commands": (CP932, [
        ("S_Init",), ("S_LGrp", 0), ("S_Lay", 1), ("S_Col", 2, 0), ("S_Ltp", 1, 0), ("S_Wid", 0),
        ("S_Line", 0.0, 0.0, 100.0, 0.0), ("S_Line", 100, 0, 100, 50.5),
        ("S_Line", 1e-11, 0.0, 0.0, 0.0)]),
    "texts, fonts and dimensions": (EVERY_KIND, [
        ("S_Init",), ("S_Mjs", 0, 3.5, 3.5, 0.0, 2, 0), ("S_Font", "Noto Sans Mono"),
        ("S_Text", 1, 0, 0, 10, 0, '半径 "25"'), ("S_Font", "<>"), ("S_Mbs", 9),
        ("S_Dim", 0, 0, 30, 40, 10, 10, 1, 0, " "), ("S_Comment", "メモ")]),
    "attribute flags in their three forms": (None, [
        ("S_Init",), ("S_Attr", 31), ("S_Attr", True, False, True, False, True),
        ("S_Attr", 0, 0, 0, 1, 0), ("S_Ten", 1.5, -2.5)]),
    "polylines, marks, circles and arcs": (None, [
        ("S_Init",), ("S_PLineReset",), ("S_PLineSet", 0, 0, 1, 0), ("S_PLineSet", 1, 0, 1, 1),
        ("S_PLine",), ("S_PLineStart",), ("S_Line", 0, 0, 5, 5), ("S_PLineEnd",),
        ("S_Mark", 1, 2, 0.0, 45, 12), ("S_Circle", 0, 0, 1e-10), ("S_Circle", 0, 0, 9e-11),
        ("S_Arc", 0, 0, 5, 0, 90, 0, 0)]),
    "solids and solid colours": (None, [
        ("S_Init",), ("S_SColRGB", 255, 128, 0), ("S_Solid2", 0, 0, 1, 0),
        ("S_Solid3", 0, 0, 1, 0, 1, 1), ("S_SCol", 65280), ("S_Solid4", 0, 0, 1, 0, 1, 1, 0, 1),
        ("S_SolidC", 0, 0, 5, 1, 0, 0, 90, 100), ("S_SolidD", 0, 0, 5, 1, 0, 0, 90, 0),
        ("S_SolidO", 0, 0, 5, 1, 0, 0, 90, 2), ("S_SolidG", 0, 0, 5, 1, 0, 0, 90, 2)]),
    "builders, then re-emission with overrides": (EVERY_KIND, [
        ("A_Col", 3, 0), ("A_Line", 0, 0, 1, 1), ("A_Text", 1, 0, 0, 1, 0, "新しい"),
        ("A_Solid4", 0, 0, 1, 0, 1, 0, 0, 1), ("A_SColRGB", 1, 2, 300), ("A_SolidO", 0, 0, 5, 1, 0, 0, 90, 2),
        ("S_Init",), ("S_EntAll", -1, 99, 10, -1, 2, -1, 3, 65535)]),
    "re-emission grouped by polyline": (EVERY_KIND, [
        ("S_Init",), ("S_EntAllp", 3, 4, -1, -1, -1, 5, -1, 0)]),
    "an empty buffer, and one emptied": (EVERY_KIND, [
        ("S_Init",), ("S_Line", 0, 0, 1, 1), ("StopJwwGaibu",)]),
    "raw lines and the area": (EVERY_KIND, [
        ("S_Init",), ("SendMem", "lc2"), ("S_Area",), ("SendMem", "")]),
}


def written_by_both(tmp, drawing, script):
    out_c, out_py = tmp / "call.txt", tmp / "python.txt"
    run_call(drawing, [*script, ("SaveTempFile", str(out_c))])
    jg = run_python(drawing, script)
    assert jg.SaveTempFile(str(out_py)) is True
    return out_c.read_bytes(), out_py.read_bytes(), jg


@pytest.mark.parametrize("name", SCRIPTS)
def test_table_of_scripts(tmp, name):
    drawing, script = SCRIPTS[name]
    by_call, by_python, _ = written_by_both(tmp, drawing, script)
    assert by_python == by_call


def operations():
    """The operations `exchange call` offers, with their argument kinds."""
    text = subprocess.run([EXCHANGE, "call", "--help"], capture_output=True, text=True).stdout
    ops = []
    for line in text.split("Operations:", 1)[1].splitlines():
        words = line.split()
        if words and words[0] not in ("OpenTempFile", "SaveTempFile", "S_EntAll", "S_EntAllp"):
            ops.append((words[0], words[1:]))
    return ops


INTEGERS = [-2147483648, -7, -3, -1, 0, 1, 2, 3, 5, 9, 10, 15, 16, 30000, 30001, 100, 255,
            16777215, 2147483647]
REALS = [0.0, -0.0, 1e-10, 9e-11, -2.5, 0.1, 1.0, 100.0, 1e20, 1.5e-5, 123456789012345.6]
TEXTS = ["", " ", "<>", "abc", "日本 語", "a\"b", "\U0001F600", "x\udc80y", "\ud800", "ｶﾀｶﾅ",
         "\u3000", "10〜20"]


def random_argument(kind, rnd):
    if kind == "integer":
        return rnd.choice(INTEGERS)
    if kind == "real":
        return rnd.choice(REALS) if rnd.random() < 0.5 else round(rnd.uniform(-1000, 1000), 3)
    if kind == "true/false":
        return rnd.random() < 0.5
    return rnd.choice(TEXTS)


@pytest.mark.parametrize("seed", range(12))
def test_random_scripts(tmp, seed):
    rnd = random.Random(seed)
    ops = operations()
    script = [("S_Init",)]
    for _ in range(60):
        name, kinds = rnd.choice(ops)
        script.append((name, *(random_argument(k, rnd) for k in kinds)))
    if seed % 2:
        script.append(("S_EntAll" if seed % 4 == 1 else "S_EntAllp",
                       *(rnd.choice([-1, 0, 3, 10, 16]) for _ in range(8))))
    drawing = FIXTURES[seed % len(FIXTURES)]
    out_c = tmp / "call.txt"
    dumped = run_call(drawing, [*script, ("SaveTempFile", str(out_c))], extra="dump\n")
    jg = run_python(drawing, script)
    out_py = tmp / "python.txt"
    jg.SaveTempFile(str(out_py))
    assert out_py.read_bytes() == out_c.read_bytes(), script
    reference = public(json.loads(dumped))
    assert state_of(jg, reference) == reference
