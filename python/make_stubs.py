"""Makes the package's type stubs at build time: the records' classes and
TJGdata's operations come from the built module itself (each field and its
type as the records' table gives them, through the types' __match_args__ and
__annotations__; each operation by the signatures its binding gives it), the
rest from the template beside the package.

    make_stubs.py TEMPLATE OUT

with the built package on PYTHONPATH. The template's line @RECORDS@ becomes
the record classes, in the order of their names; its line @OPERATIONS@, in
TJGdata's class, the methods of TJGdata the template does not name itself, in
the order the module defines them.
"""
import importlib
import os
import re
import sys


def sentence(doc):
    """The first line of a docstring as a sentence."""
    first = (doc or "").strip().split("\n")[0]
    return first[:1].upper() + first[1:] + ("" if first.endswith(".") else ".")


def record_stub(cls):
    name = cls.__name__
    fields = [(f, cls.__annotations__[f].__name__) for f in cls.__match_args__]
    arguments = "".join(f", {f}: {t} = ..." for f, t in fields)
    lines = [f"class {name}:", f'    """{sentence(cls.__doc__)}"""']
    lines += [f"    {f}: {t}" for f, t in fields]
    lines += [f"    def __init__(self{arguments}) -> None: ...",
              f"    def __copy__(self) -> {name}: ...",
              f"    def __deepcopy__(self, memo: object) -> {name}: ..."]
    return "\n".join(lines) + "\n"


def parameters(text):
    """The parameters of a signature's text, split at the commas between them."""
    params, depth, start = [], 0, 0
    for k, c in enumerate(text):
        depth += c in "[(" and 1 or c in "])" and -1 or 0
        if c == "," and depth == 0:
            params.append(text[start:k].strip())
            start = k + 1
    return params + [text[start:].strip()] if text.strip() else params


def stub_parameter(param):
    """A parameter as the stubs write it: the module's names without their
    module, and None among the types of one whose default is None."""
    param = param.replace("jwwgaibu.", "")
    if param.startswith("self:"):
        return "self"
    match = re.fullmatch(r"(\w+): (.+) = None", param)
    if match and "None" not in match.group(2):
        return f"{match.group(1)}: Union[{match.group(2)}, None] = None"
    return param


def signatures(name, doc):
    """(parameters, result) of each form of the method `name`, from the
    signatures its docstring begins with (numbered when it has several)."""
    form = re.compile(rf"^(?:\d+\. )?{name}\((.*)\) -> (.+)$")
    found = [form.match(line) for line in (doc or "").splitlines()]
    return [(m.group(1), m.group(2).replace("jwwgaibu.", "")) for m in found if m]


def operation_stubs(cls, named):
    """The stubs of the methods of cls not among `named`, as the class body's lines."""
    lines = []
    for name, member in cls.__dict__.items():
        if name.startswith("_") or name in named or type(member).__name__ != "instancemethod":
            continue
        forms = signatures(name, member.__doc__)
        for params, result in forms:
            if len(forms) > 1:
                lines.append("    @overload")
            written = ", ".join(stub_parameter(p) for p in parameters(params))
            lines.append(f"    def {name}({written}) -> {result}: ...")
    return "".join(line + "\n" for line in lines)


def named_in_class(text, cls):
    """The names the template's class `cls` defines itself."""
    body = text[text.index(f"class {cls}:"):]
    body = body[:re.search(r"\n\S", body[1:]).start() + 1]
    return set(re.findall(r"^    (?:def )?(\w+)", body, re.MULTILINE))


def main(template, out):
    # The built package, not the sources beside this script.
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path[:] = [p for p in sys.path if os.path.abspath(p or os.curdir) != here]
    # The records are the library's module's own types; nothing else of the
    # package (the form kit, loaded when first used) is imported.
    module = importlib.import_module("jwwgaibu._jwwgaibu")
    records = [getattr(module, n) for n in sorted(dir(module))]
    records = [c for c in records if isinstance(c, type) and hasattr(c, "__match_args__")]
    text = open(template, encoding="utf-8").read()
    text = text.replace("@RECORDS@\n", "\n".join(record_stub(c) for c in records))
    text = text.replace("@OPERATIONS@\n",
                        operation_stubs(module.TJGdata, named_in_class(text, "TJGdata")))
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main(*sys.argv[1:3])
