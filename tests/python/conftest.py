"""What the Python module's tests share: the `exchange` program as the reference,
the fixtures, and the drawing state as plain data for comparing the two."""
import json
import math
import os
import subprocess

import pytest

import jwwgaibu

EXCHANGE = os.environ["EXCHANGE"]
SOURCE = os.environ["JWW_SOURCE_DIR"]

# Drawings in every encoding and with every entity kind.
FIXTURES = [
    os.path.join(SOURCE, "tests", "cli", "data", "every_kind.txt"),
    os.path.join(SOURCE, "tests", "data", "reemit_all_kinds.txt"),
    os.path.join(SOURCE, "tests", "data", "read_entities_mixed.txt"),
    os.path.join(SOURCE, "tests", "data", "read_header_cp932.txt"),
    os.path.join(SOURCE, "tests", "data", "read_header_utf16le.txt"),
    os.path.join(SOURCE, "tests", "data", "read_header_utf16be.txt"),
    os.path.join(SOURCE, "tests", "data", "read_header_utf8.txt"),
]


def call_word(value):
    """One argument as `exchange call` reads it."""
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        return repr(value)
    return json.dumps(value)  # \u escapes, lone surrogates included


def run_call(drawing, script, extra=""):
    """Runs the script [(name, *args), ...] through `exchange call` on drawing;
    gives its standard output."""
    lines = [" ".join([name, *map(call_word, args)]) for name, *args in script]
    text = "\n".join(lines) + "\n" + extra
    r = subprocess.run([EXCHANGE, "call", *([drawing] if drawing else [])],
                       input=text.encode("utf-8"), capture_output=True, timeout=60)
    assert r.returncode in (0, 1), r.stderr.decode("utf-8", "replace")
    return r.stdout.decode("utf-8")


def run_python(drawing, script):
    """The same script on a TJGdata; gives the object."""
    jg = jwwgaibu.TJGdata()
    if drawing:
        jg.OpenTempFile(drawing)
    for name, *args in script:
        getattr(jg, name)(*args)
    return jg


def plain(value):
    """A field's value as `exchange dump` writes it, once read back from JSON."""
    if isinstance(value, float) and not math.isfinite(value):
        return "NaN" if math.isnan(value) else ("Infinity" if value > 0 else "-Infinity")
    if isinstance(value, jwwgaibu.ArrayView):
        return [plain(v) for v in value]
    names = getattr(type(value), "__match_args__", None)
    if names is not None and not isinstance(value, (int, float, str)):
        return {n: plain(getattr(value, n)) for n in names}
    return value


def dump_reference(drawing):
    """The public state of drawing as `exchange dump` reads it."""
    r = subprocess.run([EXCHANGE, "dump", drawing], capture_output=True, timeout=60)
    assert r.returncode == 0, r.stderr
    return public(json.loads(r.stdout))


def public(state):
    """A dump without the private attribute state, which Python cannot see."""
    return {k: v for k, v in state.items() if not k.startswith("w_")}


# Tables numbered from 1, as the dump lists them; entry 0 is unused.
NUMBERED_FROM_1 = ("Mojisyu", "RGB")


def state_of(jg, keys):
    """The public state of jg under the names of keys, as the dump lists it."""
    state = {k: plain(getattr(jg, k)) for k in keys}
    for k in NUMBERED_FROM_1:
        if k in state:
            state[k] = state[k][1:]
    return state


@pytest.fixture
def tmp(tmp_path):
    return tmp_path
