"""Forms for tools: a dialog declared in a few lines, the same native dialog as
the C++ kit's (Qt Widgets on Linux), remembered beside the tool and answerable
without a display::

    form = jwwgaibu.Form("同心円")
    form.add_real("radius", "半径：", unit="mm", value=10,
                  check=jwwgaibu.FormCheck.greater_than(0, "0 より大きい数値を入力して下さい。"))
    form.add_integer("count", "本数：", value=3, check=jwwgaibu.FormCheck.between(1, 100))

    def draw(jg, answers):
        for i in range(1, answers["count"] + 1):
            jg.S_Circle(0, 0, answers["radius"] * i)

    sys.exit(jwwgaibu.run_tool(form, draw))

The dialog lists the fields in the order added: label, field and unit on each
row, OK and Cancel below. Enter is OK; Escape and the close button are Cancel.
OK checks the fields in order; the first that fails beeps, shows its message
and takes the focus. The values last accepted and the window's position are
kept in a memory file, by default beside the script (its name with ".dat").

Headless answers: with the environment variable JWW_FORM_ANSWERS set, no dialog
is shown: "cancel", "ok" (the values offered), or "ok,radius=2.5,count=3".
A choice takes an item's text, a check box 1 or 0; "\\," stands for "," and
"\\\\" for "\\" in a value. Malformed answers raise FormRefused.
"""
import os
import sys

from . import _form
from ._form import FormCheck

ANSWERS_VARIABLE = _form.ANSWERS_VARIABLE

__all__ = ["ANSWERS_VARIABLE", "Form", "FormCheck", "FormRefused", "run_tool"]


class FormRefused(RuntimeError):
    """The form could not be asked: no display and no headless answers, answers
    that are malformed, or a declaration that breaks the rules. The message says
    which."""


def _default_memory_file():
    main = sys.modules.get("__main__")
    script = getattr(main, "__file__", None)
    if not script:
        return ""  # an interactive session keeps nothing
    script = os.path.realpath(script)
    return os.path.splitext(script)[0] + ".dat"


class Form:
    """A form: the title, then the fields in order, each under a key (ASCII
    letters, digits and _) that names its value in the answers, the memory file
    and the headless answers.

    memory_file: where the values and the position are kept; by default the
    script's path with ".dat"; "" keeps nothing."""

    def __init__(self, title, memory_file=None):
        self._form = _form.Form(title)
        self._fields = []
        self._form.set_memory_file(os.fspath(_default_memory_file() if memory_file is None
                                             else memory_file))

    def add_real(self, key, label, unit="", value=0.0, check=None):
        """A real number, offered as value at first; check: a FormCheck or None."""
        self._form.add_real(key, label, unit, float(value), check)
        self._fields.append((key, "real"))
        return self

    def add_integer(self, key, label, unit="", value=0, check=None):
        """A whole number (32 bits), offered as value at first."""
        self._form.add_integer(key, label, unit, int(value), check)
        self._fields.append((key, "integer"))
        return self

    def add_text(self, key, label, value=""):
        """A text on one line."""
        self._form.add_text(key, label, value)
        self._fields.append((key, "text"))
        return self

    def add_choice(self, key, label, items, index=0):
        """One of items (texts); the answer is the index of the item chosen."""
        self._form.add_choice(key, label, list(items), int(index))
        self._fields.append((key, "choice"))
        return self

    def add_check_box(self, key, label, checked=False):
        """A check box; the answer is True or False."""
        self._form.add_check_box(key, label, bool(checked))
        self._fields.append((key, "checked"))
        return self

    def ask(self):
        """Shows the dialog (or takes the headless answers) and waits. Gives a
        dict of the answers by key after OK, None after Cancel; raises
        FormRefused when the form cannot be asked."""
        outcome, answers, refusal = self._form.ask()
        if outcome == "refused":
            raise FormRefused(refusal)
        if outcome != "ok":
            return None
        return {key: getattr(answers, kind)(key) for key, kind in self._fields}


def run_tool(form, draw, path=None):
    """The shape of a tool with a form: asks the form; after OK reads the
    exchange file (default: JWC_TEMP.TXT beside the script) as exchange() does,
    calls draw(jg, answers) and writes the file back, saying on standard error
    what did not go back whole (RunReport); after Cancel leaves it untouched.
    Gives the exit status: 0, or 2 when the form was refused (the reason on
    standard error)."""
    from . import exchange  # the package's, beside this module

    try:
        answers = form.ask()
    except FormRefused as e:
        print(e, file=sys.stderr)
        return 2
    if answers is not None:
        with exchange(path) as jg:
            draw(jg, answers)
    return 0
