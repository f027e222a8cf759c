"""exchange --help, SUB --help, bad usage, and FILEs that are no files."""
import errno
import os
import re
import unittest

import subprocess

from cli_support import EXCHANGE, TempDirCase, run


class Usage(unittest.TestCase):
    def test_help(self):
        cases = [(("--help",), "Usage: exchange SUB-COMMAND"),
                 (("dump", "--help"), "Usage: exchange dump [--pretty] FILE"),
                 (("call", "--help"), "S_Attr integer integer integer integer integer"),
                 (("audit", "--help"), "Usage: exchange audit [--json] FILE"),
                 (("render", "--help"), "he the"),
                 (("host", "--help"), "--tool PATH"),
                 (("new", "--help"), "Usage: exchange new [--python] DIR")]
        for args, words in cases:
            with self.subTest(args=args):
                code, out, err = run(*args)
                self.assertEqual((code, err), (0, ""))
                self.assertIn(words, out)

    def test_help_sub_gives_the_same_text_as_sub_help(self):
        for sub in ["dump", "call", "audit", "render", "host", "new"]:
            with self.subTest(sub=sub):
                self.assertEqual(run("help", sub), run(sub, "--help"))
        self.assertEqual(run("help"), run("--help"))

    def test_main_usage_lists_every_option_of_every_sub_command(self):
        main = run("--help")[1]
        for sub in ["dump", "call", "audit", "render", "host", "new"]:
            usage = run(sub, "--help")[1].splitlines()[0]
            options = re.findall(r"\[(-[^\]]*)\]", usage)
            self.assertTrue(options, usage)
            for option in options:
                with self.subTest(sub=sub, option=option):
                    self.assertIn("[%s]" % option, main)

    def test_version(self):
        code, out, err = run("--version")
        self.assertEqual((code, err), (0, ""))
        self.assertRegex(out, r"^exchange \d+\.\d+\.\d+\n$")

    def test_call_help_lists_every_operation_form(self):
        out = run("call", "--help")[1]
        for line in ["S_Line real real real real", "S_Text integer real real real real string",
                     "S_Attr true/false true/false true/false true/false true/false",
                     "S_EntAllp " + " ".join(["integer"] * 8), "A_SolidG " + " ".join(
                         ["real"] * 8), "OpenTempFile string", "StopJwwGaibu"]:
            self.assertIn("  " + line + "\n", out)

    def test_bad_usage(self):
        for args in [(), ("frob",), ("--frob",), ("dump", "--frob", "x"), ("help", "frob"),
                     ("help", "dump", "call")]:
            with self.subTest(args=args):
                code, out, err = run(*args)
                self.assertEqual(code, 2)
                self.assertNotEqual(err, "")

    def test_unknown_sub_command_names_the_nearest(self):
        cases = [("aduit", "(did you mean audit?)"), ("rendr", "(did you mean render?)"),
                 ("Dump", "(did you mean dump?)"), ("hepl", "(did you mean help?)"),
                 ("frobnicate", None)]
        for sub, words in cases:
            with self.subTest(sub=sub):
                code, out, err = run(sub)
                self.assertEqual(code, 2)
                self.assertIn("unknown sub-command " + sub, err)
                if words:
                    self.assertIn(words, err)
                else:
                    self.assertNotIn("did you mean", err)


class NotAFile(TempDirCase):
    def test_what_stands_under_the_name_is_told(self):
        fifo, loop = self.path("fifo"), self.path("loop")
        os.mkfifo(fifo)
        os.symlink(loop, loop)
        zero = self.path("zero")
        os.symlink("/dev/zero", zero)
        cases = [(fifo, "cannot be read: not a regular file but a pipe"),
                 ("/dev/zero", "cannot be read: not a regular file but a device"),
                 (zero, "cannot be read: not a regular file but a device"),
                 (loop, "cannot be read: " + os.strerror(errno.ELOOP)),
                 (self.dir, "is a directory"), (self.path("missing"), "no such file")]
        for sub in ("dump", "audit", "render", "host"):
            for name, words in cases:
                with self.subTest(sub=sub, name=name):
                    code, out, err = run(sub, *(("--tool", "/bin/true") if sub == "host" else ()),
                                         name, timeout=10)
                    self.assertEqual(code, 1)
                    self.assertEqual(err, "exchange %s: %s: %s\n" % (sub, name, words))

    def test_a_file_name_is_shown_with_its_control_characters_escaped(self):
        name = os.fsencode(self.path("a\x1b]0;TITLE\x07b"))
        cases = [(name, b"a\\u001b]0;TITLE\\u0007b: no such file"),
                 (name + b"\xff", b"a\\u001b]0;TITLE\\u0007b\\xff: the file name is not UTF-8")]
        for path, words in cases:
            with self.subTest(path=path):
                r = subprocess.run([EXCHANGE, "dump", path], capture_output=True)
                self.assertEqual(r.returncode, 1)
                self.assertIn(words, r.stderr)
                self.assertNotIn(b"\x1b", r.stderr)

    def test_double_dash_ends_the_options(self):
        with open(self.path("-x.txt"), "w") as f:
            f.write("0 0 1 1\n")
        code, out, err = run("dump", "--", "-x.txt", cwd=self.dir)
        self.assertEqual((code, err), (0, ""))
        self.assertIn('"EntLineN":1', out)
        code, out, err = run("dump", "-x.txt", cwd=self.dir)
        self.assertEqual(code, 2)
        self.assertIn("unknown option -x.txt", err)
        code, out, err = run("dump", "--", "--help", cwd=self.dir)
        self.assertEqual((code, err), (1, "exchange dump: --help: no such file\n"))


if __name__ == "__main__":
    unittest.main()
