"""exchange new: the files of a project and what it refuses. That a project
builds and passes its own test against the installed SDK is the SDK test's."""
import os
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


if __name__ == "__main__":
    unittest.main()
