"""Makes the package's type stubs at build time: the records' classes come from
the built module itself (each field and its type as the records' table gives
them, through the types' __match_args__ and __annotations__), the rest from the
template beside the package.

    make_stubs.py TEMPLATE OUT

with the built package on PYTHONPATH. The template's line @RECORDS@ becomes
the record classes, in the order of their names.
"""
import importlib
import os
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
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main(*sys.argv[1:3])
