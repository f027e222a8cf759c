"""exchange --help, SUB --help and bad usage."""
import unittest

from cli_support import run


class Usage(unittest.TestCase):
    def test_help(self):
        cases = [(("--help",), "Usage: exchange SUB-COMMAND"),
                 (("dump", "--help"), "Usage: exchange dump FILE"),
                 (("call", "--help"), "S_Attr integer integer integer integer integer"),
                 (("audit", "--help"), "Usage: exchange audit FILE"),
                 (("render", "--help"), "he the"),
                 (("host", "--help"), "--tool PATH")]
        for args, words in cases:
            with self.subTest(args=args):
                code, out, err = run(*args)
                self.assertEqual((code, err), (0, ""))
                self.assertIn(words, out)

    def test_call_help_lists_every_operation_form(self):
        out = run("call", "--help")[1]
        for line in ["S_Line real real real real", "S_Text integer real real real real string",
                     "S_Attr true/false true/false true/false true/false true/false",
                     "S_EntAllp " + " ".join(["integer"] * 8), "A_SolidG " + " ".join(
                         ["real"] * 8), "OpenTempFile string", "StopJwwGaibu"]:
            self.assertIn("  " + line + "\n", out)

    def test_bad_usage(self):
        for args in [(), ("frob",), ("dump", "--frob", "x")]:
            with self.subTest(args=args):
                code, out, err = run(*args)
                self.assertEqual(code, 2)
                self.assertNotEqual(err, "")


if __name__ == "__main__":
    unittest.main()
