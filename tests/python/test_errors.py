"""Wrong argument and field types raise TypeError naming the operation's
signature; a released drawing refuses its operations; nothing crashes."""
import pytest

import jwwgaibu


@pytest.mark.parametrize("call,signature", [
    (lambda jg: jg.S_Line("0", 0, 1, 1), "(self: jwwgaibu.TJGdata, x1: float, y1: float, x2: float, y2: float) -> None"),
    (lambda jg: jg.S_LGrp(1.5), "(self: jwwgaibu.TJGdata, lgrp: int) -> None"),
    (lambda jg: jg.S_Col(1), "col: int, mode: int"),
    (lambda jg: jg.S_Text(1, 0, 0, 1, 0, b"bytes"), "m: str"),
    (lambda jg: jg.OpenTempFile(None),
     "(self: jwwgaibu.TJGdata, fn: str | os.PathLike) -> bool"),
    (lambda jg: jg.S_Attr(True, False, 1.5, False, True), "at3: bool"),
    (lambda jg: jg.CopyEntAttr(jwwgaibu.TJwwEntLine(), jwwgaibu.TJwwEntAttr()), "a1: TJwwEntAttr"),
])
def test_wrong_argument_types_name_the_signature(call, signature):
    with pytest.raises(TypeError) as e:
        call(jwwgaibu.TJGdata())
    assert signature in str(e.value)


@pytest.mark.parametrize("call", [
    lambda jg: jg.S_LGrp(2 ** 31),
    lambda jg: jg.S_Col(1, -2 ** 31 - 1),
    lambda jg: jg.S_EntAll(2 ** 80),
])
def test_an_int_out_of_range_says_so(call):
    with pytest.raises(OverflowError, match="is out of range: an int argument takes "
                                            "-2147483648 to 2147483647"):
        call(jwwgaibu.TJGdata())


@pytest.mark.parametrize("target,field,value,message", [
    ("jg", "CurCol", "5", "TJGdata.CurCol must be an int, not str"),
    ("jg", "EntN", 2 ** 31, "TJGdata.EntN must be an int from -2147483648 to 2147483647"),
    ("jg", "Zusun", 1, "TJGdata.Zusun must be a bool, not int"),
    ("jg", "ZumenFile", 3, "TJGdata.ZumenFile must be a str, not int"),
    ("jg", "Jikukaku", "0.5", "TJGdata.Jikukaku must be a float, not str"),
    ("line", "x1", None, "TJwwEntLine.x1 must be a float, not NoneType"),
    ("line", "att", jwwgaibu.TJwwEntLine(), "TJwwEntLine.att must be a TJwwEntAttr, not jwwgaibu.TJwwEntLine"),
    ("point", "flg", 0, "TJwwIndPoint.flg must be a bool, not int"),
])
def test_wrong_field_types(target, field, value, message):
    objects = {"jg": jwwgaibu.TJGdata(), "line": jwwgaibu.TJwwEntLine(),
               "point": jwwgaibu.TJwwIndPoint()}
    with pytest.raises(TypeError, match=message.replace("(", r"\(").replace(")", r"\)")):
        setattr(objects[target], field, value)


def test_fields_take_their_own_types():
    jg = jwwgaibu.TJGdata()
    jg.Jikukaku = 2          # an int is a float too
    jg.Zusun = True
    jg.ZumenFile = "図\udc80"
    assert (jg.Jikukaku, jg.Zusun, jg.ZumenFile) == (2.0, True, "図\udc80")
    assert type(jg.Jikukaku) is float


def test_sequences_refuse_what_they_cannot_hold():
    jg = jwwgaibu.TJGdata()
    jg.A_Line(0, 0, 1, 1)
    with pytest.raises(TypeError, match="EntLine items must be TJwwEntLine"):
        jg.EntLine[0] = jwwgaibu.TJwwEntCircle()
    with pytest.raises(TypeError):
        del jg.EntLine[0]
    with pytest.raises(IndexError):
        jg.EntLine[1] = jwwgaibu.TJwwEntLine()
    with pytest.raises(TypeError, match="LGrpScale must be a float"):
        jg.LGrpScale[0] = "1"
    with pytest.raises(AttributeError):
        jg.EntLine = []
    jg.SendMem("lg1")
    with pytest.raises(TypeError, match="t_Mem entries cannot be changed"):
        jg.t_Mem[0] = "lg2"
    assert jg.t_Mem[0] == "lg1" and list(jg.Commands()) == ["lg1"]


def test_records_take_fields_by_position_and_name():
    assert jwwgaibu.TJwwEntNo(4, no=2) == jwwgaibu.TJwwEntNo(yn=4, no=2)
    with pytest.raises(TypeError, match="unexpected keyword argument 'z'"):
        jwwgaibu.TJwwEntPnt(z=1)
    with pytest.raises(TypeError, match="at most 2 arguments"):
        jwwgaibu.TJwwEntNo(1, 2, 3)
    with pytest.raises(TypeError, match="multiple values"):
        jwwgaibu.TJwwEntNo(1, yn=2)


def test_a_released_drawing_refuses_operations_until_data_init():
    jg = jwwgaibu.TJGdata()
    jg.A_Line(0, 0, 1, 1)
    line = jg.EntLine[0]
    jg.DataFree()
    assert jg.EntLineN == 1 and len(jg.EntLine) == 0 and list(jg.entities()) == []
    with pytest.raises(IndexError, match="no longer in the drawing"):
        line.x1
    with pytest.raises(ValueError, match="call DataInit first"):
        jg.OpenTempFile("JWC_TEMP.TXT")
    jg.DataInit()
    jg.A_Line(0, 0, 2, 2)
    assert jg.EntLineN == 1 and jg.EntLine[0].x2 == 2


@pytest.mark.parametrize("field,value", [
    ("EntCircN", -5), ("EntN", -2), ("EntLineN", -2), ("t_MemN", -1), ("t_PLineN", -1),
    ("EntLineN", 1001), ("EntN", 1001), ("EntSldGN", 1), ("t_MemN", 1), ("EntLineN", -2 ** 31)])
def test_a_count_outside_its_arrays_slots_is_refused(field, value):
    jg = jwwgaibu.TJGdata()
    jg.A_Line(0, 0, 1, 1)                 # 1000 slots of lines and of the drawing order
    with pytest.raises(ValueError, match=f"TJGdata.{field} must lie within 0 and"):
        setattr(jg, field, value)
    jg.A_Circle(0, 0, 1)                  # nothing was changed to write outside an array
    assert (jg.EntN, jg.EntLineN, jg.EntCircN, jg.t_MemN) == (2, 1, 1, 0)


def test_a_count_within_its_slots_is_taken():
    jg = jwwgaibu.TJGdata()
    jg.A_Line(0, 0, 1, 1)
    jg.EntLineN = 1000
    assert len(jg.EntLine) == 1000 and jg.EntLine[999].x2 == 0
    jg.EntLineN = 0
    jg.EntN = 0
    assert list(jg.entities()) == [] and len(jg.EntNo) == 0
    assert "raises ValueError" in type(jg).EntLineN.__doc__


@pytest.mark.parametrize("value,accepted", [
    (2 ** 31 - 1, True), (-2 ** 31, True), (2 ** 31, False), (-2 ** 31 - 1, False),
    (True, True), (1.0, False)])
def test_integer_fields_take_32_bits(value, accepted):
    jg = jwwgaibu.TJGdata()
    if accepted:
        jg.CurCol = value
        assert jg.CurCol == value
    else:
        with pytest.raises(TypeError, match="TJGdata.CurCol"):
            jg.CurCol = value


def test_real_fields_take_ints_that_a_float_holds():
    line = jwwgaibu.TJwwEntLine()
    line.x1 = 2 ** 53 + 1                 # rounds as float() does
    assert line.x1 == float(2 ** 53 + 1)
    with pytest.raises(TypeError, match="too large"):
        line.x1 = 10 ** 400
