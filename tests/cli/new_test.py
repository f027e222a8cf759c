"""exchange new: the files of a project and what it refuses. That a project
builds and passes its own test against the installed SDK is the SDK test's."""
import os
import shutil
import subprocess
import unittest

from cli_support import TempDirCase, run


class New(TempDirCase):
    def test_writes_each_kind_of_project(self):
        cases = [((), "offset", "offset.cpp",
                  {"offset.cpp", "CMakeLists.txt", "test_offset.cmake", "README.md"}, set()),
                 (("--python",), "numbering", "numbering.py",
                  {"numbering.py", "numbering", "test_numbering.py", "README.md"},
                  {"numbering.py", "numbering"})]
        for options, name, source, files, programs in cases:
            with self.subTest(name=name):
                code, out, err = run("new", *options, self.path(name) + "/")
                self.assertEqual((code, err), (0, ""))
                self.assertIn("exchange new: wrote " + self.path(name), out)
                self.assertEqual(set(os.listdir(self.path(name))), files)
                for f in files:
                    text = open(os.path.join(self.path(name), f), encoding="utf-8").read()
                    self.assertNotIn("{{NAME}}", text, f)
                    self.assertEqual(os.access(os.path.join(self.path(name), f), os.X_OK),
                                     f in programs, f)
                text = open(os.path.join(self.path(name), source), encoding="utf-8").read()
                self.assertIn('"%s"' % name, text)  # the form's title is the tool's name

    def test_refuses_and_writes_nothing(self):
        os.mkdir(self.path("there"))
        open(self.path("there/keep.txt"), "w").close()
        cases = [(("new",), 2, "expects the project's directory DIR"),
                 (("new", self.path("9lives")), 2, "must be ASCII letters, digits and _"),
                 (("new", self.path("my-tool")), 2, "must be ASCII letters, digits and _"),
                 (("new", "--frob", self.path("x")), 2, "--frob"),
                 (("new", self.path("there")), 1, "already exists; nothing written")]
        for args, code, says in cases:
            with self.subTest(args=args):
                got, out, err = run(*args)
                self.assertEqual(got, code, err)
                self.assertIn(says, err)
        self.assertEqual(os.listdir(self.path("there")), ["keep.txt"])
        self.assertFalse(os.path.exists(self.path("9lives")))

    @unittest.skipUnless(shutil.which("bash"), "needs bash")
    def test_the_lines_to_paste_give_the_directory_as_one_word(self):
        # Each directory, pasted into the shell as the lines print it, reaches
        # the commands as itself and runs nothing.
        cases = [((), "plain/offset", "Build and test it:"),
                 ((), "sub $(touch pwned) `touch pwned`/offset", "Build and test it:"),
                 ((), "it's; touch pwned/offset", "Build and test it:"),
                 ((), "line\nbreak \x1b]0;title\x07/offset", "Build and test it:"),
                 (("--python",), "py $(touch pwned)/numbering", "Test it:")]
        for options, relative, heading in cases:
            with self.subTest(relative=relative):
                where = os.path.join(self.dir, relative)
                code, out, err = run("new", *options, where)
                self.assertEqual((code, err), (0, ""))
                self.assertNotIn("\x1b", out)
                self.assertNotIn("\x07", out)
                line = out.split(heading, 1)[1].strip().splitlines()[-1]
                # The commands stand in as functions that note their words.
                script = ('w() { printf "%s\\0" "$@" >> words; }\n'
                          'cmake() { w "$@"; }\nctest() { w "$@"; }\n'
                          'python3() { w "$@"; }\n') + line.replace("cd ", "w ", 1) + "\n"
                r = subprocess.run(["bash", "-c", script], cwd=self.dir, capture_output=True,
                                   text=True, timeout=30)
                self.assertEqual(r.returncode, 0, r.stderr)
                with open(self.path("words"), "rb") as f:
                    words = f.read().decode("utf-8").split("\0")[:-1]
                os.remove(self.path("words"))
                build = os.path.join(where, "build")
                want = ([where, "-m", "unittest", "-v", "test_numbering"] if options else
                        ["--build", build, "--test-dir", build])
                self.assertEqual(words, want)
                self.assertFalse(os.path.exists(self.path("pwned")))

    def test_a_refused_name_is_shown_escaped(self):
        code, out, err = run("new", self.path("\x1b[31mred"))
        self.assertEqual(code, 2)
        self.assertIn('the tool\'s name "\\u001b[31mred" must be ASCII letters', err)
        self.assertNotIn("\x1b", err)


if __name__ == "__main__":
    unittest.main()
