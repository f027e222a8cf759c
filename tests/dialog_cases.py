"""The dialogs' end-to-end cases, one table for both systems: the rectangle tool
and tools with a form (the rings example, and the enclosing circle, whose form
takes its values from the selection), each case the input files, the
keys a person types and what the files must hold afterwards. The Linux driver
(tests/tool/e2e.py) plays a case on the Qt program under Xvfb, the Wine driver
(tests/win/run_win_e2e.py) on the Win32 program; both type with xdotool and
count the bells the server is asked to ring.

Expected bytes follow the tools' documented behaviour (the rectangle's example:
layer group 0, layer 1, colour 2, line type 1, width 0, 100 by 50; the form's
memory file format), never a build's own output.

A case's keys get a session with: type(text), key(*names),
close_from_title_bar(), dismiss_message_box(), move(x, y), screenshot() and
look() (the dialog's pixels, kept in the session's looks for the case's check
of its preview pane)."""
import math
import os
import re
import shutil
import subprocess
import time
from pathlib import Path

DATA = Path(__file__).resolve().parent / "tool" / "data"
BOM = b"\xef\xbb\xbf"
HOST_CP932 = (DATA / "host_cp932.txt").read_bytes()
HOST_UTF8 = (DATA / "host_utf8_bom.txt").read_bytes()
ATTRIBUTES = ["lg0", "ly1", "lc2", "lt1", "lw0"]  # the host's current ones in both


# An exchange file that cannot be written back: a directory of its name.
EXCHANGE_IS_DIRECTORY = "a directory"


class Program:
    def __init__(self, name, title):
        self.name = name    # the program's file name without extension
        self.title = title  # the dialog's and its message boxes' caption


RECTANGLE = Program("rectangle", "Tobiq - 矩形を作図")
RINGS = Program("rings", "同心円")
ENCLOSING = Program("enclosing_circle", "外接円")
TEXTS = Program("texts", "文字と向き")  # a text and a choice, sent back as lines
TALL_FORM = Program("tall_form", "縦長")  # sixty fields: taller than any screen
PROGRAMS = {p.name: p for p in (RECTANGLE, RINGS, ENCLOSING, TEXTS, TALL_FORM)}

# Two lines from (10, 20), 100 along x and 60 along y: the selection's centre is
# (60, 50), half its diagonal 58.309518948453 (15 digits); and a drawing with
# nothing selected.
SELECTION = (DATA / "selection_cp932.txt").read_bytes()
NOTHING_SELECTED = (DATA / "nothing_selected_cp932.txt").read_bytes()
NOTHING_SELECTED_MESSAGE = "図形を選択して下さい。"

WIDTH_MESSAGE = "横サイズがゼロ以下の数値になっています。再入力して下さい。"
HEIGHT_MESSAGE = "縦サイズがゼロ以下の数値になっています。再入力して下さい。"
RADIUS_MESSAGE = "半径: 0 より大きい数値を入力して下さい。"
COUNT_MESSAGE = "本数: 1 から 100 までの整数を入力して下さい。"


def crlf(lines, mark=False):
    return (BOM if mark else b"") + b"".join(l.encode("utf-8") + b"\r\n" for l in lines)


def rectangle(a, b):
    """The four sides from the origin, as the rectangle's example lists them."""
    return [f"0 0 {a} 0", f"{a} 0 {a} {b}", f"{a} {b} 0 {b}", f"0 {b} 0 0"]


def rectangle_memory(left, top, edit1, edit2):
    return crlf([str(left), str(top), edit1, edit2], mark=True)


def rings(radius, count, mark=False):
    """What the rings tool writes back on the sample drawings."""
    return crlf(["lg0", "ly1"] + [f"ci 0 0 {radius * i:g}" for i in range(1, count + 1)], mark)


def rings_memory(values=None):
    """The form's memory file once the dialog was left at (left, top), as a
    function of where it was left; values (radius, count) when accepted."""
    def expected(left, top):
        lines = ["JwwForm 1", "fields radius:real count:integer", f"position {left} {top}"]
        if values:
            lines += [f"value radius {values[0]}", f"value count {values[1]}"]
        return crlf(lines, mark=True)
    return expected


def enclosing_memory(*values):
    """The enclosing circle's memory file once the dialog was left at (left,
    top): only the values typed, (key, text) pairs, never the drawing's."""
    def expected(left, top):
        lines = ["JwwForm 1", "fields cx:real cy:real r:real", f"position {left} {top}"]
        return crlf(lines + [f"value {k} {v}" for k, v in values], mark=True)
    return expected


SCREEN = (1024, 768)  # the drivers' desktop


def centred(window, screen=SCREEN):
    """Where a window of this size opens when nothing (usable) is remembered."""
    _, _, w, h = window
    return (max(0, (screen[0] - w) // 2), max(0, (screen[1] - h) // 2))


class Case:
    """exchange: JWC_TEMP.TXT before the run (None: none); memory: the memory file
    before; keys: what the person does; expect_exchange: the file after (default:
    unchanged); expect_memory: bytes, or a function of where the dialog was left;
    messages: the message boxes' texts in order (each one beeps); position: where
    the dialog must open, or a function of its geometry giving that; env: more
    environment (a headless case shows no window: keys None); code: the exit
    status; dpi: the case is played at the desktop's usual 96 dpi and again at
    this one, where the dialog must be as much larger; pane: a check of the
    looks taken, given the case's directory afterwards, giving errors;
    fits_screen: the whole dialog must lie within the desktop's height;
    typed_outside_keyboards: the keys type a character outside the keyboard
    layouts (xdotool gives it a keycode of its own, which Wine's keyboard layer
    does not turn into that character), so only the Linux driver plays it."""

    def __init__(self, name, program, keys, exchange=HOST_CP932, memory=None,
                 expect_exchange=None, expect_memory=None, messages=(), position=None,
                 env=None, code=0, dirname=None, dpi=None, pane=None, fits_screen=False,
                 typed_outside_keyboards=False):
        self.name = name
        self.program = program
        self.keys = keys
        self.exchange = exchange
        self.memory = memory
        self.expect_exchange = exchange if expect_exchange is None else expect_exchange
        self.expect_memory = expect_memory
        self.messages = list(messages)
        self.position = position
        self.env = env or {}
        self.code = code
        self.dirname = dirname or name
        self.dpi = dpi
        self.pane = pane
        self.fits_screen = fits_screen
        self.typed_outside_keyboards = typed_outside_keyboards


# What a person does.
def type_100_tab_50_enter(s):
    s.type("100")
    s.key("Tab")
    s.type("50")
    s.screenshot()
    s.key("Return")


def type_100_tab_50_alt_y(s):
    s.type("100")
    s.key("Tab")
    s.type("50")
    s.key("alt+y")


def type_12_tab_34_escape(s):
    s.type("12")
    s.key("Tab")
    s.type("34")
    s.key("Escape")


def type_7_alt_n(s):
    s.type("7")
    s.key("alt+n")


def type_5_close(s):
    s.type("5")
    s.close_from_title_bar()


def rectangle_rejected_twice(s):
    s.key("Return")  # both empty: the horizontal size is reported
    s.dismiss_message_box()
    s.type("10")
    s.key("Tab")
    s.type("-3")
    s.key("Return")  # the vertical size is reported
    s.dismiss_message_box()
    s.key("BackSpace", "BackSpace")
    s.type("3")
    s.key("Return")


def keep_long_text_tab_7_enter(s):
    # Edit1 opens with its whole restored text selected: End keeps it.
    s.key("End")
    s.type("999")  # twelve characters already: typing adds nothing
    s.key("Tab")  # Edit2's "5" is selected and replaced
    s.type("7")
    s.key("Return")


def move_then_escape(s):
    s.type("100")
    s.key("Tab")
    s.type("50")
    s.move(200, 150)
    s.key("Escape")


def enter(s):
    s.key("Return")


def form_radius_2_5_count_2(s):
    s.type("2.5")  # the radius offered is selected: typing replaces it
    s.key("Tab")
    s.type("2")
    s.screenshot()
    s.key("Return")


def form_rejected_then_corrected(s):
    s.type("0")
    s.key("Return")  # the radius is refused; the dialog stays
    s.dismiss_message_box()
    s.type("3")  # the radius has the focus, its text selected
    s.key("Tab")
    s.type("200")
    s.key("Return")  # the count is refused
    s.dismiss_message_box()
    s.type("2")
    s.key("Return")


def form_type_7_escape(s):
    s.type("7")
    s.key("Escape")


def tab_to_the_last_of_sixty_then_7(s):
    s.key(*["Tab"] * 59)  # the view scrolls along to the last field
    s.type("7")
    s.screenshot()
    s.key("Return")


def form_moved_then_closed(s):
    s.type("4")
    s.move(200, 150)
    s.close_from_title_bar()


def radius_5_enter(s):
    s.key("Tab", "Tab")  # past the centre the selection offers, to the radius
    s.type("5")
    s.key("Return")


def enter_then_dismiss(s):
    s.key("Return")
    s.dismiss_message_box()


def text_not_held_then_a(s):
    s.type("⌀")  # the text offered is selected: typing replaces it
    s.key("Return")  # refused: the file's code page has no ⌀
    s.dismiss_message_box()
    s.type("A")  # the field has the focus again, its text selected
    s.key("Return")


def text_not_held_enter(s):
    s.type("⌀")
    s.key("Return")


# ---- The preview pane (the rings tool over a selection)

# The selection: a line and a circle in colour 2, the host's black.
HOST_SHAPES = crlf(["hzs 420 297", "lg0", "ly1", "lc2", "lt1", "lw0", "0 0 100 0", "ci 50 50 10"])
PANE_SETTLES = 1.5  # seconds: far beyond the pane's redraw, which the bench measures


def pane_follows(s):
    s.type("5")  # the radius offered is selected: typing replaces it
    s.key("Tab")
    s.type("2")
    time.sleep(PANE_SETTLES)
    s.look()
    s.screenshot()
    s.key("Return")


def pane_paled_when_invalid(s):
    s.type("5")
    time.sleep(PANE_SETTLES)
    s.look()
    s.type("x")  # "5x" is no number
    time.sleep(PANE_SETTLES)
    s.look()
    s.key("alt+n")


WHITE = (255, 255, 255)


def pane_box(rows):
    """The pane in a look of the dialog: the widest block of adjacent columns
    with a white run taller than any field's (the pane is 240 pixels high at 96
    dpi, a field about 25; a window frame's white line is one column), as
    (left, top, width, height) of its white inside."""
    tall = 60
    blocks = []  # [x, ...] of adjacent columns
    for x in range(len(rows[0])):
        run = best = 0
        for row in rows:
            run = run + 1 if row[x] == WHITE else 0
            best = max(best, run)
        if best < tall:
            continue
        if blocks and blocks[-1][-1] == x - 1:
            blocks[-1].append(x)
        else:
            blocks.append([x])
    if not blocks:
        return None
    columns = max(blocks, key=len)
    # Its rows: the tallest run of rows white at both sides, where the picture's
    # margin keeps every drawing away.
    run = best = (0, 0)
    for y, row in enumerate(rows):
        inside = row[columns[0]] == WHITE and row[columns[-1]] == WHITE
        run = (run[0], run[1] + 1) if inside else (y + 1, 0)
        best = max(best, run, key=lambda r: r[1])
    return columns[0], best[0], len(columns), best[1]


def rendered(drawn, where):
    """`exchange render` of an exchange file's bytes (kept in where): its view
    box and its shapes by their colour, each a list of segments (lines) or
    (cx, cy, r) (circles), y pointing down."""
    file = where / "rendered.txt"
    file.write_bytes(drawn)
    svg = subprocess.run([os.environ["JWW_EXCHANGE"], "render", str(file)],
                         capture_output=True, text=True, check=True).stdout
    view = [float(v) for v in re.search(r'viewBox="([^"]+)"', svg).group(1).split()]
    shapes = {}
    for colour, points in re.findall(r'<polyline[^>]* stroke="#(\w+)"[^>]* points="([^"]+)"', svg):
        pts = [tuple(float(c) for c in p.split(",")) for p in points.split()]
        shapes.setdefault(colour, ([], []))[0].extend(zip(pts, pts[1:]))
    for colour, *circle in re.findall(
            r'<circle[^>]* stroke="#(\w+)"[^>]* cx="([^"]+)" cy="([^"]+)" r="([^"]+)"', svg):
        shapes.setdefault(colour, ([], []))[1].append(tuple(float(v) for v in circle))
    return view, shapes


def samples(segments, circles):
    """Points on the shapes."""
    for (x1, y1), (x2, y2) in segments:
        for k in range(1, 10):
            yield x1 + (x2 - x1) * k / 10, y1 + (y2 - y1) * k / 10
    for cx, cy, r in circles:
        for k in range(12):
            a = math.radians(k * 30 + 15)  # clear of where a polygon's sides meet
            yield cx + r * math.cos(a), cy + r * math.sin(a)


def off_shapes(p, segments, circles, reach=3):
    """Whether the point p lies farther than reach from every segment and circle."""
    px, py = p
    for (ax, ay), (bx, by) in segments:
        dx, dy = bx - ax, by - ay
        t = max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / ((dx * dx + dy * dy) or 1)))
        if math.hypot(px - ax - t * dx, py - ay - t * dy) <= reach:
            return False
    return all(abs(math.hypot(px - cx, py - cy) - r) > reach for cx, cy, r in circles)


def near(rows, x, y, test, reach=2):
    """Whether a pixel within reach of (x, y) passes test."""
    for yy in range(int(y) - reach, int(y) + reach + 2):
        for xx in range(int(x) - reach, int(x) + reach + 2):
            if 0 <= yy < len(rows) and 0 <= xx < len(rows[0]) and test(rows[yy][xx]):
                return True
    return False


def like(rgb, slack=24):
    """A test of a pixel: the colour rgb, give or take the slack."""
    return lambda px: all(abs(a - b) <= slack for a, b in zip(px, rgb))


def rgb_of(hex_colour):
    return tuple(int(hex_colour[k:k + 2], 16) for k in (0, 2, 4))


def paled(rgb):
    return tuple((c + 255) // 2 for c in rgb)


SELECTION_GREY = (200, 200, 200)


def pane_errors(look, tool_lines, selection, where, tint):
    """Whether the pane in the look shows what `exchange render` draws of the
    selection with the tool's lines after it (carried out, as the host does,
    in the attributes the selection's file left), in one picture and at the
    same places once its view is fitted to the pane (the same margin, scaled
    to the pane's smaller side and centred): the selection's shapes in grey,
    the tool's in tint(their colour), and nothing in the tool's colours
    anywhere else."""
    box = pane_box(look)
    if box is None:
        return ["no preview pane in the dialog"]
    left, top, width, height = box
    (vx, vy, vw, vh), shapes = rendered(selection + tool_lines, where)
    _, selected = rendered(selection, where)
    of_selection = {shape for segments, circles in selected.values() for shape in segments + circles}
    scale = min(width / vw, height / vh)
    x0 = vx - (width / scale - vw) / 2
    y0 = vy - (height / scale - vh) / 2

    def pane(x, y):
        return left + (x - x0) * scale, top + (y - y0) * scale

    # The shapes by what shows them: the selection's grey, or a tool's colour.
    groups = {}
    for colour, (segments, circles) in shapes.items():
        for kind, items in ((0, segments), (1, circles)):
            for shape in items:
                key = "selection" if shape in of_selection else colour
                groups.setdefault(key, ([], []))[kind].append(shape)
    errors = []
    for key, (segments, circles) in groups.items():
        ours = key != "selection"
        shown = like(tint(rgb_of(key)) if ours else SELECTION_GREY)
        missed = [(round(x, 1), round(y, 1)) for x, y in samples(segments, circles)
                  if not near(look, *pane(x, y), shown)]
        if missed:
            errors.append(f"the pane lacks the {'tool' if ours else 'selection'}'s shapes "
                          f"{'of #' + key + ' ' if ours else ''}at {missed[:5]} (of {len(missed)})")
        if not ours:
            continue
        on_pane = ([(pane(*a), pane(*b)) for a, b in segments],
                   [(*pane(cx, cy), r * scale) for cx, cy, r in circles])
        stray = [(x, y) for y in range(top, top + height) for x in range(left, left + width)
                 if shown(look[y][x]) and off_shapes((x + 0.5, y + 0.5), *on_pane)]
        if stray:
            errors.append(f"the pane draws #{key} where `exchange render` does not, at "
                          f"{stray[:5]} (of {len(stray)})")
    return errors


def shows_what_was_written(session, where):
    written = (where / "JWC_TEMP.TXT").read_bytes()
    return pane_errors(session.looks[0], written, HOST_SHAPES, where, lambda rgb: rgb)


def paled_last_picture(session, where):
    """The first look shows the rings of radius 5 in their colour, the second
    (radius "5x") the same picture paled."""
    drawn = rings(5, 3)
    return (pane_errors(session.looks[0], drawn, HOST_SHAPES, where, lambda rgb: rgb)
            + pane_errors(session.looks[1], drawn, HOST_SHAPES, where, paled))


LONG_TEXT = "123456789012"
FORM_MEMORY = crlf(["JwwForm 1", "fields radius:real count:integer", "position 120 80",
                    "value radius 4", "value count 2"], mark=True)

CASES = [
    # The rectangle tool: its keys, messages and memory file as documented.
    Case("ok_cp932", RECTANGLE, type_100_tab_50_enter,
         expect_exchange=crlf(ATTRIBUTES + rectangle(100, 50)),
         expect_memory=rectangle_memory(50, 50, "100", "50"), position=(50, 50),
         dirname="ok_cp932 図面ツール"),
    Case("ok_utf8_alt_y", RECTANGLE, type_100_tab_50_alt_y, HOST_UTF8,
         expect_exchange=crlf(ATTRIBUTES + rectangle(100, 50), mark=True),
         expect_memory=rectangle_memory(50, 50, "100", "50")),
    Case("cancel_escape", RECTANGLE, type_12_tab_34_escape,
         expect_memory=rectangle_memory(50, 50, "12", "34")),
    Case("cancel_alt_n", RECTANGLE, type_7_alt_n, HOST_UTF8,
         expect_memory=rectangle_memory(50, 50, "7", "")),
    Case("title_bar_close", RECTANGLE, type_5_close,
         expect_memory=rectangle_memory(50, 50, "5", "")),
    Case("rejected_sizes", RECTANGLE, rectangle_rejected_twice,
         expect_exchange=crlf(ATTRIBUTES + rectangle(10, 3)),
         expect_memory=rectangle_memory(50, 50, "10", "3"),
         messages=[WIDTH_MESSAGE, HEIGHT_MESSAGE]),
    Case("memory_restored", RECTANGLE, keep_long_text_tab_7_enter,
         memory=rectangle_memory(30, 40, LONG_TEXT, "5"),
         expect_exchange=crlf(ATTRIBUTES + rectangle(LONG_TEXT, 7)),
         expect_memory=rectangle_memory(30, 40, LONG_TEXT, "7"), position=(30, 40)),
    Case("position_kept", RECTANGLE, move_then_escape,
         expect_memory=rectangle_memory(200, 150, "100", "50")),
    # No exchange file: the library's defaults, and the file is created.
    Case("no_exchange_file", RECTANGLE, type_100_tab_50_enter, None,
         expect_exchange=crlf(["lg0", "ly0", "lc1", "lt1"] + rectangle(100, 50)),
         expect_memory=rectangle_memory(50, 50, "100", "50")),

    # A tool with a form: the same keys, the form's checks and memory.
    Case("form_ok", RINGS, form_radius_2_5_count_2, expect_exchange=rings(2.5, 2),
         expect_memory=rings_memory(("2.5", "2")), position=centred,
         dirname="form_ok 図面ツール"),
    Case("form_ok_alt_y", RINGS, lambda s: s.key("alt+y"), HOST_UTF8,
         expect_exchange=rings(10, 3, mark=True),
         expect_memory=rings_memory(("10", "3"))),
    Case("form_rejected", RINGS, form_rejected_then_corrected, expect_exchange=rings(3, 2),
         expect_memory=rings_memory(("3", "2")), messages=[RADIUS_MESSAGE, COUNT_MESSAGE]),
    Case("form_cancel_escape", RINGS, form_type_7_escape, expect_memory=rings_memory()),
    Case("form_cancel_alt_n", RINGS, lambda s: s.key("alt+n"), expect_memory=rings_memory()),
    Case("form_position_kept", RINGS, form_moved_then_closed, expect_memory=rings_memory()),
    Case("form_remembered", RINGS, enter, memory=FORM_MEMORY, expect_exchange=rings(4, 2),
         expect_memory=rings_memory(("4", "2")), position=(120, 80)),
    # A memory file of another kind, damaged, or placing the dialog off every
    # screen: the defaults, the dialog centred.
    Case("form_foreign_memory", RINGS, enter, memory=rectangle_memory(30, 40, "1", "2"),
         expect_exchange=rings(10, 3), position=centred),
    Case("form_damaged_memory", RINGS, enter, memory=BOM + b"JwwForm 1\r\n\xff\xfe\x00garbage",
         expect_exchange=rings(10, 3), position=centred),
    Case("form_off_screen", RINGS, enter, memory=FORM_MEMORY.replace(b"120 80", b"5000 -900"),
         expect_exchange=rings(4, 2), position=centred),
    # Laid out for the desktop's DPI, Japanese captions included.
    Case("form_dpi_192", RINGS, lambda s: s.key("Escape"), dpi=192, position=centred),
    # Headless: the answers in the environment, no window at all.
    Case("form_headless_ok", RINGS, None, env={"JWW_FORM_ANSWERS": "ok,radius=1.5,count=2"},
         expect_exchange=rings(1.5, 2)),
    Case("form_headless_cancel", RINGS, None, env={"JWW_FORM_ANSWERS": "cancel"}),
    Case("form_headless_refused", RINGS, None, env={"JWW_FORM_ANSWERS": "ok,count=0"}, code=2),
    Case("form_headless_unwritable", RINGS, None, exchange=EXCHANGE_IS_DIRECTORY,
         env={"JWW_FORM_ANSWERS": "ok"}, code=1),

    # A form whose values come from the selection: offered once the drawing is
    # read, and not remembered unless typed; nothing selected cancels, said.
    Case("selection_defaults", ENCLOSING, enter, SELECTION,
         expect_exchange=crlf(["lg0", "ly1", "ci 60 50 58.309518948453"]),
         expect_memory=enclosing_memory()),
    Case("selection_radius_typed", ENCLOSING, radius_5_enter, SELECTION,
         expect_exchange=crlf(["lg0", "ly1", "ci 60 50 5"]),
         expect_memory=enclosing_memory(("r", "5"))),
    Case("selection_headless", ENCLOSING, None, SELECTION, env={"JWW_FORM_ANSWERS": "ok"},
         expect_exchange=crlf(["lg0", "ly1", "ci 60 50 58.309518948453"])),
    Case("nothing_selected", ENCLOSING, enter_then_dismiss, NOTHING_SELECTED,
         expect_memory=enclosing_memory(), messages=[NOTHING_SELECTED_MESSAGE]),
    # A text the exchange file's encoding cannot hold is refused like a failing
    # check; a file that came as UTF-8 holds it.
    Case("form_text_not_in_cp932", TEXTS, text_not_held_then_a,
         expect_exchange="A\r\n横\r\n".encode("cp932"),
         messages=["文字: 「⌀」は図面の文字コードで書けません。"], typed_outside_keyboards=True),
    Case("form_text_in_utf8", TEXTS, text_not_held_enter, HOST_UTF8,
         expect_exchange=crlf(["⌀", "横"], mark=True), typed_outside_keyboards=True),
    Case("form_headless_text_not_in_cp932", TEXTS, None, env={"JWW_FORM_ANSWERS": "ok,text=⌀"},
         code=2),
    # Japanese answers, whatever the system's code page could hold: written back
    # in the exchange file's encoding (CP932 for the sample drawing).
    Case("form_headless_japanese", TEXTS, None, env={"JWW_FORM_ANSWERS": "ok,text=日本語,kind=縦"},
         expect_exchange="日本語\r\n縦\r\n".encode("cp932")),
    Case("form_headless_japanese_utf8", TEXTS, None, HOST_UTF8,
         env={"JWW_FORM_ANSWERS": "ok,kind=横,text=𠮷野家 ａｂ"},
         expect_exchange=crlf(["𠮷野家 ａｂ", "横"], mark=True)),
    Case("form_headless_unknown_choice", TEXTS, None, env={"JWW_FORM_ANSWERS": "ok,kind=斜め"},
         code=2),

    # The preview pane: what the tool writes for the values typed, where
    # `exchange render` draws it, over the selection in grey; the last picture
    # paled while a value is not acceptable. Headless there is no pane.
    Case("preview_follows", RINGS, pane_follows, HOST_SHAPES, expect_exchange=rings(5, 2),
         pane=shows_what_was_written),
    Case("preview_paled", RINGS, pane_paled_when_invalid, HOST_SHAPES, pane=paled_last_picture),
    Case("preview_headless", RINGS, None, HOST_SHAPES, env={"JWW_FORM_ANSWERS": "ok,radius=1"},
         expect_exchange=rings(1, 3)),
    # Taller than the screen: the rows scroll, the buttons stay on it.
    Case("form_taller_than_screen", TALL_FORM, tab_to_the_last_of_sixty_then_7,
         expect_exchange=crlf(["0 0 7 0"]), position=centred, fits_screen=True),
]

BY_NAME = {c.name: c for c in CASES}


def named_paths(values):
    """NAME=PATH arguments of a driver's command line as a dict of paths."""
    found = {}
    for v in values:
        name, _, path = v.partition("=")
        found[name] = Path(path)
    return found


def lay_out(case, program, where):
    """The case's directory afresh: a copy of the program (the tools read and
    write beside themselves) and the files the case starts with; gives the copy."""
    shutil.rmtree(where, ignore_errors=True)
    where.mkdir(parents=True)
    copy = where / program.name
    shutil.copy2(program, copy)
    if case.exchange == EXCHANGE_IS_DIRECTORY:
        (where / "JWC_TEMP.TXT").mkdir()
    elif case.exchange is not None:
        (where / "JWC_TEMP.TXT").write_bytes(case.exchange)
    if case.memory is not None:
        (where / (copy.stem + ".dat")).write_bytes(case.memory)
    return copy


def check_files(case, where, memory_name, left_at):
    """The errors in what the case left: the exchange file and the memory file
    (left_at: where the dialog was when it closed, None when there was none)."""
    errors = []
    exchange = where / "JWC_TEMP.TXT"
    if case.exchange == EXCHANGE_IS_DIRECTORY:
        got = EXCHANGE_IS_DIRECTORY if exchange.is_dir() else "gone"
    else:
        got = exchange.read_bytes() if exchange.exists() else None
    if got != case.expect_exchange:
        errors.append(f"JWC_TEMP.TXT is {got!r}, expected {case.expect_exchange!r}")
    expected = case.expect_memory
    if callable(expected):
        expected = expected(*left_at) if left_at else None
    dat = where / memory_name
    got = dat.read_bytes() if dat.exists() else None
    if expected is not None and got != expected:
        errors.append(f"{memory_name} is {got!r}, expected {expected!r}")
    return errors


def look_errors(case, session, where):
    """The errors the case's check of its looks finds (none without a check)."""
    return case.pane(session, where) if case.pane else []


def scaling_errors(case, usual, scaled):
    """The errors in the sizes of the dialog at 96 dpi and at the case's DPI: each
    side as many times larger, give or take the frame's and the fonts' rounding."""
    factor = case.dpi / 96
    errors = []
    for what, a, b in (("width", usual[2], scaled[2]), ("height", usual[3], scaled[3])):
        if not 0.85 * factor <= b / a <= 1.15 * factor:
            errors.append(f"the {what} is {b} at {case.dpi} dpi and {a} at 96 dpi, "
                          f"not {factor:g} times as much")
    return errors


def position_errors(case, geometry):
    """Whether the dialog opened where the case says (and, for a case that says
    so, within the screen's height). A position remembered is exact; a centred
    one may be a pixel or two off where a scaled desktop rounds its halves."""
    errors = []
    if case.fits_screen and geometry[1] + geometry[3] > SCREEN[1]:
        errors.append(f"the dialog reaches down to {geometry[1] + geometry[3]}, "
                      f"below the screen's {SCREEN[1]}")
    if case.position is None:
        return errors
    slack = 2 if callable(case.position) else 0
    expected = case.position(geometry) if callable(case.position) else case.position
    if all(abs(a - b) <= slack for a, b in zip(geometry[:2], expected)):
        return errors
    return errors + [f"the dialog opened at {geometry[:2]}, not {tuple(expected)}"]
