"""Forms for tools: a dialog declared in a few lines, the same native dialog as
the C++ kit's (Qt Widgets on Linux), remembered beside the tool and answerable
without a display. run_tool reads the exchange file beside the dialog, so a
field may take its value from the drawing and a check may see it::

    form = jwwgaibu.Form("移動")
    form.add_real("dx", "X 方向：", unit="mm", value=lambda jg: -jg.extents().centre_x)
    form.add_integer("count", "本数：", value=3, check=jwwgaibu.FormCheck.between(1, 100))

    def draw(jg, answers):
        if jg.EntN == 0:
            raise jwwgaibu.Cancel("図形を選択して下さい。")   # the file stays untouched
        for i in range(1, answers["count"] + 1):
            jg.S_Line(0, 0, answers["dx"] * i, 0)

    sys.exit(jwwgaibu.run_tool(form, draw))

The dialog lists the fields in the order added: label, field and unit on each
row, OK and Cancel below. Enter is OK, also from a field; on a focused button
Enter presses that button (on Cancel, Cancel). Escape and the close button are
Cancel. OK checks the fields in order; the first that fails beeps, shows its
message and takes the focus; a form taller than the screen scrolls. The dialog appears at once; OK is enabled once the
drawing is read, and the fields whose value comes from the drawing are filled
in then. A text the exchange file's encoding (CP932) cannot hold is refused,
naming its characters; a file read as UTF-8 holds every text. The values last
accepted and the window's position are kept in a memory file, by default beside
the script (its name with ".dat"); only the kit's own memory file is ever
replaced there, never the script itself or a file of yours. Of a field whose
value comes from the drawing only what the person typed is kept.

Headless answers: with the environment variable JWW_FORM_ANSWERS set, no dialog
is shown (run_tool reads the drawing first): "cancel", "ok" (the values
offered), or "ok,radius=2.5,count=3". A choice takes an item's text, a check box
1 or 0; "\\," stands for "," and "\\\\" for "\\" in a value. Malformed answers
raise FormRefused.
"""
import os
import sys

from . import _form
from ._form import FormCheck

ANSWERS_VARIABLE = _form.ANSWERS_VARIABLE

__all__ = ["ANSWERS_VARIABLE", "Cancel", "Form", "FormCheck", "FormRefused", "run_tool"]


class FormRefused(RuntimeError):
    """The form could not be asked: no display and no headless answers, answers
    that are malformed, or a declaration that breaks the rules. The message says
    which, on one line (control characters and bytes that are no UTF-8 in what
    it quotes escaped)."""


class Cancel(Exception):
    """Raised (or returned) by a draw function: the run is a Cancel, the exchange
    file stays as the host wrote it, and the message, when there is one, is
    shown to the person (on standard error without a display)."""


class _Run:
    """The run in progress: its drawing, which the functions of the drawing are
    given, and the first exception one of the tool's functions raised (raised
    again once the dialog has ended: the kit's dialog cannot carry it)."""
    drawing = None
    error = None

    @classmethod
    def guarded(cls, call, fallback):
        if cls.error is None:
            try:
                return call()
            except BaseException as e:  # noqa: B902 (raised again after the run)
                cls.error = e
        return fallback


def _with_drawing(test):
    """A check that sees the drawing: test(jg, value) gives the message for a
    value that fails, "" (or None) for one that passes; it decides once the
    drawing is read."""
    return _form.FormCheck._with_drawing(
        lambda value: _Run.guarded(lambda: str(test(_Run.drawing, value) or ""), ""))


FormCheck.with_drawing = staticmethod(_with_drawing)


def _default_memory_file():
    main = sys.modules.get("__main__")
    script = getattr(main, "__file__", None)
    if not script:
        return ""  # an interactive session keeps nothing
    return _form.memory_file_for(os.path.realpath(script))


def _of_drawing(value, convert):
    """value(jg) for the kit: a function of no arguments giving the value."""
    return lambda: _Run.guarded(lambda: convert(value(_Run.drawing)), convert(0))


class Form:
    """A form: the title, then the fields in order, each under a key (ASCII
    letters, digits and _) that names its value in the answers, the memory file
    and the headless answers.

    A number or text field's value may be a function of the drawing, value(jg),
    called once it is read (run_tool); offer="drawing" offers the drawing's
    value every time instead of what the person typed last.

    memory_file: where the values and the position are kept; by default the
    script's path with ".dat"; "" keeps nothing."""

    def __init__(self, title, memory_file=None):
        self._form = _form.Form(title)
        self._fields = []
        self._form.set_memory_file(os.fspath(_default_memory_file() if memory_file is None
                                             else memory_file))

    def add_real(self, key, label, unit="", value=0.0, check=None, offer="remembered"):
        """A real number, offered as value at first (a number, or value(jg));
        check: a FormCheck or None."""
        if callable(value):
            self._form._add_real_from_drawing(key, label, unit, _of_drawing(value, float), check,
                                              _always(offer))
        else:
            self._form.add_real(key, label, unit, float(value), check)
        self._fields.append((key, "real"))
        return self

    def add_integer(self, key, label, unit="", value=0, check=None, offer="remembered"):
        """A whole number (32 bits), offered as value at first (a number, or
        value(jg))."""
        if callable(value):
            self._form._add_integer_from_drawing(key, label, unit, _of_drawing(value, int), check,
                                                 _always(offer))
        else:
            self._form.add_integer(key, label, unit, int(value), check)
        self._fields.append((key, "integer"))
        return self

    def add_text(self, key, label, value="", offer="remembered"):
        """A text on one line (a text, or value(jg))."""
        if callable(value):
            self._form._add_text_from_drawing(key, label, _of_drawing(value, str), _always(offer))
        else:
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

    def add_preview(self):
        """A preview pane beside the fields, under run_tool: the selection in
        grey and, on top, what draw writes for the values as they stand, as
        `exchange render` draws it; redrawn as the person types, the last
        picture paled while a value is not acceptable. draw runs for it on a
        drawing of its own, read as the run's is (the exchange file and the
        run's drawing stay untouched); a draw taking over a second is cut. What
        draw raises there is only said in the pane. Without a dialog there is
        no pane."""
        self._form.add_preview()
        return self

    def _answers(self, answers):
        return {key: getattr(answers, kind)(key) for key, kind in self._fields}

    def ask(self, drawing=None):
        """Shows the dialog (or takes the headless answers) and waits. Gives a
        dict of the answers by key after OK, None after Cancel; raises
        FormRefused when the form cannot be asked. drawing: a TJGdata already
        read, which the fields and checks of the drawing see."""
        _Run.drawing, _Run.error = drawing, None
        try:
            outcome, answers, refusal = self._form.ask(
                None if drawing is None else drawing._capsule())
        finally:
            _Run.drawing = None
        _raise_pending()
        if outcome == "refused":
            raise FormRefused(refusal)
        if outcome != "ok":
            return None
        return self._answers(answers)


def _always(offer):
    if offer not in ("remembered", "drawing"):
        raise ValueError(f'offer is "remembered" or "drawing", not {offer!r}')
    return offer == "drawing"


def _raise_pending():
    error, _Run.error = _Run.error, None
    if error is not None:
        raise error


def run_tool(form, draw, path=None):
    """The shape of a tool with a form: reads the exchange file (default:
    JWC_TEMP.TXT beside the script) into a new TJGdata, then S_Init, beside the
    dialog while asking the form; after OK calls draw(jg, answers) and writes
    the file back, saying on standard error what did not go back whole
    (RunReport); after Cancel, or when draw returns False or raises (or
    returns) Cancel, leaves it untouched. Gives the exit status: 0; 1 when the
    file could not be read (headless) or written back; 2 when the form was
    refused (the reason on standard error). An exception a function of the tool
    raised is raised again after the dialog, the file untouched."""
    from . import EXCHANGE_FILE, TJGdata, program_dir  # the package's, beside this module

    path = os.fspath(path) if path is not None else os.path.join(program_dir(), EXCHANGE_FILE)
    jg = TJGdata()

    def call(answers):
        def drawn():
            try:
                result = draw(jg, form._answers(answers))
            except Cancel as c:
                result = c
            if isinstance(result, Cancel):
                return (False, str(result))
            return (result is not False, "")
        return _Run.guarded(drawn, (False, ""))

    def preview(answers):
        scratch = TJGdata()
        try:
            scratch.OpenTempFile(path)
            scratch.S_Init()
            result = draw(scratch, form._answers(answers))
        except Cancel:
            return (False, [])
        except Exception:  # noqa: B902 (the pane says so; OK runs the tool again)
            return None
        if result is False or isinstance(result, Cancel):
            return (False, [])
        return (True, [scratch.t_Mem[i] for i in range(scratch.t_MemN)])

    _Run.drawing, _Run.error = jg, None
    try:
        status = form._form.run_tool(jg._capsule(), path, call, preview)
    finally:
        _Run.drawing = None
    _raise_pending()
    return status
