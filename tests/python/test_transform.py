"""Transforms in Python: the same geometry as the C++ library (worked out by
hand here), records' images as new records, the re-emission through a
transform, and help() that explains every override."""
import math

import pytest

import jwwgaibu
from jwwgaibu import Transform

C30, S30 = math.sqrt(3) / 2, 0.5


@pytest.mark.parametrize("t,point,expected", [
    (Transform.Translation(10, -5), (1, 2), (11, -3)),
    (Transform.Rotation(90, 1, 1), (3, 4), (-2, 3)),        # (x, y) -> (2 - y, x)
    (Transform.Rotation(30), (2, 0), (2 * C30, 2 * S30)),
    (Transform.Scaling(2, 1, 0), (3, 4), (5, 8)),
    (Transform.Mirror(0, -3, 0, 7), (3, 4), (-3, 4)),
    (Transform.Mirror(0, 0, 3, 3), (3, 4), (4, 3)),
    (Transform.Rotation(90).Then(Transform.Translation(3, 0)), (1, 2), (1, 1)),
])
def test_points(t, point, expected):
    assert t.Point(*point) == pytest.approx(expected, abs=1e-12)


def test_record_images_are_new_records_of_the_same_type():
    arc = jwwgaibu.TJwwEntArc()
    arc.cx, arc.cy, arc.cr, arc.sa, arc.ea, arc.he, arc.ka = 1, 2, 3, 10, 80, 0.5, 20
    image = Transform.Mirror(0, 0, 0, 1).Apply(arc)
    assert type(image) is jwwgaibu.TJwwEntArc
    assert (image.cx, image.cy, image.cr) == (-1, 2, 3)
    assert (image.sa, image.ea, image.he, image.ka) == (-80, -10, 0.5, 160)  # sweep reversed
    assert arc.cx == 1                      # the record itself stays
    text = jwwgaibu.TJwwEntText()
    text.x1, text.y1, text.x2, text.y2, text.cn, text.mh, text.st = 1, 2, C30, S30, 3, 4, "字"
    text.mw = 2
    # The box: 2 along (cos 30, sin 30), 4 up on its left.
    corners = [c for corner in jwwgaibu.TextBox(text) for c in corner]
    assert corners == pytest.approx(
        [1, 2, 1 + 2 * C30, 3, 1 + 2 * C30 - 2, 3 + 4 * C30, -1, 2 + 4 * C30])
    # Mirrored left to right it reads forward at -30 degrees from the image of
    # its baseline's end, so that it covers the image of its box.
    mirrored = Transform.Mirror(0, 0, 0, 1).Apply(text)
    assert (mirrored.x1, mirrored.y1) == pytest.approx((-1 - 2 * C30, 3))
    assert (mirrored.x2, mirrored.y2) == pytest.approx((C30, -S30))
    with pytest.raises(TypeError, match="TJwwEntText"):
        jwwgaibu.TextBox(arc)
    scaled = Transform.Scaling(2).Apply(text)
    assert (scaled.mh, scaled.cn, scaled.st) == (8, 0, "字")
    corners = Transform.Rotation(30).Corners(jwwgaibu.TJwwEntSld2())
    assert type(corners) is jwwgaibu.TJwwEntSld4
    with pytest.raises(TypeError, match="entity record"):
        Transform().Apply(jwwgaibu.TJwwEntAttr())


def test_inverse_and_mirror_twice():
    t = Transform.Rotation(33, 2, -1).Then(Transform.Scaling(1.7)).Then(
        Transform.Mirror(1, 2, 4, -1))
    x, y = t.Inverse().Point(*t.Point(2.5, -7))
    assert (x, y) == pytest.approx((2.5, -7))
    m = Transform.Mirror(1, 2, 4, -1)
    assert m.Mirrors() and not m.Then(m).Mirrors()
    assert m.Then(m).Point(3, 9) == pytest.approx((3, 9))


def test_reemission_through_a_transform_keeps_polylines(tmp):
    path = tmp / "JWC_TEMP.TXT"
    path.write_bytes(b"lg0\r\nly1\r\npl\r\n0 0 10 0\r\n10 0 10 5\r\n#\r\nci 5 5 2\r\n")
    with jwwgaibu.exchange(path) as jg:
        jg.S_EntAllp(transform=Transform.Translation(100, 50))
    assert path.read_bytes().split(b"\r\n") == [
        b"lg0", b"ly1", b"lc1", b"lt1", b"ci 105 55 2", b"pl", b"100 50 110 50",
        b"110 50 110 55", b"#", b""]


@pytest.mark.parametrize("reemit", [
    lambda jg: jg.S_EntAll(),
    lambda jg: jg.S_EntAllp(1, 2),
    lambda jg: jg.S_EntAll(transform=Transform.Rotation(30)),
    lambda jg: jg.S_EntAllp(transform=Transform.Mirror(0, 0, 0, 1)),
])
def test_reemission_counts_the_block_insertions_it_could_not_write(tmp, reemit):
    path = tmp / "JWC_TEMP.TXT"
    path.write_bytes(b"BL 1 1 a\r\n0 0 1 0\r\nBL 2 2 b\r\n")
    jg = jwwgaibu.TJGdata()
    assert jg.NotReemitted() == 0
    jg.OpenTempFile(str(path))
    jg.S_Init()
    reemit(jg)
    assert jg.NotReemitted() == 2
    assert not any(line.startswith("BL") for line in jg.t_Mem[:jg.t_MemN])
    jg.DataInit()
    assert jg.NotReemitted() == 0


def test_help_explains_every_override():
    for name in ("S_EntAll", "S_EntAllp"):
        doc = getattr(jwwgaibu.TJGdata, name).__doc__
        for words in ("a1  layer group", "a2  layer", "a3  colour", "a4  line-type",
                      "a5  line width", "a6  text colour", "a7  Mbs code", "a8  RGB value",
                      "transform  a Transform"):
            assert words in doc, (name, words)
