"""exchange call: operations of each family from a script, the bytes written by
SaveTempFile, the Escape seam, and every error form with its line number."""
import json
import os
import subprocess
import unittest

from cli_support import EXCHANGE, TempDirCase, data, run


def crlf(*lines):
    return b"".join(line + b"\r\n" for line in lines)


class CallCommands(TempDirCase):
    def test_commands_of_each_family_written_to_the_file(self):
        out = self.path("out.txt")
        script = "\n".join([
            "# layer, pen and segment commands",
            "S_Init",
            "S_LGrp 10",
            "S_Lay 255",
            "S_Col 10 1",
            "S_Ltp 19 1",
            "S_Line 0 0 12.5 0.1",
            "S_Line 0 0 1e1 -2.5E-1",
            "",
            "S_Mjs 0 3 3 0 2 0",
            # a JSON escape for the kana and for the quotes inside the text
            'S_Text 1 0 0 10 0 "\\u3042 \\"q\\""',
            "S_SColRGB 255 0 0",
            "S_Attr 31",
            "S_Attr true false true false true",
            "S_Attr 0 0 0 1 0",
            "S_Circle 0 0 5",
            "S_PLineReset",
            "S_PLineSet 0 0 1 0",
            "S_PLineSet 1 0 1 1",
            "S_PLine",
            "SaveTempFile " + json.dumps(out),
        ]) + "\n"
        code, stdout, err = run("call", stdin=script)
        self.assertEqual((code, stdout, err), (0, "", ""))
        with open(out, "rb") as f:
            got = f.read()
        # No UTF-8 mark was read, so the file is in CP932: the kana is 82 A0.
        self.assertEqual(got, crlf(b"lgA", b"lyFF", b"lc101", b"lt31", b"0 0 12.5 0.1",
                                   b"0 0 10 -0.25", b"cn0 3 3 0 2",
                                   b'cv 0 0 10 0 "\x82\xa0 "q"', b"lc10 255",
                                   b"z1", b"z2", b"z3", b"z5", b"z1", b"z3", b"z5", b"z4",
                                   b"ci 0 0 5", b"pl", b"0 0 1 0", b"1 0 1 1", b"#"))

    def test_builders_and_dump(self):
        script = ("A_Col 5 0\nA_LGrp 3\nA_Line 0 0 1 0\nA_Line 0 0 1e-11 0\n"
                  "A_Circle 1 1 0\nA_Text 10 0 0 1 0 \" x \"\ndump\n")
        code, out, err = run("call", stdin=script)
        self.assertEqual(code, 0, err)
        d = json.loads(out)
        self.assertEqual([e["yn"] for e in d["EntNo"]], [1, 4])  # the refused ones add nothing
        self.assertEqual((d["EntLine"][0]["att"]["Col"], d["EntLine"][0]["att"]["LGrp"]), (5, 3))
        self.assertEqual(d["aCol"], 192 + 192 * 65536)  # colour 5 of the builders' table
        self.assertEqual((d["EntText"][0]["no"], d["EntText"][0]["st"]), (0, " x "))

    def test_file_read_first_and_escape_seam(self):
        script = 'S_Init\nSendMem "before"\nS_EntAll -1 -1 -1 -1 -1 -1 -1 0\ndump\n'
        cases = [
            ((), ["before", "lg0", "ly0", "lc1", "lt1", "0 0 1 0", "1 0 1 1"]),
            # Escape down at the first query: the buffer is dropped, the layer
            # group and layer are restored and still forced after S_Init.
            (("--escape-at", "1"), ["lg0", "ly0"]),
            (("--escape-at", "2"), ["before", "lg0", "ly0", "lc1", "lt1", "0 0 1 0",
                                    "1 0 1 1"]),
        ]
        for opts, want in cases:
            with self.subTest(opts=opts):
                code, out, err = run("call", data("two_lines.txt"), *opts, stdin=script)
                self.assertEqual(code, 0, err)
                self.assertEqual(json.loads(out)["t_Mem"], want)


class CallErrors(TempDirCase):
    def test_error_forms(self):
        cases = [
            ("S_Init\nFoo 1\n", 2, "unknown operation Foo"),
            ("# comment\n\nS_Line 1 2 3\n", 3, "expects 4 arguments, got 3"),
            ("S_LGrp 1.5\n", 1, "argument 1 must be an integer, got 1.5"),
            ("S_LGrp 2147483648\n", 1, "argument 1 is out of range for a 32-bit integer"),
            ("S_LGrp -2147483649\n", 1, "argument 1 is out of range for a 32-bit integer"),
            ("S_LGrp 99999999999999999999999\n", 1, "out of range"),
            ("S_Line 0 0 1 x\n", 1, "argument 4 must be a real, got x"),
            ("S_Line 0 0 1 .\n", 1, "argument 4 must be a real"),
            ("S_Line 0 0 1 1e400\n", 1, "argument 4 is out of range for a double"),
            ("S_Lnie 0 0 1 1\n", 1, "unknown operation S_Lnie (did you mean S_Line?)"),
            ("s_init\n", 1, "(did you mean S_Init?)"),
            ("S_Sold2 0 0 1 1\n", 1, "(did you mean S_Solid2?)"),
            ("Dump\n", 1, "(did you mean dump?)"),
            ("S_Comment abc\n", 1, "must be a string"),
            ('S_Comment "a\\q"\n', 1, "unknown escape"),
            ('S_Comment "abc\n', 1, "no closing double quote"),
            ('S_Comment "a"b\n', 1, "a blank must follow"),
            ("S_Attr 1 2\n", 1, "S_Attr expects one of"),
            ("S_Attr true 0 true 0 true\n", 1, "S_Attr expects one of"),
            ("S_Init 1\n", 1, "expects 0 arguments, got 1"),
            ("dump 1\n", 1, "dump expects no arguments"),
        ]
        for script, line, words in cases:
            with self.subTest(script=script):
                code, out, err = run("call", stdin=script)
                self.assertEqual(code, 2)
                self.assertIn("line %d:" % line, err)
                self.assertIn(words, err)

    def test_unknown_name_far_from_every_operation_names_none(self):
        code, out, err = run("call", stdin="Frobnicate 1\n")
        self.assertEqual(code, 2)
        self.assertNotIn("did you mean", err)

    def test_a_huge_unknown_name_is_refused_at_once(self):
        # Nothing is compared with a name far longer than any operation's.
        code, out, err = run("call", stdin="S" * 10_000_000 + "\n", timeout=20)
        self.assertEqual(code, 2)
        self.assertIn("unknown operation SSS", err)
        self.assertNotIn("did you mean", err)

    def test_control_characters_and_bytes_not_utf8_are_shown_escaped(self):
        cases = [
            (b"S_L\x1b]0;TITLE\x07ne 0 0 1 1\n", "unknown operation S_L\\u001b]0;TITLE\\u0007ne"),
            (b"S_Line 0 0 1 \x1b[31m\n", "got \\u001b[31m"),
            (b"S_Line 0 0 1 \xff\xc2\x9b\n", "got \\xff\\u009b"),
            (b"S_\xe3\x81\x82 1\n", "unknown operation S_\u3042"),
            (b"S_\x1bInit \"a\n", "S_\\u001bInit: "),
        ]
        for script, words in cases:
            with self.subTest(script=script):
                code, out, err = run("call", stdin=script)
                self.assertEqual(code, 2)
                self.assertIn(words, err)
                self.assertNotIn("\x1b", err)
                self.assertNotIn("\x07", err)

    def test_failed_file_operations_are_told_and_the_script_goes_on(self):
        out = self.path("out.txt")
        script = "\n".join([
            'SaveTempFile "/nonexistent/x.txt"',
            "SaveTempFile " + json.dumps(self.dir),
            'OpenTempFile "/nonexistent"',
            "OpenTempFile " + json.dumps(self.dir),
            'SendMem "after"',
            "SaveTempFile " + json.dumps(out),
        ]) + "\n"
        code, stdout, err = run("call", stdin=script)
        self.assertEqual(code, 1)
        lines = err.splitlines()
        self.assertEqual(lines, [
            'exchange call: line 1: SaveTempFile failed: "/nonexistent/x.txt": cannot be '
            'written: No such file or directory',
            "exchange call: line 2: SaveTempFile failed: %s: is a directory" % json.dumps(
                self.dir),
            'exchange call: line 3: OpenTempFile failed: "/nonexistent": no such file',
            "exchange call: line 4: OpenTempFile failed: %s: is a directory" % json.dumps(
                self.dir),
        ])
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"after\r\n")

    def test_characters_lost_in_the_code_page_are_counted_by_line(self):
        out = self.path("out.txt")
        # U+00E9, U+2603 and the pair for U+1F600 have no CP932 form; the kana has.
        script = "\n".join([
            'SendMem "\\u3042 plain"',
            'SendMem "caf\\u00e9 \\u2603"',
            'S_Text 1 0 0 10 0 "\\ud83d\\ude00"',
            "SaveTempFile " + json.dumps(out),
        ]) + "\n"
        code, stdout, err = run("call", stdin=script)
        self.assertEqual(code, 0, err)
        self.assertEqual(err, 'exchange call: line 4: SaveTempFile %s: 3 characters that CP932 '
                              'cannot hold were written as "?" in lines 2 and 3\n' % json.dumps(out))
        with open(out, "rb") as f:
            self.assertEqual(f.read().split(b"\r\n")[1:3], [b"caf? ?", b'cv 0 0 10 0 "?'])

    def test_utf8_file_loses_only_lone_surrogates(self):
        out = self.path("out.txt")
        script = 'SendMem "\\u2603"\nSaveTempFile %s\n' % json.dumps(out)
        code, stdout, err = run("call", data("every_kind.txt"), stdin="S_Init\n" + script)
        self.assertEqual((code, err), (0, ""))
        script = 'SendMem "a \\ud800 b"\nSaveTempFile %s\n' % json.dumps(out)
        code, stdout, err = run("call", data("every_kind.txt"), stdin=script)
        self.assertEqual((code, err), (0, 'exchange call: line 2: SaveTempFile %s: 1 character '
                                          'that UTF-8 cannot hold was written as U+FFFD in line '
                                          '1\n' % json.dumps(out)))
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"\xef\xbb\xbfa \xef\xbf\xbd b\r\n")

    def test_scripts_as_windows_editors_save_them(self):
        out = self.path("out.txt")
        script = 'S_Init\r\nSendMem "\u3042"\r\nSaveTempFile %s\r\n' % json.dumps(out)
        # UTF-8 behind a mark (Notepad's UTF-8): the mark is no part of the first name.
        r = subprocess.run([EXCHANGE, "call"], input=b"\xef\xbb\xbf" + script.encode(),
                           capture_output=True)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"\x82\xa0\r\n")
        os.remove(out)
        # UTF-16 with its mark, either order: refused at once, nothing carried out.
        for codec in ("utf-16-le", "utf-16-be"):
            with self.subTest(codec):
                r = subprocess.run([EXCHANGE, "call"],
                                   input="\ufeff".encode(codec) + script.encode(codec),
                                   capture_output=True)
                self.assertEqual((r.returncode, r.stderr.decode()),
                                 (2, "exchange call: line 1: UTF-16: save the script as UTF-8\n"))
                self.assertFalse(os.path.exists(out))

    def test_lines_before_the_error_are_carried_out_none_after(self):
        first, second = self.path("first.txt"), self.path("second.txt")
        script = 'SendMem "a"\nSaveTempFile %s\nS_Line 1\nSaveTempFile %s\n' % (
            json.dumps(first), json.dumps(second))
        code, out, err = run("call", stdin=script)
        self.assertEqual(code, 2)
        self.assertIn("line 3:", err)
        with open(first, "rb") as f:
            self.assertEqual(f.read(), b"a\r\n")
        self.assertFalse(os.path.exists(second))

    def test_bad_usage_and_missing_file(self):
        cases = [(("call", "--escape-at"), 2), (("call", "--escape-at", "0"), 2),
                 (("call", "--escape-at", "x"), 2), (("call", "--frob"), 2),
                 (("call", "a", "b"), 2), (("call", "-"), 2),
                 (("call", "--escape-at", "2147483648"), 2),
                 (("call", self.path("none.txt")), 1), (("call", self.dir), 1)]
        for args, want in cases:
            with self.subTest(args=args):
                code, out, err = run(*args, stdin="S_Init\n")
                self.assertEqual(code, want)
                self.assertNotEqual(err, "")


if __name__ == "__main__":
    unittest.main()
