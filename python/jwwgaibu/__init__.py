"""The drawing-exchange library in Python.

A host CAD program writes its drawing header, current attributes and the
selected entities into JWC_TEMP.TXT beside a tool, runs the tool, and then
carries out the drawing commands the file holds. TJGdata reads that file, holds
the drawing, sends commands and writes the file back::

    import jwwgaibu

    with jwwgaibu.exchange() as jg:          # JWC_TEMP.TXT beside this program
        for kind, e in jg.entities():
            if kind == jwwgaibu.EntKind.kLine:
                jg.S_Circle((e.x1 + e.x2) / 2, (e.y1 + e.y2) / 2, 5)

The names are those of the C++ library: TJGdata's fields and operations with
their argument names, the records TJwwEntLine ... TJwwEntSldD, and each entity
array as a sequence of its counted records (len(jg.EntLine) == jg.EntLineN).

Form, FormCheck, FormRefused, Cancel and run_tool (from jwwgaibu.form) ask the user in
a native dialog; they load the form kit, and with it the toolkit, when first
used.
"""
import os
import sys

from ._jwwgaibu import (  # noqa: F401  (the module's public names)
    ArrayView,
    BoundingBox,
    Bounds,
    EntKind,
    IntToText,
    MakeRGB,
    PointDistance,
    RealToText,
    RunReport,
    StrToIntZ,
    StrToRealZ,
    TJGdata,
    TJwwEntArc,
    TJwwEntAttr,
    TJwwEntBlk,
    TJwwEntCircle,
    TJwwEntDim,
    TJwwEntLine,
    TJwwEntMark,
    TJwwEntNo,
    TJwwEntPnt,
    TJwwEntSld2,
    TJwwEntSld3,
    TJwwEntSld4,
    TJwwEntSldC,
    TJwwEntSldD,
    TJwwEntText,
    TJwwIndPoint,
    TJwwMojisyu,
    TJwwPLine,
    TextBox,
    Transform,
)

EXCHANGE_FILE = "JWC_TEMP.TXT"

__all__ = [
    "ArrayView", "BoundingBox", "Bounds", "EntKind", "EXCHANGE_FILE", "IntToText", "MakeRGB", "PointDistance",
    "RealToText", "RunReport", "StrToIntZ", "StrToRealZ", "TJGdata", "TJwwEntArc", "TJwwEntAttr",
    "TJwwEntBlk", "TJwwEntCircle", "TJwwEntDim", "TJwwEntLine", "TJwwEntMark", "TJwwEntNo",
    "TJwwEntPnt", "TJwwEntSld2", "TJwwEntSld3", "TJwwEntSld4", "TJwwEntSldC", "TJwwEntSldD",
    "TJwwEntText", "TJwwIndPoint", "TJwwMojisyu", "TJwwPLine", "TextBox", "Transform", "exchange",
    "program_dir", "Cancel", "Form", "FormCheck", "FormRefused", "run_tool",
]

_FORM_NAMES = ("Cancel", "Form", "FormCheck", "FormRefused", "run_tool")


def __getattr__(name):
    # The form kit brings the toolkit along: loaded only by a tool that asks.
    if name in _FORM_NAMES:
        from . import form
        return getattr(form, name)
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")


def program_dir():
    """The directory of the running program: that of the script Python was started
    with, links followed, where the host writes the exchange file."""
    main = sys.modules.get("__main__")
    script = getattr(main, "__file__", None) or (sys.argv[0] if sys.argv and sys.argv[0] else "")
    return os.path.dirname(os.path.realpath(script)) if script else os.getcwd()


class exchange:
    """A tool's run: `with exchange(path) as jg:` reads the exchange file `path`
    (default: JWC_TEMP.TXT in program_dir()) into a new TJGdata and calls S_Init;
    leaving the block normally writes the command buffer back to the same file.
    After an exception, or after cancel(), the file stays as the host wrote it
    (the tool's Cancel).

    As the host's contract has it, a missing file is no error: the tool works with
    the defaults (as a C++ tool does), and `exists` tells which. With
    strict=True a file that cannot be read raises the library's reason as
    OSError (FileNotFoundError when there is no such file; see
    TJGdata.LastFileFailure). A file that cannot be written back always raises
    it. After the save, what did not go back whole (block insertions a
    re-emission could not write, characters the encoding could not hold) is said
    on standard error (RunReport). `path` may be a str or any os.PathLike."""

    def __init__(self, path=None, *, strict=False):
        self.path = os.fspath(path) if path is not None else os.path.join(program_dir(), EXCHANGE_FILE)
        self.strict = strict
        self.exists = False
        self.jg = None
        self._cancelled = False

    def __enter__(self):
        self.exists = os.path.isfile(self.path)
        self.jg = TJGdata()
        if not self.jg.OpenTempFile(self.path) and self.strict:
            raise self.jg.LastFileFailure()
        self.jg.S_Init()
        return self.jg

    def cancel(self):
        """Leaves the file as the host wrote it when the block ends (the tool's
        Cancel): `run = exchange()`, `with run as jg:`, and `run.cancel()` in the
        block."""
        self._cancelled = True

    def __exit__(self, kind, value, traceback):
        if kind is None and not self._cancelled:
            if not self.jg.SaveTempFile(self.path):
                raise self.jg.LastFileFailure()
            sys.stderr.write(RunReport(self.jg))
        return False
