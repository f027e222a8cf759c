"""The manual page and the bash completion: the page renders with man, and both
name every sub-command and every option that the program's own usage lines give;
installing puts them where man and bash-completion look."""
import os
import re
import subprocess
import tempfile
import unittest

from cli_support import run

SUBS = ["dump", "call", "audit", "render", "host", "new"]


def usage_options(sub):
    usage = run(sub, "--help")[1].splitlines()[0]
    return [o.split()[0] for o in re.findall(r"\[(-[^\]]*)\]", usage)]


def complete(*words):
    """What the completion offers for the last of `exchange WORDS`."""
    words = ("exchange",) + words
    script = 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _exchange; ' \
             'printf "%s\\n" "${COMPREPLY[@]}"'
    r = subprocess.run(["bash", "-c", script, "bash", os.environ["COMPLETION"], *words],
                       capture_output=True, text=True, timeout=30)
    assert r.returncode == 0, r.stderr
    return [w for w in r.stdout.splitlines() if w]


class ManPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        r = subprocess.run(["man", "-l", os.environ["MANPAGE"]], capture_output=True,
                           text=True, env=env, timeout=60)
        cls.code, cls.err = r.returncode, r.stderr
        # man marks bold and underline by overstriking when it writes to a pipe.
        cls.page = re.sub(r".\x08", "", r.stdout)

    def test_renders_without_complaint(self):
        self.assertEqual((self.code, self.err), (0, ""))
        for heading in ["NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "EXIT STATUS"]:
            self.assertRegex(self.page, r"(?m)^%s$" % heading)

    def test_carries_the_programs_version(self):
        self.assertIn(run("--version")[1].strip(), self.page)

    def test_names_every_sub_command_and_option(self):
        for sub in SUBS:
            self.assertIn("exchange " + sub, self.page)
            for option in usage_options(sub):
                with self.subTest(sub=sub, option=option):
                    self.assertIn(option, self.page)


class Completion(unittest.TestCase):
    def test_sub_commands(self):
        self.assertEqual(complete("au"), ["audit"])
        self.assertEqual(complete("h"), ["host", "help"])
        self.assertEqual(complete("help", "d"), ["dump"])

    def test_every_option_of_each_sub_command(self):
        for sub in SUBS:
            with self.subTest(sub=sub):
                self.assertEqual(sorted(complete(sub, "-")),
                                 sorted(usage_options(sub) + ["--help"]))

    def test_files_after_options_that_take_one(self):
        with tempfile.TemporaryDirectory() as d:
            os.mkdir(os.path.join(d, "sub"))
            open(os.path.join(d, "drawing.txt"), "w").close()
            self.assertEqual(complete("render", "-o", d + "/dr"), [d + "/drawing.txt"])
            self.assertEqual(complete("host", "--previews", d + "/"), [d + "/sub"])
            self.assertEqual(complete("call", "--escape-at", ""), [])


class Install(unittest.TestCase):
    def test_man_page_and_completion_are_installed(self):
        with tempfile.TemporaryDirectory() as prefix:
            r = subprocess.run([os.environ["CMAKE_COMMAND"], "--install", os.environ["BUILD_DIR"],
                                "--prefix", prefix], capture_output=True, text=True, timeout=120)
            self.assertEqual(r.returncode, 0, r.stderr)
            for path in ["bin/exchange", "share/man/man1/exchange.1",
                         "share/bash-completion/completions/exchange"]:
                self.assertTrue(os.path.isfile(os.path.join(prefix, path)), path)


if __name__ == "__main__":
    unittest.main()
