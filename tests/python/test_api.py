"""The module offers every public member of TJGdata under its C++ name, each
operation with the C++ argument names in the same order, and the type stubs
describe the module as it is."""
import ast
import os
import re

import jwwgaibu
from conftest import SOURCE

HEADER = os.path.join(SOURCE, "include", "exchange", "JwwGaibu.h")
STUBS = os.path.join(os.path.dirname(jwwgaibu.__file__), "__init__.pyi")


def public_part_of_tjgdata():
    text = open(HEADER, encoding="utf-8").read()
    text = re.sub(r"//[^\n]*", "", text)
    body = text[re.search(r"class\s+(\w+\s+)?TJGdata\s*\{", text).start():]
    body = body[:body.index("\n};")]
    body = re.sub(r"\{[^{}]*\}", ";", body)  # inline bodies
    parts = re.split(r"\b(public|private|protected):", body)
    return " ".join(parts[i + 1] for i in range(1, len(parts), 2) if parts[i] == "public")


def declared_operations():
    """{name: [argument names, ...] per overload} of the public operations."""
    declarations = r"\b(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?[;{]"
    forms = {(name, " ".join(params.split()))   # a const twin is the same operation
             for name, params in re.findall(declarations, public_part_of_tjgdata())}
    ops = {}
    for name, params in forms:
        ops.setdefault(name, []).append(
            [p.split("=")[0].split()[-1].lstrip("&*") for p in params.split(",") if p.strip()])
    return ops


def declared_fields():
    fields = []
    for decl in public_part_of_tjgdata().split(";"):
        decl = decl.strip()
        if decl and "(" not in decl and not decl.startswith(("using", "template", "friend")):
            decl = re.sub(r"<[^<>]*(<[^<>]*>[^<>]*)*>", "", decl)   # template arguments
            fields += [d.split()[-1] for d in decl.split(",")]
    return fields


def test_every_public_field_is_there():
    fields = declared_fields()
    assert "EntLine" in fields and "ZumenYsize" in fields and "aSCol" in fields
    assert [f for f in fields if not hasattr(jwwgaibu.TJGdata, f)] == []


def test_every_operation_has_the_cpp_argument_names_in_order():
    ops = declared_operations()
    assert "S_Attr" in ops and len(ops["S_Attr"]) == 3
    for name, overloads in ops.items():
        if name == "TJGdata":
            continue
        doc = getattr(jwwgaibu.TJGdata, name).__doc__
        signatures = re.findall(rf"{name}\(self: jwwgaibu\.TJGdata([^)]*)\)", doc)
        # The C++ arguments; keyword-only ones after "*" are Python's own additions.
        offered = [re.findall(r", (\w+):", s.split(", *,")[0]) for s in signatures]
        assert sorted(offered) == sorted(overloads), name


def test_the_stubs_name_what_the_module_offers():
    tree = ast.parse(open(STUBS, encoding="utf-8").read())
    classes = {n.name: n for n in tree.body if isinstance(n, ast.ClassDef)}
    functions = {n.name for n in tree.body if isinstance(n, ast.FunctionDef)}
    assert set(jwwgaibu.__all__) <= set(classes) | functions | {"EXCHANGE_FILE"}
    stub = classes["TJGdata"]
    members = {n.name for n in stub.body if isinstance(n, ast.FunctionDef)}
    members |= {n.target.id for n in stub.body if isinstance(n, ast.AnnAssign)}
    assert {m for m in dir(jwwgaibu.TJGdata) if not m.startswith("_")} <= members
    for name in ("TJwwEntLine", "TJwwEntDim", "TJwwIndPoint"):
        fields = {n.target.id for n in classes[name].body if isinstance(n, ast.AnnAssign)}
        assert fields == set(getattr(jwwgaibu, name).__match_args__), name


def contract_of(name):
    """The comment block right above a public member's declaration in the header."""
    lines = open(HEADER, encoding="utf-8").read().splitlines()
    at = next(k for k, line in enumerate(lines) if re.search(rf"\b{name}\(", line) and "//" not in line)
    block = []
    while lines[at - 1].strip().startswith("//"):
        at -= 1
        block.insert(0, lines[at].strip()[2:].strip())
    return " ".join(block)


def test_every_member_has_its_contract_for_docstring():
    members = [m for m in dir(jwwgaibu.TJGdata) if not m.startswith("_")]
    undocumented = [m for m in members
                    if not (getattr(jwwgaibu.TJGdata, m).__doc__ or "").split(") -> ")[-1].strip()]
    assert undocumented == []
    for name in ("S_Line", "OpenTempFile", "S_EntAll", "A_Solid4"):
        assert contract_of(name) in getattr(jwwgaibu.TJGdata, name).__doc__, name
    records = [getattr(jwwgaibu, n) for n in jwwgaibu.__all__ if n.startswith("TJww")]
    assert all(r.__doc__ for r in records)
    for record, field, words in [
            ("TJwwEntLine", "CrvNo", "n > 0 for the segments of the n-th"),
            ("TJwwEntLine", "y2", "the two end points"),           # one comment for four
            ("TJwwEntAttr", "Col", "when its RGB value (Color) counts"),  # over three lines
            ("TJwwEntLine", "att", "the seven attributes"),        # its type's
            ("TJwwIndPoint", "sta", "0 plain, 1 \"-\"")]:
        assert words in getattr(getattr(jwwgaibu, record), field).__doc__, (record, field)
    assert "15 significant digits" in jwwgaibu.RealToText.__doc__
