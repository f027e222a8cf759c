"""exchange dump: the whole state after reading, checked field by field against
what the reader must make of a fixture with every entity kind."""
import json
import os
import subprocess
import unittest

from cli_support import DATA, EXCHANGE, TempDirCase, data, run


def att(ipno, lgrp, lay, col, ltp, wid, attr):
    return {"IPNo": ipno, "LGrp": lgrp, "Lay": lay, "Col": col, "Ltp": ltp, "Wid": wid,
            "Attr": attr}


class DumpEveryKind(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        code, out, err = run("dump", data("every_kind.txt"))
        assert code == 0, err
        cls.raw = out
        cls.d = json.loads(out)

    def test_one_line_with_every_field(self):
        self.assertEqual(self.raw.count("\n"), 1)
        d = self.d
        for name in ["w_FlgLGrp", "w_FlgSCol", "w_IPNo", "w_Font", "w_CrvFl", "w_DimFl",
                     "w_SlCol", "MojiCode", "Jikukaku", "ZumenFile", "LGrpScale", "Mojisyu",
                     "RGB", "CurFont", "IPoints", "EntNo", "EntSunLine", "EntSldG", "t_MemN",
                     "t_Mem", "t_PLineN", "t_PLine", "aCol", "aSCol"]:
            self.assertIn(name, d)
        sizes = {"LGrpScale": 16, "Mojisyu": 10, "RGB": 356, "IPoints": 100, "LGrpStat": 16,
                 "LGrpName": 16, "LayStat": 256, "LayName": 256}
        for name, n in sizes.items():
            self.assertEqual(len(d[name]), n, name)

    def test_header_and_tables(self):
        d = self.d
        self.assertTrue(d["MojiCode"])  # the fixture begins with a UTF-8 mark
        self.assertEqual(d["Jikukaku"], 0.5)
        self.assertEqual(d["ZumenFile"], "C:\\drw\\a.drawing")
        self.assertEqual(d["LGrpScale"][15], 0.25)
        self.assertEqual((d["ZumenXsize"], d["ZumenYsize"]), (420, 297))
        self.assertEqual(d["Mojisyu"][0], {"MjsW": 1, "MjsH": 1.5, "MjsD": 0, "MjsC": 1})
        self.assertEqual(d["Mojisyu"][9], {"MjsW": 10, "MjsH": 10, "MjsD": 0.1, "MjsC": 10})
        self.assertEqual(d["RGB"][:9], [1, 2, 3, 4, 5, 6, 7, 8, 0])
        self.assertEqual((d["AreaX2"], d["AreaY2"]), (420, 297))
        self.assertEqual((d["LGrpStat"][10], d["LGrpName"][10]), (1, "壁グループ"))
        self.assertEqual((d["LayStat"][163], d["LayName"][163]), (2, "Wall"))
        cur = {k: d[k] for k in ["CurLGrp", "CurLay", "CurCol", "CurLtp", "CurWid", "CurMjs",
                                 "CurMjsW", "CurMjsH", "CurMjsD", "CurMjsC", "CurFont"]}
        self.assertEqual(cur, {"CurLGrp": 10, "CurLay": 3, "CurCol": 5, "CurLtp": 2,
                               "CurWid": 3, "CurMjs": 0, "CurMjsW": 3, "CurMjsH": 4,
                               "CurMjsD": 0.5, "CurMjsC": 6, "CurFont": "Noto Sans"})
        self.assertTrue(d["WidF"])
        self.assertEqual(d["IPoints"][5], {"flg": True, "x": 10, "y": 20, "sta": 2})
        self.assertEqual(d["IPointN"], 1)
        # The attribute state as the last lines left it; reading never touches w_FlgMbs.
        self.assertEqual((d["w_Col"], d["w_SlCol"], d["w_CrvNo"], d["w_PtCol"], d["w_Mbs"]),
                         (10, 255, 1, 7, 2))
        self.assertEqual((d["w_FlgLGrp"], d["w_FlgMbs"]), (False, True))

    def test_entities_in_drawing_order(self):
        d = self.d
        kinds = [1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]
        self.assertEqual(d["EntN"], len(kinds))
        self.assertEqual(d["EntNo"], [{"yn": k, "no": n} for k, n in
                                      zip(kinds, [0, 1, 2] + [0] * 14)])
        self.assertEqual(d["EntLine"][0], {"att": att(12, 10, 3, 5, 2, 3, 1), "CrvNo": 0,
                                           "x1": 0, "y1": 0, "x2": 100, "y2": 0.1})
        self.assertEqual([x["CrvNo"] for x in d["EntLine"]], [0, 1, 1])
        self.assertEqual(d["EntLine"][1]["att"], att(0, 10, 3, 5, 2, 3, 0))
        self.assertEqual(d["EntCirc"], [{"att": att(0, 10, 3, 5, 2, 3, 0), "cx": 50, "cy": 50,
                                         "cr": 10}])
        arc = d["EntArc"][0]
        self.assertEqual([arc[k] for k in ["cr", "sa", "ea", "he", "ka"]], [20, 0, 90, 0.5, 30])
        text = d["EntText"][0]
        self.assertEqual(text, {"att": att(0, 10, 3, 6, 2, 3, 0), "no": 0, "cc": 2, "cn": 0,
                                "mw": 3, "mh": 4, "md": 0.5, "x1": 1, "y1": 2, "x2": 3,
                                "y2": 0, "fo": "Noto Sans", "st": "日本 語"})
        self.assertEqual(d["EntPnt"], [{"att": att(0, 10, 3, 7, 2, 3, 0), "px": 5, "py": 6}])
        mark = d["EntMark"][0]
        self.assertEqual([mark[k] for k in ["px", "py", "bai", "ang", "cod"]], [7, 8, 2, 45, 3])
        self.assertEqual(mark["att"]["Col"], 7)
        dim = d["EntDim"][0]
        self.assertEqual(set(dim), {"att", "lin", "txt"})
        self.assertEqual([dim["lin"][k] for k in ["x1", "y1", "x2", "y2"]], [0, 0, 30, 40])
        self.assertEqual((dim["txt"]["no"], dim["txt"]["st"]), (2, "50"))
        self.assertEqual(d["EntBlk"][0]["nam"], "door")
        self.assertEqual((d["EntSld2"][0]["Color"], d["EntSld2"][0]["att"]["Col"]), (255, 10))
        self.assertEqual(d["EntSld4"][0]["y4"], 10)
        self.assertEqual((d["EntSldC"][0]["fl"], d["EntSldE"][0]["fl"]), (100, 0))
        self.assertEqual((d["EntSldO"][0]["ri"], d["EntSldG"][0]["ri"]), (2.5, 2))
        # Arrays hold their counts only, though the store has 1000 slots per kind.
        for kind in ["EntLine", "EntCirc", "EntSldG"]:
            self.assertEqual(len(d[kind]), d[kind + "N"])

    def test_doubles_in_shortest_form(self):
        # 0.1 is not exact in binary: a longer form would show the rounding digits.
        self.assertTrue('"y2":0.1}' in self.raw, "0.1 not in its shortest form")
        self.assertFalse("0.1000" in self.raw)


class DumpForms(unittest.TestCase):
    def test_pretty_is_the_same_document_indented(self):
        compact = run("dump", data("every_kind.txt"))[1]
        code, pretty, err = run("dump", "--pretty", data("every_kind.txt"))
        self.assertEqual(code, 0, err)
        self.assertEqual(json.loads(pretty), json.loads(compact))
        lines = pretty.splitlines()
        self.assertEqual((lines[0], lines[1]), ("{", '  "w_FlgLGrp": false,'))
        self.assertIn('  "Mojisyu": [\n    {\n      "MjsW": 1,', pretty)
        self.assertIn('  "t_Mem": [],', pretty)  # empty arrays stay on their line
        self.assertEqual(lines[-1], "}")

    def test_pretty_leaves_strings_alone(self):
        # Brackets, commas, colons and escaped quotes inside a text are no layout.
        text = 'ch 0 0 1 0 "{"a": [1, 2]} \\"x\\" \\\r\n'
        r = subprocess.run([EXCHANGE, "dump", "--pretty", "-"], input=text.encode(),
                           capture_output=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout.decode("utf-8")
        self.assertEqual(json.loads(out)["EntText"][0]["st"], '{"a": [1, 2]} \\"x\\" \\')
        self.assertIn('"st": "{\\"a\\": [1, 2]} \\\\\\"x\\\\\\" \\\\"\n', out)

    def test_standard_input(self):
        with open(data("every_kind.txt"), "rb") as f:
            blob = f.read()
        r = subprocess.run([EXCHANGE, "dump", "-"], input=blob, capture_output=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode("utf-8"), run("dump", data("every_kind.txt"))[1])

    def test_every_fixture_gives_json(self):
        root = os.path.join(DATA, "..", "..", "..")
        fixtures = []
        for folder in ["tests/cli/data", "tests/data", "tests/tool/data",
                       "fuzz/corpus/fuzz_open_temp_file"]:
            folder = os.path.join(root, folder)
            fixtures += [os.path.join(folder, n) for n in sorted(os.listdir(folder))]
        self.assertGreater(len(fixtures), 20)
        for path in fixtures:
            with self.subTest(fixture=os.path.relpath(path, root)):
                code, out, err = run("dump", path)
                self.assertEqual(code, 0, err)
                json.loads(out)


class DumpTexts(TempDirCase):
    def test_lone_surrogate_kept_as_escape(self):
        # UTF-16 can carry a lone surrogate, which has no UTF-8 form.
        text = 'ch 0 0 1 0 "A\ud800B\r\n'
        with open(self.path("x.txt"), "wb") as f:
            f.write(b"\xff\xfe" + text.encode("utf-16-le", "surrogatepass"))
        code, out, err = run("dump", self.path("x.txt"))
        self.assertEqual(code, 0, err)
        self.assertIn('"st":"A\\ud800B"', out)
        self.assertEqual(json.loads(out)["EntText"][0]["st"], "A\ud800B")

    def test_missing_file_and_bad_usage(self):
        with open(self.path("bad.txt"), "wb") as f:
            f.write(b"\xef\xbb\xbflc2\r\n\xc3\x28\r\n")
        os.mkfifo(self.path("fifo"))
        cases = [(("dump", self.path("none.txt")), 1, "none.txt: no such file\n"),
                 (("dump", self.dir), 1, self.dir + ": is a directory"),
                 (("dump", self.path("bad.txt")), 1,
                  "bad.txt: cannot be decoded: malformed UTF-8 after its byte-order mark\n"),
                 (("dump", self.path("fifo")), 1,
                  "fifo: cannot be read: not a regular file but a pipe\n"),
                 (("dump", "--pretty"), 2, "expects a FILE"),
                 (("dump",), 2, "expects a FILE"),
                 (("dump", "a", "b"), 2, "only one FILE")]
        for args, want, words in cases:
            with self.subTest(args=args):
                code, out, err = run(*args)
                self.assertEqual(code, want)
                self.assertIn(words, err)
                self.assertEqual(out, "")


if __name__ == "__main__":
    unittest.main()
