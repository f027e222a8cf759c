"""The selection's extents from Python: jg.extents() and jwwgaibu.Bounds(record),
the C++ library's rules (worked cases: a quarter arc, a sector and the part a
chord cuts off, a block by its insertion point)."""
import math

import pytest

import jwwgaibu


def test_extents_of_a_selection(tmp):
    path = tmp / "JWC_TEMP.TXT"
    path.write_bytes(b"ci 0 0 1\r\n5 5 7 -3\r\nBL 300 250 X\r\n")
    jg = jwwgaibu.TJGdata()
    assert jg.extents().empty
    jg.OpenTempFile(path)
    box = jg.extents()
    assert (box.x1, box.y1, box.x2, box.y2, box.empty) == (-1, -3, 300, 250, False)
    assert (box.width, box.height, box.centre_x, box.centre_y) == (301, 253, 149.5, 123.5)


def test_bounds_of_records():
    arc = jwwgaibu.TJwwEntArc(cx=1, cy=2, cr=10, sa=60, ea=120, he=1, ka=0)
    box = jwwgaibu.Bounds(arc)  # across 90 degrees: its top is the circle's
    assert (box.x1, box.y1, box.x2, box.y2) == pytest.approx((-4, 2 + 10 * math.sin(math.pi / 3),
                                                              6, 12))
    solid = jwwgaibu.TJwwEntSldC(cr=10, he=1, sa=30, da=30)
    c = 10 * math.cos(math.pi / 6)
    assert (jwwgaibu.Bounds(solid).x1, jwwgaibu.Bounds(solid).y1) == pytest.approx((0, 0))
    chord = jwwgaibu.Bounds(solid, kind=13)
    assert (chord.x1, chord.y1, chord.x2, chord.y2) == pytest.approx((5, 5, c, c))
    block = jwwgaibu.Bounds(jwwgaibu.TJwwEntBlk(px=3, py=4, nam="X"))
    assert (block.x1, block.y1, block.x2, block.y2) == (3, 4, 3, 4)
    with pytest.raises(TypeError, match="Bounds takes an entity record"):
        jwwgaibu.Bounds(3)
