"""What OpenTempFile reads, seen from Python: every public field and every entity,
field for field, against `exchange dump`; texts in every encoding, lone
surrogates included, and what writing them back could not hold; the drawing
order as (kind, record)."""
import codecs

import pytest

import jwwgaibu
from conftest import FIXTURES, dump_reference, plain, state_of


@pytest.mark.parametrize("drawing", FIXTURES, ids=lambda p: p.rsplit("/", 1)[-1])
def test_every_public_field_as_the_dump_reads_it(drawing):
    reference = dump_reference(drawing)
    jg = jwwgaibu.TJGdata()
    jg.OpenTempFile(drawing)
    assert state_of(jg, reference) == reference


def test_each_array_is_its_counted_records():
    jg = jwwgaibu.TJGdata()
    jg.OpenTempFile(FIXTURES[0])
    for kind in ("Line", "Circ", "Arc", "Text", "Pnt", "Mark", "Dim", "Blk", "Sld2", "Sld3",
                 "Sld4", "SldC", "SldE", "SldO", "SldG"):
        assert len(getattr(jg, "Ent" + kind)) == getattr(jg, f"Ent{kind}N") > 0, kind
    assert len(jg.EntNo) == jg.EntN and len(jg.t_Mem) == jg.t_MemN == 0
    assert len(jg.IPoints) == 100 and len(jg.LayName) == 256 and len(jg.Mojisyu) == 11
    line = jg.EntLine[0]
    assert (line.x1, line.y1, line.x2, line.y2, line.att.IPNo) == (0, 0, 100, 0.1, 12)
    assert jg.EntLine[-1] == jg.EntLine[len(jg.EntLine) - 1]
    assert [r.x1 for r in jg.EntLine[1:3]] == [0, 10]
    with pytest.raises(IndexError):
        jg.EntLine[jg.EntLineN]


def test_entities_follow_the_drawing_order():
    jg = jwwgaibu.TJGdata()
    jg.OpenTempFile(FIXTURES[0])
    arrays = {1: "EntLine", 2: "EntCirc", 3: "EntArc", 4: "EntText", 5: "EntPnt", 6: "EntMark",
              7: "EntDim", 8: "EntBlk", 9: "EntSld2", 10: "EntSld3", 11: "EntSld4",
              12: "EntSldC", 13: "EntSldE", 14: "EntSldO", 15: "EntSldG"}
    pairs = list(jg.entities())
    assert len(pairs) == jg.EntN
    for (kind, record), entry in zip(pairs, jg.EntNo):
        assert kind == entry.yn and isinstance(kind, jwwgaibu.EntKind)
        assert record == getattr(jg, arrays[entry.yn])[entry.no]
    assert {k.name for k, _ in pairs} == {k.name for k in jwwgaibu.EntKind}


def test_an_entry_that_names_no_record_gives_none():
    jg = jwwgaibu.TJGdata()
    jg.A_Line(0, 0, 1, 1)
    jg.A_Circle(0, 0, 1)
    jg.EntNo[0].no = 5        # past the lines in use
    jg.EntNo[1].yn = 99       # no kind
    assert list(jg.entities()) == [(jwwgaibu.EntKind.kLine, None), (99, None)]


TEXT = "図面 aｶﾅ\U0001F600b"  # kanji, a blank, half-width kana, a character beyond U+FFFF


@pytest.mark.parametrize("codec,mark", [
    ("utf-8", codecs.BOM_UTF8),
    ("utf-16-le", codecs.BOM_UTF16_LE),
    ("utf-16-be", codecs.BOM_UTF16_BE),
    ("cp932", b""),
])
def test_texts_round_trip_in_every_encoding(tmp, codec, mark):
    text = TEXT.replace("\U0001F600", "") if codec == "cp932" else TEXT
    path = tmp / "JWC_TEMP.TXT"
    path.write_bytes(mark + f'lgn{text}\r\nch 0 0 1 0 "{text}\r\n'.encode(codec))
    jg = jwwgaibu.TJGdata()
    jg.OpenTempFile(str(path))
    assert jg.LGrpName[0] == jg.EntText[0].st == text
    # Written back in UTF-8 after a UTF-8 file, else in CP932, which has no U+1F600.
    jg.S_Init()
    jg.S_Text(1, 0, 0, 1, 0, jg.EntText[0].st)
    jg.SaveTempFile(str(path))
    out = "utf-8-sig" if jg.MojiCode else "cp932"
    assert jg.MojiCode is (codec == "utf-8")
    line = path.read_bytes().decode(out).split("\r\n")[0]
    assert line.split('"', 1)[1] == text.encode(out, "replace").decode(out)
    # The library tells what it could not hold: U+1F600 read from UTF-16, in CP932.
    lost = 1 if codec.startswith("utf-16") else 0
    assert (jg.SaveLostChars(), jg.SaveLostLines()) == (lost, [1] * lost)


@pytest.mark.parametrize("units", ["\udc80", "a\ud800", "\udfff\ud800", "\ud83d\ude00"])
def test_a_lone_surrogate_survives_a_read_and_a_write(tmp, units):
    path = tmp / "JWC_TEMP.TXT"
    path.write_bytes(codecs.BOM_UTF16_LE + f'ch 0 0 1 0 "{units}\r\n'.encode("utf-16-le", "surrogatepass"))
    jg = jwwgaibu.TJGdata()
    jg.OpenTempFile(str(path))
    st = jg.EntText[0].st
    assert st.encode("utf-16-le", "surrogatepass") == units.encode("utf-16-le", "surrogatepass")
    jg.S_Init()
    jg.SendMem(st)
    assert jg.t_Mem[0] == st
    # Through the record and the builders too, unit for unit.
    jg.A_Text(1, 0, 0, 1, 0, "x" + st)
    assert jg.EntText[1].st == "x" + st
    line = jwwgaibu.TJwwEntText(st=st)
    assert line.st == st


def test_records_are_views_that_write_through():
    jg = jwwgaibu.TJGdata()
    jg.OpenTempFile(FIXTURES[0])
    dim = jg.EntDim[0]
    dim.txt.st = "改"
    dim.lin.att.Col = 7
    assert jg.EntDim[0].txt.st == "改" and jg.EntDim[0].lin.att.Col == 7
    kept = jg.EntLine[0]
    for k in range(3000):                      # the array moves as it grows
        jg.A_Line(k, 0, k, 1)
    assert kept.x2 == 100 and kept == jg.EntLine[0]
    own = jwwgaibu.TJwwEntLine(jwwgaibu.TJwwEntAttr(Col=3), 1, 0.0, 0.0, 5.0, 5.0)
    jg.EntLine[1] = own
    assert jg.EntLine[1] == own and jg.EntLine[1].att.Col == 3
    jg.CopyEntAttr(jg.EntCirc[0].att, own.att)
    assert jg.EntCirc[0].att.Col == 3
    assert plain(own.__copy__()) == plain(own)


def test_fixed_tables_are_indexed_as_in_the_library():
    jg = jwwgaibu.TJGdata()
    jg.OpenTempFile(FIXTURES[0])
    assert jg.Mojisyu[10].MjsD == 0.1 and jg.RGB[8] == 8 and jg.LGrpScale[15] == 0.25
    assert jg.LayName[10 * 16 + 3] == "Wall" and jg.IPoints[5].sta == 2
    jg.LGrpScale[0] = 2
    jg.Mojisyu[1].MjsW = 9.5
    assert jg.LGrpScale[0] == 2.0 and jg.Mojisyu[1].MjsW == 9.5


RECORDS = tuple(getattr(jwwgaibu, n) for n in jwwgaibu.__all__ if n.startswith("TJww"))


def field_paths(record_type, prefix=""):
    for name in record_type.__match_args__:
        value = getattr(record_type(), name)
        if isinstance(value, RECORDS):
            yield from field_paths(type(value), prefix + name + ".")
        else:
            yield prefix + name


def attribute(record, path):
    for name in path.split("."):
        record = getattr(record, name)
    return record


@pytest.mark.parametrize("drawing", FIXTURES[:3], ids=lambda p: p.rsplit("/", 1)[-1])
def test_columns_hold_what_the_records_hold(drawing):
    jg = jwwgaibu.TJGdata()
    jg.OpenTempFile(drawing)
    for _ in range(1500):                       # columns of more than a large block
        jg.A_Line(0.5, -1, 2 ** 0.5, 3)
    for name in ("EntNo", "EntLine", "EntCirc", "EntArc", "EntText", "EntPnt", "EntMark",
                 "EntDim", "EntBlk", "EntSld2", "EntSld3", "EntSld4", "EntSldC", "EntSldE",
                 "EntSldO", "EntSldG", "IPoints", "Mojisyu", "t_PLine"):
        array = getattr(jg, name)
        record_type = type(array[0]) if len(array) else None
        if record_type is None:
            continue
        columns = array.columns()
        assert list(columns) == list(field_paths(record_type)), name
        for path, column in columns.items():
            expected = [attribute(r, path) for r in array]
            assert list(column) == expected == list(array.column(path)), (name, path)
            assert all(type(v) is type(e) for v, e in zip(column, expected)), (name, path)


def test_columns_are_read_only_and_name_their_fields():
    jg = jwwgaibu.TJGdata()
    jg.A_Line(0, 0, 1, 1)
    column = jg.EntLine.column("x2")
    assert (column.format, column.readonly, column.tolist()) == ("d", True, [1.0])
    assert jg.EntLine.column("att.Col").format == "i"
    with pytest.raises(TypeError):
        column[0] = 2.0
    for wrong in ("att", "z", "att.z", "x1.y", ""):
        with pytest.raises(ValueError, match="TJwwEntLine has no field"):
            jg.EntLine.column(wrong)
    with pytest.raises(TypeError, match="plain values"):
        jg.t_Mem.columns()
    assert jwwgaibu.TJGdata().EntLine.column("x1").tolist() == []


def test_a_column_of_a_large_drawing(tmp):
    path = tmp / "JWC_TEMP.TXT"
    path.write_bytes(b"".join(b"%d 0 %d 1\r\n" % (k, k + 1) for k in range(300000)))
    jg = jwwgaibu.TJGdata()
    jg.OpenTempFile(str(path))
    columns = jg.EntLine.columns()
    assert columns["x2"].nbytes > 2 * 1024 * 1024      # a large block of its own
    assert columns["x2"][-1] == 300000.0 and sum(columns["y2"]) == 300000
    del jg
    assert columns["x1"][299999] == 299999.0          # a copy: it outlives the drawing


@pytest.mark.parametrize("text,back", [
    ("\ud7ff\ue000\uffff", "\ud7ff\ue000\uffff"),          # just outside the surrogates
    ("\U00010000\U0010ffff", "\U00010000\U0010ffff"),      # the first and last pair
    ("\udbff\udfff", "\U0010ffff"),                        # two surrogates are one pair
    ("\udfff\udbff", "\udfff\udbff"),                      # a low before a high: both lone
    ("a\ud800", "a\ud800"),                                # a high at the end: lone
])
def test_texts_pass_as_code_units(text, back):
    jg = jwwgaibu.TJGdata()
    jg.SendMem(text)
    assert jg.t_Mem[0] == back
    units = text.encode("utf-16-le", "surrogatepass")
    assert jg.t_Mem[0].encode("utf-16-le", "surrogatepass") == units
