"""exchange audit: ignored lines and lines that fall through to a segment, with
their line numbers and reasons, the summary and the exit status."""
import json
import subprocess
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
        summary = lines[-1]
        self.assertIn("10 lines", summary)
        # hs, pt and the plain four numbers are segments; "ci 0 0 5" a circle.
        self.assertIn("4 entities (line 3, circle 1)", summary)
        self.assertIn("4 ignored", summary)
        self.assertIn("2 fell through", summary)
        self.assertIn("CP932", summary)

    def test_clean_file_reports_nothing(self):
        code, out, err = run("audit", data("audit_clean.txt"))
        self.assertEqual(code, 0, err)
        lines = out.splitlines()
        self.assertEqual(len(lines), 1)
        self.assertTrue(lines[0].startswith("summary: 9 lines; 4 entities"))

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
        self.assertEqual((summary["byKind"]["line"], summary["byKind"]["circle"],
                          summary["byKind"]["solidG"]), (3, 1, 0))

    def test_standard_input(self):
        with open(data("audit_mixed.txt"), "rb") as f:
            r = subprocess.run([EXCHANGE, "audit", "-"], stdin=f, capture_output=True)
        self.assertEqual((r.returncode, r.stdout.decode()),
                         run("audit", data("audit_mixed.txt"))[:2])

    def test_bad_usage(self):
        for args, want in [(("audit",), 2), (("audit", "/nonexistent/x"), 1),
                           (("audit", "--frob", "x"), 2), (("audit", "a", "b"), 2),
                           (("audit", DATA), 1)]:
            with self.subTest(args=args):
                self.assertEqual(run(*args)[0], want)


if __name__ == "__main__":
    unittest.main()
