"""The form kit from Python, answered headless: the answers as Python values,
Cancel, refusals as FormRefused, the memory file beside the script, and
run_tool leaving the exchange file alone after Cancel. (The dialog itself is
the end-to-end tests'.)"""
import os
import subprocess
import sys

import pytest

import jwwgaibu


def sample_form(memory):
    form = jwwgaibu.Form("同心円", memory_file=memory)
    form.add_real("radius", "半径：", unit="mm", value=10,
                  check=jwwgaibu.FormCheck.greater_than(0, "正の数を入力して下さい。"))
    form.add_integer("count", "本数：", value=3, check=jwwgaibu.FormCheck.between(1, 100))
    form.add_text("name", "名前：", value="円")
    form.add_choice("side", "向き：", ["左", "右"], index=1)
    form.add_check_box("mark", "印を付ける", checked=True)
    return form


@pytest.mark.parametrize("answers, expected", [
    ("ok", {"radius": 10.0, "count": 3, "name": "円", "side": 1, "mark": True}),
    ("ok,radius=2.5,count=7,name=a\\,b,side=左,mark=0",
     {"radius": 2.5, "count": 7, "name": "a,b", "side": 0, "mark": False}),
    ("cancel", None),
])
def test_answers_as_python_values(tmp, monkeypatch, answers, expected):
    monkeypatch.setenv("JWW_FORM_ANSWERS", answers)
    got = sample_form(str(tmp / "form.dat")).ask()
    assert got == expected
    if got:
        assert [type(got[k]) for k in ("radius", "count", "name", "side", "mark")] == \
            [float, int, str, int, bool]


@pytest.mark.parametrize("answers, says", [
    ("yes", "must begin with ok or cancel"),
    ("ok,radius=0", "radius=0 is refused: 半径: 正の数を入力して下さい。"),
    ("ok,count=200", "本数: 1 から 100 までの数値を入力して下さい。"),
    ("ok,width=1", "the form has no field width"),
])
def test_malformed_answers_are_refused(tmp, monkeypatch, answers, says):
    monkeypatch.setenv("JWW_FORM_ANSWERS", answers)
    with pytest.raises(jwwgaibu.FormRefused, match=says):
        sample_form(str(tmp / "form.dat")).ask()


@pytest.mark.parametrize("answers, says", [
    ("ok,\udcff=1", r"no field \\xff"),       # bytes that are no UTF-8, as the system holds them
    ("ok,name=\udcff", "name: the value is not UTF-8"),
    ("ok\x1b[2J\x07", r"not \"ok\\u001b\[2J\\u0007\""),
])
def test_refusals_are_one_line_of_text_whatever_the_answers(tmp, monkeypatch, answers, says):
    monkeypatch.setenv("JWW_FORM_ANSWERS", answers)
    with pytest.raises(jwwgaibu.FormRefused, match=says) as refused:
        sample_form(str(tmp / "form.dat")).ask()
    assert not any(c in str(refused.value) for c in "\n\r\x1b\x07")


def test_declarations_take_exact_defaults_and_refuse_what_breaks_the_rules(tmp, monkeypatch):
    monkeypatch.setenv("JWW_FORM_ANSWERS", "ok")
    form = jwwgaibu.Form("t", memory_file="")
    form.add_real("third", "", value=2 / 3, check=jwwgaibu.FormCheck.between(0, 2 / 3))
    form.add_real("big", "", value=9007199254740992)
    assert form.ask() == {"third": 2 / 3, "big": 9007199254740992.0}
    with pytest.raises(TypeError, match="check must be a FormCheck or None, not str"):
        jwwgaibu.Form("t").add_real("r", "", check="x")
    for declare, says in [
        (lambda f: f.add_real("r", "", value=float("nan")), "not a finite number"),
        (lambda f: f.add_choice("c", "", ["a", "b", "a"]), "the item \"a\" is listed twice"),
        (lambda f: f.add_choice("c", "", ["a\r\nb"]), "holds a line break"),
    ]:
        form = jwwgaibu.Form("t", memory_file="")
        declare(form)
        with pytest.raises(jwwgaibu.FormRefused, match=says):
            form.ask()


def test_a_file_not_its_own_under_the_memory_files_name_is_kept(tmp, monkeypatch):
    memory = tmp / "form.dat"
    memory.write_bytes(b"my own settings: 42\n")
    for answers in ("ok,radius=3", "cancel"):
        monkeypatch.setenv("JWW_FORM_ANSWERS", answers)
        sample_form(str(memory)).ask()
        assert memory.read_bytes() == b"my own settings: 42\n"


def test_accepted_values_are_offered_next_time(tmp, monkeypatch):
    memory = tmp / "form.dat"
    monkeypatch.setenv("JWW_FORM_ANSWERS", "ok,radius=4.5,name=次")
    sample_form(str(memory)).ask()
    monkeypatch.setenv("JWW_FORM_ANSWERS", "cancel")
    assert sample_form(str(memory)).ask() is None
    monkeypatch.setenv("JWW_FORM_ANSWERS", "ok")
    got = sample_form(str(memory)).ask()
    assert (got["radius"], got["name"]) == (4.5, "次")
    assert memory.read_bytes().startswith(b"\xef\xbb\xbfJwwForm 1\r\n")


def test_a_script_keeps_its_memory_beside_itself_and_cancel_leaves_the_file(tmp):
    script = tmp / "tool.py"
    script.write_text(
        "import sys, jwwgaibu\n"
        "form = jwwgaibu.Form('t')\n"
        "form.add_integer('n', 'n', value=1)\n"
        "sys.exit(jwwgaibu.run_tool(form, lambda jg, a: jg.S_Circle(0, 0, a['n'])))\n",
        encoding="utf-8")
    exchange = tmp / "JWC_TEMP.TXT"
    exchange.write_bytes(b"lg0 1\r\n")
    env = dict(os.environ)
    for answers, status, written in [("cancel", 0, b"lg0 1\r\n"), ("ok,n=x", 2, b"lg0 1\r\n"),
                                     ("ok,\udcff=1", 2, b"lg0 1\r\n"),
                                     ("ok,n=5", 0, b"ci 0 0 5\r\n")]:
        env["JWW_FORM_ANSWERS"] = answers
        r = subprocess.run([sys.executable, str(script)], cwd="/", env=env,
                           capture_output=True, text=True, errors="replace", timeout=60)
        assert r.returncode == status, r.stderr
        assert "Traceback" not in r.stderr
        assert exchange.read_bytes() == written, answers
    assert (tmp / "tool.dat").read_bytes().endswith(b"value n 5\r\n")


def test_a_script_named_like_its_memory_file_is_not_written_over(tmp):
    script = tmp / "pytool.dat"
    source = ("import sys, jwwgaibu\n"
              "form = jwwgaibu.Form('t')\n"
              "form.add_integer('n', 'n', value=1)\n"
              "sys.exit(jwwgaibu.run_tool(form, lambda jg, a: None))\n")
    script.write_text(source, encoding="utf-8")
    env = dict(os.environ, JWW_FORM_ANSWERS="ok")
    for _ in range(2):
        r = subprocess.run([sys.executable, str(script)], cwd="/", env=env,
                           capture_output=True, text=True, timeout=60)
        assert r.returncode == 0, r.stderr
    assert script.read_text(encoding="utf-8") == source


def test_without_display_or_answers_the_form_says_how(tmp, monkeypatch):
    for name in ("JWW_FORM_ANSWERS", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        monkeypatch.delenv(name, raising=False)
    with pytest.raises(jwwgaibu.FormRefused, match="no display .*JWW_FORM_ANSWERS"):
        sample_form(str(tmp / "form.dat")).ask()


# Two lines spanning (0, 0) to (40, 10): the selection's centre is (20, 5).
SELECTION = b"lc2\r\n0 0 40 0\r\n0 10 40 10\r\n"


def drawing_form(memory):
    form = jwwgaibu.Form("移動", memory_file=memory)
    form.add_real("dx", "X：", value=lambda jg: jg.extents().centre_x,
                  check=jwwgaibu.FormCheck.with_drawing(
                      lambda jg, v: "" if v <= jg.extents().width else "幅を超えています。"))
    form.add_integer("n", "数：", value=lambda jg: jg.EntN, offer="drawing")
    form.add_text("title", "表題：")
    return form


def run(tmp, monkeypatch, answers, draw, exchange=SELECTION):
    path = tmp / "JWC_TEMP.TXT"
    path.write_bytes(exchange)
    monkeypatch.setenv("JWW_FORM_ANSWERS", answers)
    status = jwwgaibu.run_tool(drawing_form(str(tmp / "t.dat")), draw, path)
    return status, path.read_bytes()


def line_to(jg, a):
    jg.S_Line(0, 0, a["dx"], a["n"])
    jg.S_Text(0, 0, 0, 1, 0, a["title"])


@pytest.mark.parametrize("answers, status, written", [
    ("ok", 0, b"0 0 20 2\r\n"),                      # the selection's values offered
    ("ok,dx=41", 2, SELECTION),                       # the check sees the selection
    ("ok,title=⌀", 2, SELECTION),                     # CP932 has no ⌀
])
def test_fields_and_checks_take_the_drawing(tmp, monkeypatch, capfd, answers, status, written):
    assert run(tmp, monkeypatch, answers, line_to) == (status, written)
    if status:
        assert ("幅を超えています" if "dx" in answers else "「⌀」は図面の文字コードで書けません") \
            in capfd.readouterr().err


def test_a_text_the_file_holds_as_utf8_is_taken(tmp, monkeypatch):
    status, written = run(tmp, monkeypatch, "ok,title=⌀", line_to, b"\xef\xbb\xbf" + SELECTION)
    assert status == 0
    assert written == "\ufeff0 0 20 2\r\nch 0 0 1 0 \"⌀\r\n".encode("utf-8")


def test_only_typed_values_are_remembered(tmp, monkeypatch):
    run(tmp, monkeypatch, "ok,title=A", line_to)
    assert b"value dx" not in (tmp / "t.dat").read_bytes()
    run(tmp, monkeypatch, "ok,dx=7,n=9", line_to)
    memory = (tmp / "t.dat").read_bytes()
    assert b"value dx 7\r\n" in memory and b"value n" not in memory  # n: the drawing's always
    assert run(tmp, monkeypatch, "ok", line_to)[1] == b"0 0 7 2\r\nch 0 0 1 0 \"A\r\n"


@pytest.mark.parametrize("draw, says", [
    (lambda jg, a: False, ""),
    (lambda jg, a: jwwgaibu.Cancel("図形を選択して下さい。"), "図形を選択して下さい。\n"),
])
def test_draw_may_cancel(tmp, monkeypatch, capfd, draw, says):
    assert run(tmp, monkeypatch, "ok", draw) == (0, SELECTION)
    assert capfd.readouterr().err == says


def test_raised_cancel_and_errors_leave_the_file(tmp, monkeypatch, capfd):
    def cancel(jg, a):
        raise jwwgaibu.Cancel("なし")
    assert run(tmp, monkeypatch, "ok", cancel) == (0, SELECTION)
    assert capfd.readouterr().err == "なし\n"

    def broken(jg, a):
        raise KeyError("oops")
    with pytest.raises(KeyError, match="oops"):
        run(tmp, monkeypatch, "ok", broken)
    assert (tmp / "JWC_TEMP.TXT").read_bytes() == SELECTION
