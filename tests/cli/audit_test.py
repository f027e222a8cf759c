"""exchange audit: ignored lines and lines that fall through to a segment, with
their line numbers and reasons, the summary and the exit status."""
import json
import os
import random
import subprocess
import tempfile
import unittest

from cli_support import DATA, EXCHANGE, data, run


class Audit(unittest.TestCase):
    def test_mixed_file(self):
        code, out, err = run("audit", data("audit_mixed.txt"))
        self.assertEqual(code, 1, err)
        lines = out.splitlines()
        reported = [(l.split(":")[0], l.split(":")[1].strip()) for l in lines[:-1]]
        # Line 5 is empty and line 8 a plain segment: neither is reported.
        self.assertEqual(reported, [("1", "ignored"), ("3", "line segment"), ("4", "ignored"),
                                    ("6", "line segment"), ("7", "ignored"), ("9", "ignored")])
        self.assertIn('"hk" with 1 token needs 2 or more', lines[0])
        self.assertIn('"hs" with 4 tokens needs 17 or more', lines[1])
        self.assertIn("takes neither the circle's 4 nor the arc's 8 or more", lines[2])
        self.assertIn("takes neither the point's 3 nor the mark's 6 or more", lines[3])
        self.assertIn('no key takes "foo"', lines[4])
        self.assertIn('"sl" with 8 tokens takes none of', lines[5])
        # hs, pt and the plain four numbers are segments; "ci 0 0 5" a circle.
        self.assertEqual(lines[-1], "summary: 10 lines: 0 comments, 1 command, 2 entity lines, "
                                    "1 blank, 4 ignored, 2 fell through to a line segment; "
                                    "4 entities (line 3, circle 1); encoding CP932")

    def test_clean_file_reports_nothing(self):
        code, out, err = run("audit", data("audit_clean.txt"))
        self.assertEqual(code, 0, err)
        lines = out.splitlines()
        self.assertEqual(len(lines), 1)
        self.assertTrue(lines[0].startswith("summary: 9 lines: 0 comments, 4 commands, "
                                            "4 entity lines, 1 blank, 0 ignored"), lines[0])

    def test_encoding_named(self):
        code, out, err = run("audit", data("every_kind.txt"))
        self.assertEqual(code, 0, out)
        self.assertIn("UTF-8 with mark", out)

    def test_json_holds_the_same_findings(self):
        code, out, err = run("audit", "--json", data("audit_mixed.txt"))
        self.assertEqual(code, 1, err)
        d = json.loads(out)
        text = run("audit", data("audit_mixed.txt"))[1].splitlines()
        self.assertEqual(["%d: %s: %s" % (f["line"], f["kind"], f["reason"])
                          for f in d["findings"]], text[:-1])
        self.assertEqual(d["findings"][0]["text"], "hk")
        summary = d["summary"]
        self.assertEqual((summary["lines"], summary["entities"], summary["ignored"],
                          summary["fellThrough"], summary["encoding"]), (10, 4, 4, 2, "CP932"))
        self.assertEqual((summary["comments"], summary["commentsReadAsSegments"],
                          summary["commands"], summary["entityLines"], summary["blank"]),
                         (0, 0, 1, 2, 1))
        self.assertEqual((summary["byKind"]["line"], summary["byKind"]["circle"],
                          summary["byKind"]["solidG"]), (3, 1, 0))

    def test_standard_input(self):
        with open(data("audit_mixed.txt"), "rb") as f:
            r = subprocess.run([EXCHANGE, "audit", "-"], stdin=f, capture_output=True)
        self.assertEqual((r.returncode, r.stdout.decode()),
                         run("audit", data("audit_mixed.txt"))[:2])

    def test_lines_read_as_segments_without_four_numbers(self):
        code, out, err = run("audit", "-", stdin="foo bar baz qux\n10 20 30 4O\n1 2 3 4\n"
                                                 "1e5 -.5 +2 5.\n")
        self.assertEqual(code, 1, err)
        self.assertEqual(out.splitlines()[:-1], [
            '1: line segment: not four numbers: "foo bar baz qux"',
            '2: line segment: not four numbers: "10 20 30 4O"'])
        self.assertIn("2 fell through to a line segment; 4 entities (line 4)", out)

    def test_a_file_that_looks_like_utf8_without_a_mark_is_noted(self):
        note = "note: reads as CP932; it looks like UTF-8 without a byte-order mark"
        clean = "lc2\r\nlyn%s\r\nci 0 0 5\r\n"
        cases = [
            ("plain ASCII", (clean % "outline").encode("ascii"), False),
            ("CP932 Japanese", (clean % "外形").encode("cp932"), False),
            ("UTF-8 without a mark", (clean % "外形").encode("utf-8"), True),
            ("UTF-8 without a mark, a segment after", (clean % "外形").encode("utf-8") +
             b"0 0 1 1\r\n", True),
            ("invalid UTF-8", (clean % "外形").encode("utf-8")[:-12] + b"\xff\r\n", False),
            ("UTF-8 with its mark", b"\xef\xbb\xbf" + (clean % "外形").encode("utf-8"), False),
        ]
        for label, bytes_, noted in cases:
            with self.subTest(label):
                r = subprocess.run([EXCHANGE, "audit", "-"], input=bytes_, capture_output=True)
                # A note, not a finding: the clean file stays clean.
                self.assertEqual(r.returncode, 0, r.stdout)
                lines = r.stdout.decode().splitlines()
                self.assertEqual(lines[:-1], [note] if noted else [])
                r = subprocess.run([EXCHANGE, "audit", "--json", "-"], input=bytes_,
                                   capture_output=True)
                self.assertEqual(json.loads(r.stdout)["notes"], [note[6:]] if noted else [])

    def test_random_bytes_are_found_out(self):
        noise = random.Random(18).randbytes(4096)
        r = subprocess.run([EXCHANGE, "audit", "-"], input=noise, capture_output=True)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertGreater(len(r.stdout.decode().splitlines()), 1)

    def test_the_librarys_own_lines_are_no_findings(self):
        with tempfile.TemporaryDirectory() as d:
            drawing, empty = os.path.join(d, "drawing.txt"), os.path.join(d, "empty.txt")
            script = "".join("S_Comment %s\n" % json.dumps(c) for c in
                             ["", "one", "two words", "a b c d", "1 2 3"])
            script += 'S_Init\nS_Col 5 0\nS_Text 1 0 0 10 0 "x y"\nS_Line 0 0 1 1\n'
            script += "SaveTempFile %s\nStopJwwGaibu\nSaveTempFile %s\n" % (
                json.dumps(drawing), json.dumps(empty))
            self.assertEqual(run("call", stdin=script)[0], 0)
            code, out, err = run("audit", drawing)
            self.assertEqual((code, err), (0, ""), out)
            # The comment of four words is read as a segment, and counted there too.
            self.assertEqual(out.splitlines(), [
                "summary: 8 lines: 5 comments (1 read as a line segment), 1 command, "
                "2 entity lines, 0 blank, 0 ignored, 0 fell through to a line segment; "
                "3 entities (line 2, text 1); encoding CP932"])
            code, out, err = run("audit", empty)  # the line "hq" alone
            self.assertEqual((code, err), (0, ""), out)
            self.assertIn("1 line: 0 comments, 1 command,", out)

    def test_random_command_sequences_saved_give_no_finding(self):
        ops = []
        for line in run("call", "--help")[1].split("Operations:\n")[1].splitlines():
            name, *kinds = line.split()
            # SendMem's line is the caller's own; the file operations are the test's.
            if name not in ("SendMem", "OpenTempFile", "SaveTempFile"):
                ops.append((name, kinds))
        r = random.Random(1818)
        texts = ["", " ", "a", "two words", "a b c d", "h# x", '"q"', "日本 語", "1 2 3", "x\ty",
                 "ｱｲｳ", "\u3000", "end ", "#", "pl", "0 0 1 1", "caf\u00e9", "a\r\nb", "=x"]

        def argument(kind):
            if kind == "integer":
                return str(r.choice([r.randint(-3, 20), r.randint(0, 300), 10, 100, 116,
                                     r.randint(-2 ** 31, 2 ** 31 - 1)]))
            if kind == "real":
                return repr(r.choice([r.uniform(-1e3, 1e3), 0.0, 1e-10, 1e20, 1e-5, 360.0,
                                      float(r.randint(-5, 5))]))
            if kind == "true/false":
                return r.choice(["true", "false"])
            return json.dumps(r.choice(texts))

        with tempfile.TemporaryDirectory() as d:
            for k in range(40):
                out = os.path.join(d, "out%d.txt" % k)
                lines = [" ".join([name] + [argument(kind) for kind in kinds])
                         for name, kinds in (r.choice(ops) for _ in range(r.randint(1, 60)))]
                script = "\n".join(lines + ["SaveTempFile " + json.dumps(out)]) + "\n"
                drawing = r.choice([(), (data("every_kind.txt"),)])
                code, _, err = run("call", *drawing, stdin=script)
                self.assertEqual(code, 0, err)
                code, report, err = run("audit", out)
                with self.subTest(script=script):
                    self.assertEqual((code, len(report.splitlines())), (0, 1), report)

    def test_bad_usage(self):
        for args, want in [(("audit",), 2), (("audit", "/nonexistent/x"), 1),
                           (("audit", "--frob", "x"), 2), (("audit", "a", "b"), 2),
                           (("audit", DATA), 1)]:
            with self.subTest(args=args):
                self.assertEqual(run(*args)[0], want)


if __name__ == "__main__":
    unittest.main()
