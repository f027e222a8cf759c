"""A tool's run in Python: `with exchange(path) as jg` reads and starts afresh,
writes back on a normal exit only; program_dir()."""
import errno
import os
import subprocess
import sys

import pytest

import jwwgaibu

HOST = b"lg0\r\nly1\r\nlc2\r\n0 0 10 0\r\n"


def test_open_temp_file_tells_whether_the_file_was_read(tmp):
    path = tmp / "JWC_TEMP.TXT"
    path.write_bytes(HOST)
    assert jwwgaibu.TJGdata().OpenTempFile(str(path)) is True
    assert jwwgaibu.TJGdata().OpenTempFile(str(tmp / "none.txt")) is False


def test_a_normal_exit_writes_the_commands_back(tmp):
    path = tmp / "JWC_TEMP.TXT"
    path.write_bytes(HOST)
    with jwwgaibu.exchange(path) as jg:
        assert jg.EntLineN == 1 and jg.CurLay == 1
        jg.S_Lay(jg.CurLay)
        jg.S_Circle(0, 0, 5)
    assert path.read_bytes() == b"ly1\r\nci 0 0 5\r\n"


def test_an_exception_leaves_the_file_as_the_host_wrote_it(tmp):
    path = tmp / "JWC_TEMP.TXT"
    path.write_bytes(HOST)
    with pytest.raises(KeyError):
        with jwwgaibu.exchange(str(path)) as jg:
            jg.S_Circle(0, 0, 5)
            raise KeyError("stop")
    assert path.read_bytes() == HOST


def test_a_missing_file_is_the_defaults_as_the_host_has_it(tmp):
    path = tmp / "JWC_TEMP.TXT"
    run = jwwgaibu.exchange(path)
    with run as jg:
        assert jg.EntN == 0 and jg.CurCol == 1
        jg.S_Circle(0, 0, 5)
    assert run.exists is False
    assert path.read_bytes() == b"ci 0 0 5\r\n"


def test_strict_raises_the_librarys_reason_for_a_missing_or_unreadable_file(tmp):
    with pytest.raises(FileNotFoundError) as e:
        with jwwgaibu.exchange(tmp / "none.txt", strict=True):
            pass
    assert (e.value.errno, e.value.strerror, e.value.filename, e.value.fault) == (
        errno.ENOENT, os.strerror(errno.ENOENT), str(tmp / "none.txt"), "no such file")
    assert not (tmp / "none.txt").exists()
    path = tmp / "JWC_TEMP.TXT"
    path.write_bytes(b"\xef\xbb\xbflc2\r\n\xff\xfe\r\n")   # not UTF-8 after its mark
    with pytest.raises(OSError, match="malformed UTF-8") as e:
        with jwwgaibu.exchange(path, strict=True):
            pass
    assert (e.value.errno, e.value.fault) == (errno.EILSEQ, "cannot be decoded")
    with jwwgaibu.exchange(path) as jg:     # not strict: what could be read, and go on
        assert jg.EntN == 0


def test_an_unwritable_file_always_raises(tmp):
    path = tmp / "JWC_TEMP.TXT"
    path.write_bytes(HOST)
    with pytest.raises(IsADirectoryError) as e:
        with jwwgaibu.exchange(path) as jg:
            path.unlink()
            os.mkdir(path)               # a directory stands where the file was
    assert (e.value.errno, e.value.filename) == (errno.EISDIR, str(path))
    assert path.is_dir()


def test_cancel_leaves_the_file_as_the_host_wrote_it(tmp):
    path = tmp / "JWC_TEMP.TXT"
    path.write_bytes(HOST)
    run = jwwgaibu.exchange(path)
    with run as jg:
        jg.S_Circle(0, 0, 5)
        run.cancel()
    assert run.exists is True
    assert path.read_bytes() == HOST


def test_file_names_may_be_path_like(tmp):
    path = tmp / "JWC_TEMP.TXT"
    path.write_bytes(HOST)
    jg = jwwgaibu.TJGdata()
    assert jg.OpenTempFile(path) is True                       # pathlib.Path
    assert jg.OpenTempFile(os.fsencode(str(path))) is True     # bytes, as os.fsdecode reads them
    jg.S_Init()
    jg.S_Circle(0, 0, 5)
    assert jg.SaveTempFile(tmp / "out.txt") is True
    assert (tmp / "out.txt").read_bytes() == b"ci 0 0 5\r\n"


def test_the_last_file_failure_is_none_after_a_success(tmp):
    jg = jwwgaibu.TJGdata()
    assert jg.LastFileFailure() is None
    assert jg.SaveTempFile(str(tmp / "no" / "dir.txt")) is False
    failure = jg.LastFileFailure()
    assert isinstance(failure, FileNotFoundError) and failure.fault == "cannot be written"
    assert jg.SaveTempFile(str(tmp / "out.txt")) is True
    assert jg.LastFileFailure() is None


def test_the_default_file_lies_beside_the_program(tmp):
    (tmp / "JWC_TEMP.TXT").write_bytes(HOST)
    link = tmp / "tools" / "mine.py"
    link.parent.mkdir()
    script = tmp / "mine.py"
    script.write_text("import jwwgaibu\n"
                      "print(jwwgaibu.program_dir())\n"
                      "with jwwgaibu.exchange() as jg:\n"
                      "    jg.S_Line(0, 0, 1, 1)\n")
    link.symlink_to(script)
    r = subprocess.run([sys.executable, str(link)], capture_output=True, text=True,
                       cwd=link.parent, timeout=60)
    assert r.returncode == 0, r.stderr
    assert r.stdout.strip() == str(tmp)
    assert (tmp / "JWC_TEMP.TXT").read_bytes() == b"0 0 1 1\r\n"


BLOCKS = "1 block insertion of the selection could not be written back: a host that " \
         "replaces the selection loses it\n"


@pytest.mark.parametrize("handed, tool, told", [
    (b"BL 1 1 a\r\n0 0 1 0\r\nBL 2 2 b\r\n",
     lambda jg: jg.S_EntAllp(transform=jwwgaibu.Transform.Translation(5, 0)),
     "2 block insertions of the selection could not be written back: a host that replaces "
     "the selection loses them\n"),
    (b"BL 1 1 a\r\n", lambda jg: jg.S_EntAll(), BLOCKS),
    (b"BL 1 1 a\r\n", lambda jg: (jg.S_EntAll(), jg.S_Text(0, 0, 0, 1, 0, "\u2300 100")),
     BLOCKS + "1 character that CP932 cannot hold was written as \"?\" in line 3\n"),
    (b"\xef\xbb\xbfBL 1 1 a\r\n", lambda jg: jg.S_Text(0, 0, 0, 1, 0, "\ud800"),
     "1 character that UTF-8 cannot hold was written as U+FFFD in line 1\n"),
    (b"BL 1 1 a\r\n", lambda jg: jg.S_Circle(0, 0, 1), ""),
])
def test_a_run_says_what_did_not_go_back_whole(tmp, capsys, handed, tool, told):
    path = tmp / "JWC_TEMP.TXT"
    path.write_bytes(handed)
    with jwwgaibu.exchange(path) as jg:
        tool(jg)
    assert capsys.readouterr().err == told
    assert jwwgaibu.RunReport(jg) == told
    assert b"BL" not in path.read_bytes()


def test_run_tool_says_it_too(tmp, monkeypatch, capfd):
    path = tmp / "JWC_TEMP.TXT"
    path.write_bytes(b"BL 1 1 a\r\n")
    monkeypatch.setenv("JWW_FORM_ANSWERS", "ok")
    form = jwwgaibu.Form("copy", memory_file="")
    assert jwwgaibu.run_tool(form, lambda jg, answers: jg.S_EntAllp(), path=path) == 0
    assert capfd.readouterr().err == BLOCKS  # from the library itself
