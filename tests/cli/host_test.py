"""exchange host: the host's side of a run, with stand-in tools for each outcome
and the real rectangle tool in an X server of its own with typed keys."""
import json
import os
import shutil
import re
import subprocess
import sys
import time
import unittest

from cli_support import EXCHANGE, TempDirCase, XServer, data, run

RECTANGLE = os.environ.get("RECTANGLE")

# Each stand-in checks that it got no arguments and keeps a copy of what it was handed.
PROLOGUE = '#!/bin/sh\n[ $# -eq 0 ] || exit 7\nhere=$(dirname "$0")\n' \
           'cp "$here/JWC_TEMP.TXT" "$here/handed.txt"\n'


def no_display_env():
    env = dict(os.environ)
    for v in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(v, None)
    return env


class HostWithStandIns(TempDirCase):
    def tool(self, body):
        os.makedirs(self.path("tool"), exist_ok=True)
        path = self.path("tool/fake")
        with open(path, "w") as f:
            f.write(PROLOGUE + body)
        os.chmod(path, 0o755)
        return path

    def host(self, tool, *more):
        return run("host", "--tool", tool, "--previews", self.dir, *more, env=no_display_env())

    def svg(self, name):
        with open(self.path(name)) as f:
            return f.read()

    def test_outcomes(self):
        cases = [
            ("exit 0\n",
             "left JWC_TEMP.TXT untouched (Cancel, or a tool that never called SaveTempFile)"),
            ('rm "$here/JWC_TEMP.TXT"\n', "the tool removed JWC_TEMP.TXT"),
            ("printf '\\357\\273\\277ci 0 0 5\\r\\n' > \"$here/JWC_TEMP.TXT\"\n",
             "the tool wrote back 1 line (UTF-8 with mark):\n  ci 0 0 5\n"),
        ]
        for body, words in cases:
            with self.subTest(words=words):
                code, out, err = self.host(self.tool(body))
                self.assertEqual(code, 0, err)
                self.assertIn(words, out)
                self.assertNotIn("exit status", out)  # it was started without arguments
                self.assertIn(self.path("before.svg"), out)
                circles_before = self.svg("before.svg").count("<circle")
                circles_after = self.svg("after.svg").count("<circle")
                # Only the tool that wrote a circle back changes the drawing.
                self.assertEqual(circles_after - circles_before, 1 if "ci 0" in body else 0)

    def test_a_file_written_in_the_working_directory_is_told(self):
        work = self.path("work")
        os.makedirs(work)
        tool = self.tool("printf 'ci 0 0 5\\r\\n' > JWC_TEMP.TXT\n")
        # The host starts the tool in its own working directory, not the tool's.
        code, out, err = run("host", "--tool", tool, "--previews", self.dir,
                             env=no_display_env(), cwd=work)
        self.assertEqual(code, 0, err)
        self.assertIn("untouched (Cancel, or a tool that never called SaveTempFile)", out)
        self.assertIn("the tool wrote " + os.path.join(work, "JWC_TEMP.TXT") +
                      " in the working directory", out)
        # A file that was there already and stays as it was is nobody's mistake.
        code, out, err = run("host", "--tool", self.tool("exit 0\n"), "--previews", self.dir,
                             env=no_display_env(), cwd=work)
        self.assertNotIn("working directory", out)

    def test_the_previews_folder_is_made_or_refused_before_anything_is_written(self):
        tool = self.tool("printf 'ci 0 0 5\\r\\n' > \"$here/JWC_TEMP.TXT\"\n")
        folder = self.path("new/previews")
        code, out, err = run("host", "--tool", tool, "--previews", folder, env=no_display_env())
        self.assertEqual(code, 0, err)
        self.assertTrue(os.path.isfile(os.path.join(folder, "after.svg")))
        # A file where the folder should be: refused, the tool's folder untouched.
        os.remove(os.path.join(os.path.dirname(tool), "JWC_TEMP.TXT"))
        blocked = self.path("blocked")
        with open(blocked, "w") as f:
            f.write("mine")
        code, out, err = run("host", "--tool", tool, "--previews", blocked, env=no_display_env())
        self.assertEqual(code, 1)
        self.assertIn(blocked + ": cannot be made a folder for the previews", err)
        self.assertFalse(os.path.exists(os.path.join(os.path.dirname(tool), "JWC_TEMP.TXT")))

    def test_what_reads_badly_in_the_file_written_back_is_told(self):
        note = "exchange host: note: JWC_TEMP.TXT reads as CP932; it looks like UTF-8 " \
               "without a byte-order mark\n"
        cases = [
            # 外形 in UTF-8 without a mark: read in the code page, and noted.
            ("lyn\\345\\244\\226\\345\\275\\242\\r\\n", [note], ["does not decode"]),
            # A lead byte before a blank, and one at the end: two characters that
            # do not decode, in lines 2 and 3.
            ("lc2\\r\\nch 0 0 1 0 \\\"a\\201 b\\r\\nlyn\\201\\r\\n",
             ["exchange host: 2 characters of JWC_TEMP.TXT do not decode in CP932 (read as "
              "U+FFFD) in lines 2 and 3\n"], ["note:"]),
            # CP932 Japanese and a "?" of its own: nothing to tell.
            ("lyn\\212\\117\\214\\140?\\r\\n", [], ["note:", "decode"]),
        ]
        for printed, words, absent in cases:
            with self.subTest(printed=printed):
                code, out, err = self.host(self.tool("printf '%s' > \"$here/JWC_TEMP.TXT\"\n"
                                                     % printed))
                self.assertEqual((code, err), (0, ""))
                for w in words:
                    self.assertIn(w, out)
                for w in absent:
                    self.assertNotIn(w, out)

    def test_what_the_tool_leaves_is_never_trusted(self):
        elsewhere = self.path("elsewhere.txt")
        with open(elsewhere, "w") as f:
            f.write("secret 1 2 3\r\n")
        swap = 'rm "$here/JWC_TEMP.TXT"; '
        cases = [(swap + 'mkdir "$here/JWC_TEMP.TXT"', "as a directory: nothing to carry out"),
                 (swap + 'mkfifo "$here/JWC_TEMP.TXT"', "as a FIFO: nothing to carry out"),
                 (swap + 'ln -s /dev/zero "$here/JWC_TEMP.TXT"',
                  "as a symbolic link to /dev/zero, not followed: nothing to carry out"),
                 (swap + 'ln -s "%s" "$here/JWC_TEMP.TXT"' % elsewhere,
                  "as a symbolic link to %s, not followed" % elsewhere),
                 ("printf '\\357\\273\\277ci 0 0 \\377\\r\\n' > \"$here/JWC_TEMP.TXT\"",
                  "wrote a JWC_TEMP.TXT that cannot be decoded (malformed UTF-8 after its "
                  "byte-order mark): nothing to carry out"),
                 ('printf "ci 0 0 5\\033]0;TITLE\\007\\r\\n" > "$here/JWC_TEMP.TXT"',
                  "wrote back 1 line (CP932):\n  ci 0 0 5\\u001b]0;TITLE\\u0007\n")]
        for body, words in cases:
            with self.subTest(body=body):
                shutil.rmtree(self.path("tool"), ignore_errors=True)
                code, out, err = self.host(self.tool(body + "\n"))
                self.assertEqual(code, 0, err)
                self.assertIn(words, out)
                self.assertNotIn("secret", out)
                self.assertNotIn("\x1b", out)
        if os.geteuid() != 0:  # root reads every file
            # What the host cannot read is not known: a failure, with the reason.
            code, out, err = self.host(self.tool('chmod 000 "$here/JWC_TEMP.TXT"\n'))
            self.assertEqual(code, 1, err)
            self.assertIn("JWC_TEMP.TXT: cannot be read: Permission denied; what the tool wrote "
                          "back is not known\n", err)
            self.assertNotIn("previews", out)

    def test_a_tool_that_cannot_be_started_is_found_out_first(self):
        os.makedirs(self.path("tool"))
        with open(self.path("tool/JWC_TEMP.TXT"), "w") as f:
            f.write("kept")
        cases = [("plain", "echo hi\n", 0o755, "is neither a program nor a script with a #! line"),
                 ("badint", "#!/no/such/shell\n", 0o755, "its interpreter /no/such/shell cannot be run"),
                 ("noexec", "#!/bin/sh\n", 0o644, "is not executable")]
        for name, text, mode, words in cases:
            with self.subTest(name=name):
                path = self.path("tool/" + name)
                with open(path, "w") as f:
                    f.write(text)
                os.chmod(path, mode)
                if mode == 0o644 and os.geteuid() == 0 and os.access(path, os.X_OK):
                    continue
                code, out, err = self.host(path)
                self.assertEqual(code, 1)
                self.assertEqual(err, "exchange host: %s: %s\n" % (path, words))
                with open(self.path("tool/JWC_TEMP.TXT")) as f:
                    self.assertEqual(f.read(), "kept")

    def test_timeout_ends_a_tool_that_never_returns(self):
        code, out, err = self.host(self.tool("sleep 100 >/dev/null 2>&1 & wait\n"), "--timeout", "0.5")
        self.assertEqual(code, 1, err)
        self.assertIn("the tool was still running after 0.5 seconds: it was ended", out)
        # Beyond the longest limit the clocks hold, a limit is refused.
        for bad in ("0", "-1", "x", "nan", "inf", "1000000.5", "9.23e9", "1e10", "1e300"):
            with self.subTest(bad=bad):
                code, out, err = self.host(self.tool("exit 0\n"), "--timeout", bad)
                self.assertEqual(code, 2)
                self.assertIn("--timeout needs a number of seconds above 0, at most 1000000", err)
        code, out, err = self.host(self.tool("exit 0\n"), "--timeout", "1e6")
        self.assertEqual(code, 0, err)
        self.assertNotIn("still running", out)

    def test_timeout_ends_a_tool_that_left_its_process_group(self):
        # The tool joins the host's process group, out of the one it was started in.
        os.makedirs(self.path("tool"), exist_ok=True)
        path = self.path("tool/leaver")
        with open(path, "w") as f:
            f.write("#!%s\nimport os, time\nos.setpgid(0, os.getpgid(os.getppid()))\n"
                    "time.sleep(100)\n" % sys.executable)
        os.chmod(path, 0o755)
        started = time.monotonic()
        code, out, err = run("host", "--tool", path, "--previews", self.dir, "--timeout", "0.5",
                             env=no_display_env(), timeout=30)
        self.assertEqual(code, 1, err)
        self.assertIn("the tool was still running after 0.5 seconds: it was ended", out)
        self.assertLess(time.monotonic() - started, 20)

    def test_block_insertions_and_lines_no_command_writes_are_told(self):
        written = ("ci 0 0 5\\r\\nBL 300 250 X\\r\\nlyn\\212\\117\\r\\n"
                   "BL 1 1 Y\\r\\nhp1 2 3\\r\\n")
        cases = [
            ("", None),
            ("BL 1 1 A\r\n", "the selection holds 1 block insertion, which no tool can write "
                             "back (no library command writes one): a host that replaces the "
                             "selection loses it\n"),
            ("BL 1 1 A\r\n0 0 1 1\r\nBL 2 2 B\r\n", "the selection holds 2 block insertions,"),
        ]
        for handed, told in cases:
            with self.subTest(handed=handed):
                with open(self.path("handed_in.txt"), "w", newline="") as f:
                    f.write(handed)
                code, out, err = self.host(self.tool("printf '%s' > \"$here/JWC_TEMP.TXT\"\n"
                                                     % written), self.path("handed_in.txt"))
                self.assertEqual((code, err), (0, ""))
                if told:
                    self.assertIn(told, out)
                else:
                    self.assertNotIn("block insertion,", out)
                    self.assertNotIn("block insertions,", out)
                self.assertIn("exchange host: the tool wrote 4 lines that no library command "
                              "writes, left out of after.svg: block insertion (lines 2 and 4), "
                              "layer name (line 3), indicated point (line 5)\n", out)
                after = self.svg("after.svg")
                # The handed-over blocks stay; the tool's are not drawn, its circle is.
                self.assertEqual(len(re.findall(r">[AB]</text>", after)), handed.count("BL"))
                self.assertNotRegex(after, r">[XY]</text>")
                self.assertIn('r="5"', after)

    def test_after_draws_the_lines_in_the_hosts_current_attributes(self):
        # The host's current colour is 2 and its text type 3, though the drawing
        # handed over ends in colour 3 and text type 5; text type n is n high.
        with open(self.path("handed_in.txt"), "w", newline="") as f:
            f.write("lc2\r\ncn3\r\n0 0 1 1\r\nhch 1 2 3 4 5 6 7 8 9 10\r\n"
                    "lc3\r\ncn5\r\n5 5 6 6\r\n")
        code, out, err = self.host(
            self.tool("printf '10 10 20 20\\r\\nch 0 0 1 0 \"abc\\r\\n' > \"$here/JWC_TEMP.TXT\"\n"),
            self.path("handed_in.txt"))
        self.assertEqual((code, err), (0, ""))
        after = self.svg("after.svg")

        def stroke(points):
            return re.search(r'stroke="(#[0-9a-f]+)"[^>]*points="%s"' % points, after).group(1)

        self.assertEqual(stroke("10,-10 20,-20"), stroke("0,0 1,-1"))
        self.assertNotEqual(stroke("10,-10 20,-20"), stroke("5,-5 6,-6"))
        self.assertRegex(after, r'font-size="3"[^>]*>abc</text>')

    def test_a_signal_to_the_host_is_passed_on_to_the_tool(self):
        marker = self.path("tool/got-term")
        tool = self.tool("trap 'touch \"$here/got-term\"; exit 3' TERM\n"
                         "touch \"$here/started\"\nsleep 100 >/dev/null 2>&1 & wait\n")
        proc = subprocess.Popen([EXCHANGE, "host", "--tool", tool, "--previews", self.dir],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                env=no_display_env())
        try:
            for _ in range(500):
                if os.path.exists(self.path("tool/started")):
                    break
                time.sleep(0.01)
            proc.terminate()
            out, err = proc.communicate(timeout=30)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        self.assertTrue(os.path.exists(marker))
        self.assertEqual(proc.returncode, 3, err)
        self.assertIn(b"the tool ended with exit status 3", out)

    def test_sample_drawing_is_handed_in_cp932(self):
        code, out, err = self.host(self.tool("exit 0\n"))
        self.assertEqual(code, 0, err)
        with open(self.path("tool/handed.txt"), "rb") as f:
            handed = f.read()
        self.assertFalse(handed.startswith(b"\xef\xbb\xbf"))
        lines = handed.decode("cp932").split("\r\n")
        self.assertEqual(lines[-1], "")
        for line in ["hzs 420 297", "lyn外形", "lg0 1", "ly1 2", "lc2", "lw1"]:
            self.assertIn(line, lines)
        # The SDK's sample file is this drawing, byte for byte.
        with open(os.environ["SAMPLE_DRAWING"], "rb") as f:
            self.assertEqual(handed, f.read())
        # The sample has entities of several kinds: its preview draws them.
        before = self.svg("before.svg")
        for tag in ["<polyline", "<polygon", "<text", "<circle"]:
            self.assertIn(tag, before)

    def test_every_kind_sample_holds_each_kind_and_indicated_points(self):
        code, out, err = self.host(self.tool("exit 0\n"), "--every-kind")
        self.assertEqual(code, 0, err)
        self.assertIn("(sample drawing of every kind)", out)
        sample = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                              "every_kind.txt")
        with open(self.path("tool/handed.txt"), "rb") as f, open(sample, "rb") as g:
            self.assertEqual(f.read(), g.read())  # the SDK's file, byte for byte
        code, dumped, err = run("dump", sample)
        drawing = json.loads(dumped)
        self.assertEqual({e["yn"] for e in drawing["EntNo"]}, set(range(1, 16)))
        self.assertEqual(drawing["IPointN"], 2)
        code, out, err = self.host(self.tool("exit 0\n"), "--every-kind", sample)
        self.assertEqual(code, 2)
        self.assertIn("takes --every-kind or FILE, not both", err)

    def test_file_is_handed_unchanged(self):
        code, out, err = self.host(self.tool("exit 0\n"), data("every_kind.txt"))
        self.assertEqual(code, 0, err)
        with open(self.path("tool/handed.txt"), "rb") as f, open(data("every_kind.txt"),
                                                                 "rb") as g:
            self.assertEqual(f.read(), g.read())

    def test_tool_status_is_the_exit_status(self):
        cases = [("exit 3\n", 3, "ended with exit status 3", "untouched: nothing"),
                 ("kill -TERM $$\n", 128 + 15, "ended by signal 15", "untouched: nothing"),
                 ("echo 0 0 1 1 > \"$here/JWC_TEMP.TXT\"; exit 4\n", 4, "exit status 4",
                  "wrote back 1 line")]
        for body, want, words, outcome in cases:
            with self.subTest(body=body):
                code, out, err = self.host(self.tool(body))
                self.assertEqual(code, want, err)
                self.assertIn(words, out)
                self.assertIn(outcome, out)
                self.assertNotIn("Cancel", out)

    def test_a_tool_in_a_folder_whose_name_is_no_utf8(self):
        # The host writes and reads the folder of those very bytes, and shows
        # the byte escaped.
        folder = os.path.join(self.dir, os.fsdecode(b"tool\xff"))
        os.makedirs(folder)
        path = os.path.join(folder, "fake")
        with open(path, "w") as f:
            f.write(PROLOGUE + "printf 'ci 0 0 5\\r\\n' > \"$here/JWC_TEMP.TXT\"\n")
        os.chmod(path, 0o755)
        code, out, err = self.host(path)
        self.assertEqual((code, err), (0, ""))
        self.assertIn("wrote %s/tool\\xff/JWC_TEMP.TXT (sample drawing)" % self.dir, out)
        self.assertIn("the tool wrote back 1 line (CP932):\n  ci 0 0 5\n", out)
        self.assertTrue(os.path.exists(os.path.join(folder, "handed.txt")))

    def test_directory_as_file(self):
        code, out, err = self.host(self.tool("exit 0\n"), self.dir)
        self.assertEqual(code, 1)
        self.assertIn(self.dir + ": is a directory", err)

    def test_failures(self):
        cases = [(("host", "--tool", self.path("none")), 1, "no such tool"),
                 (("host", "--tool"), 2, "needs a path"),
                 (("host", "--frob"), 2, "unknown option")]
        for args, want, words in cases:
            with self.subTest(args=args):
                code, out, err = run(*args)
                self.assertEqual(code, want)
                self.assertIn(words, err)

    def test_default_tool_runs_as_a_copy_in_a_directory_of_its_own(self):
        # The program and a stand-in rectangle tool in a directory that must stay
        # as it is (the SDK's bin\\ or /usr/bin); the state directory by the
        # environment, or beneath the home directory.
        def at(*parts):
            return os.path.join(self.dir, *parts)

        shown = dict(no_display_env(), QT_QPA_PLATFORM="offscreen")
        # The program's own folder, also one whose name is no UTF-8.
        cases = [("XDG_STATE_HOME", "bin", dict(shown, XDG_STATE_HOME=at("state")),
                  at("state", "exchange", "host")),
                 ("home", "bin", {**{k: v for k, v in shown.items() if k != "XDG_STATE_HOME"},
                                  "HOME": at("home")},
                  at("home", ".local", "state", "exchange", "host")),
                 ("bin named in no UTF-8", os.fsdecode(b"bin\xff"),
                  dict(shown, XDG_STATE_HOME=at("state")), at("state", "exchange", "host"))]
        for label, bin_dir, env, where in cases:
            with self.subTest(label):
                program = at(bin_dir, "exchange")
                os.makedirs(os.path.dirname(program), exist_ok=True)
                shutil.copy2(EXCHANGE, program)
                with open(at(bin_dir, "rectangle"), "w") as f:
                    f.write(PROLOGUE + 'printf \'ci 0 0 5\\r\\n\' > "$here/JWC_TEMP.TXT"\n')
                os.chmod(at(bin_dir, "rectangle"), 0o755)
                r = subprocess.run([program, "host"], capture_output=True, text=True, env=env,
                                   timeout=60)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn(f"running a copy of the rectangle tool in {where}, a directory "
                              f"of its own\n", r.stdout)
                self.assertIn(f"wrote {where}/JWC_TEMP.TXT (sample drawing); starting "
                              f"{where}/rectangle\n", r.stdout)
                self.assertIn("the tool wrote back 1 line (CP932):\n  ci 0 0 5\n", r.stdout)
                self.assertEqual(sorted(os.listdir(at(bin_dir))), ["exchange", "rectangle"])
                self.assertTrue({"rectangle", "JWC_TEMP.TXT", "handed.txt", "before.svg",
                                 "after.svg"} <= set(os.listdir(where)))

    @unittest.skipUnless(RECTANGLE, "the rectangle tool is not built")
    def test_default_tool_without_display_says_so(self):
        beside = os.path.join(os.path.dirname(EXCHANGE), "rectangle")
        if not os.path.exists(beside):
            self.skipTest("no rectangle tool beside the program")
        code, out, err = run("host", env=no_display_env())
        self.assertEqual(code, 1)
        self.assertEqual(len(err.splitlines()), 1)
        self.assertIn("no display", err)


@unittest.skipUnless(RECTANGLE and shutil.which("Xvfb") and shutil.which("xdotool"),
                     "needs the rectangle tool, Xvfb and xdotool")
class HostWithRectangle(TempDirCase):
    def setUp(self):
        super().setUp()
        os.makedirs(self.path("tool"))
        self.rectangle = self.path("tool/rectangle")
        shutil.copy(RECTANGLE, self.rectangle)  # it reads the exchange file beside itself
        self.x = XServer()
        self.env = dict(os.environ, DISPLAY=self.x.display, QT_QPA_PLATFORM="xcb")

    def tearDown(self):
        self.x.stop()
        super().tearDown()

    def xdotool(self, *args):
        r = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                           timeout=30)
        return r.stdout.split()

    def run_host(self, keys):
        proc = subprocess.Popen([EXCHANGE, "host", "--tool", self.rectangle, "--previews",
                                 self.dir], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        try:
            window = self.xdotool("search", "--sync", "--onlyvisible", "--name", "Tobiq")[0]
            self.xdotool("windowfocus", "--sync", window)
            for k in keys:
                if k.startswith("key:"):
                    self.xdotool("key", "--window", window, k[4:])
                else:
                    self.xdotool("type", "--window", window, "--delay", "30", k)
            out, err = proc.communicate(timeout=60)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        self.assertEqual(proc.returncode, 0, err)
        return out.decode("utf-8")

    def test_ok_prints_the_rectangle_and_previews_it(self):
        out = self.run_host(["100", "key:Tab", "50", "key:Return"])
        nine = ["lg0", "ly1", "lc2", "lt1", "lw1", "0 0 100 0", "100 0 100 50", "100 50 0 50",
                "0 50 0 0"]
        self.assertIn("wrote back 9 lines (CP932):\n" + "".join("  %s\n" % l for l in nine),
                      out)
        with open(self.path("after.svg")) as f:
            after = f.read()
        with open(self.path("before.svg")) as f:
            before = f.read()
        self.assertIn('points="0,0 100,0"', after)
        self.assertNotIn('points="0,0 100,0"', before)

    def test_cancel_leaves_the_file(self):
        out = self.run_host(["123", "key:Escape"])
        self.assertIn("untouched (Cancel,", out)


if __name__ == "__main__":
    unittest.main()
