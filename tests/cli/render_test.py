"""exchange render: the picture as a browser shows it (a red line across the
middle, a blue one near the top, so that the y axis must point up), and texts
from the drawing kept as text in a well-formed SVG."""
import os
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

from cli_support import EXCHANGE, TempDirCase, data, read_png, run


def is_red(p):
    return p[0] > 200 and p[1] < 80 and p[2] < 80


def is_blue(p):
    return p[2] > 200 and p[0] < 80 and p[1] < 80


def screenshot(svg, png, size):
    profile = tempfile.mkdtemp(prefix="exchange-chromium-")
    try:
        args = ["chromium", "--headless", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--user-data-dir=" + profile, "--hide-scrollbars",
                "--window-size=%d,%d" % size, "--screenshot=" + png, "file://" + svg]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        subprocess.run(args, capture_output=True, timeout=120, check=True)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


class RenderInBrowser(TempDirCase):
    @unittest.skipUnless(shutil.which("chromium"), "chromium is not installed")
    def test_red_line_across_the_middle(self):
        svg = self.path("red.svg")
        code, out, err = run("render", data("render_red_line.txt"), "-o", svg)
        self.assertEqual((code, out), (0, ""), err)
        png = self.path("red.png")
        # The drawing is the square 0..100 with a 5 % margin: 1000 by 1000 pixels.
        screenshot(svg, png, (1000, 1000))
        width, height, rows = read_png(png)
        self.assertEqual((width, height), (1000, 1000))

        def y_pixel(y):  # drawing y to picture row, y pointing up
            return round((105 - y) / 110 * 1000)

        def x_pixel(x):
            return round((x + 5) / 110 * 1000)

        middle = y_pixel(50)
        for x in range(5, 100, 10):
            column = x_pixel(x)
            near = [rows[r][column] for r in range(middle - 3, middle + 4)]
            self.assertTrue(any(is_red(p) for p in near), "no red at x=%d" % x)
        far = [r for r in range(height) if abs(r - middle) > 6
               and any(is_red(p) for p in rows[r])]
        self.assertEqual(far, [], "red away from the middle")
        # The blue line at y = 90 is near the top of the picture, not the bottom.
        top, bottom = y_pixel(90), y_pixel(10)
        self.assertTrue(any(is_blue(rows[r][500]) for r in range(top - 3, top + 4)))
        self.assertFalse(any(is_blue(rows[r][500]) for r in range(bottom - 3, bottom + 4)))


class RenderText(TempDirCase):
    def test_texts_are_escaped_and_every_kind_is_drawn(self):
        src = self.path("t.txt")
        with open(src, "wb") as f:
            f.write(b'ch 0 0 1 0 "<script>&x</script>\r\nBL 5 5 a"b\r\n0 0 10 10\r\n')
        code, svg, err = run("render", src)
        self.assertEqual(code, 0, err)
        root = ET.fromstring(svg)  # well-formed, so the texts did not become markup
        ns = "{http://www.w3.org/2000/svg}"
        texts = ["".join(t.itertext()) for t in root.iter(ns + "text")]
        self.assertIn("<script>&x</script>", texts)
        self.assertEqual(list(root.iter(ns + "script")), [])
        code, svg, err = run("render", data("every_kind.txt"))
        self.assertEqual(code, 0, err)
        root = ET.fromstring(svg)
        count = {tag: len(list(root.iter(ns + tag))) for tag in
                 ["polyline", "polygon", "text", "circle", "path", "rect"]}
        # 3 lines, dimension line; 7 solids; text, dimension text, block name;
        # the point and the circle; the mark and the arc; background and block
        # marker.
        self.assertEqual(count, {"polyline": 4, "polygon": 7, "text": 3, "circle": 2,
                                 "path": 2, "rect": 2})

    def test_circles_and_arcs_are_svgs_own_elements(self):
        # Worked by hand: the extent of each (with a margin of 5 % of its larger
        # side) and the arc's ends, counter-clockwise with y up being SVG's
        # negative sweep with y down.
        stroke = '" vector-effect="non-scaling-stroke" '
        cases = [
            (b"ci 0 0 10\r\n", "-11 -11 22 22", "1000", "1000",
             '<circle fill="none" stroke="#00c0c0' + stroke + 'cx="0" cy="0" r="10"/>'),
            # A quarter of an ellipse 10 by 5, from (10, 0) to (0, 5).
            (b"ci 0 0 10 0 90 0.5 0\r\n", "-0.5 -5.5 11 6", "1000", "545",
             '<path fill="none" stroke="#00c0c0' + stroke + 'd="M10,0A10 5 0 0 0 0,-5"/>'),
            # Flatness -1 mirrors the circle: from (-10, 0) at 180 degrees through
            # (0, 10) at 270 (clockwise with y up), the left upper quarter.
            (b"ci 0 0 10 180 270 -1 0\r\n", "-10.5 -10.5 11 11", "1000", "1000",
             '<path fill="none" stroke="#00c0c0' + stroke + 'd="M-10,0A10 10 0 0 1 0,-10"/>'),
            # The whole ellipse 4 by 2 turned a quarter: 2 across, 4 up and down.
            (b"ci 0 0 4 0 0 0.5 90\r\n", "-2.4 -4.4 4.8 8.8", "545", "1000",
             '<path fill="none" stroke="#00c0c0' + stroke +
             'd="M0,-4A4 2 -90 0 0 0,4A4 2 -90 0 0 0,-4"/>'),
        ]
        for text, box, width, height, element in cases:
            with self.subTest(text=text):
                code, svg, err = run("render", "-", stdin=text)
                self.assertEqual(code, 0, err)
                self.assertIn('width="%s" height="%s" viewBox="%s"' % (width, height, box), svg)
                self.assertIn(element, svg)

    def test_finite_drawings_give_finite_pictures(self):
        cases = [b"-1e308 0 1e308 0\r\n",                   # wider than the doubles
                 b"0 -1.7e308 0 1.7e308\r\n",
                 b"ci 0 0 10 1e308 -1e308 1 0\r\n",         # angles a turn apart
                 b"0 0 1e-320 1e-320\r\n",                  # below the smallest span
                 b"ch 1e308 0 1e308 0 \"long text\r\n",      # a text running past them
                 b"pt -1.7e308 0 1000 0 1\r\npt 1.7e308 0 1000 0 1\r\n"]  # large marks there
        for text in cases:
            with self.subTest(text=text):
                code, svg, err = run("render", "-", stdin=text)
                self.assertEqual(code, 0, err)
                ET.fromstring(svg)
                self.assertNotRegex(svg.lower(), "nan|inf")

    def test_standard_input(self):
        with open(data("every_kind.txt"), "rb") as f:
            r = subprocess.run([EXCHANGE, "render", "-"], stdin=f, capture_output=True)
        self.assertEqual((r.returncode, r.stdout.decode("utf-8")),
                         run("render", data("every_kind.txt"))[:2])

    def test_bad_usage(self):
        for args, want in [(("render",), 2), (("render", "x", "-o"), 2),
                           (("render", self.dir), 1),
                           (("render", self.path("none.txt")), 1),
                           (("render", data("two_lines.txt"), "-o", self.dir), 1)]:
            with self.subTest(args=args):
                self.assertEqual(run(*args)[0], want)
        self.assertIn(self.dir + ": is a directory",
                      run("render", data("two_lines.txt"), "-o", self.dir)[2])


if __name__ == "__main__":
    unittest.main()
