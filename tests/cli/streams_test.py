"""Output that is lost is an error: every sub-command with standard output on a
full device or closed, a script that cannot be read, a picture that does not
fit on the disk."""
import os
import resource
import subprocess
import unittest

from cli_support import EXCHANGE, TempDirCase, data


def run_to(args, stdout, stdin=subprocess.DEVNULL):
    """Runs `exchange ARGS` with the given standard output ("closed" for none)."""
    if stdout == "closed":
        r = subprocess.run([EXCHANGE, *args], stdin=stdin, stderr=subprocess.PIPE,
                           preexec_fn=lambda: os.close(1), timeout=60)
    else:
        with open(stdout, "wb") as out:
            r = subprocess.run([EXCHANGE, *args], stdin=stdin, stdout=out,
                               stderr=subprocess.PIPE, timeout=60)
    return r.returncode, r.stderr.decode("utf-8")


class LostOutput(TempDirCase):
    def test_every_sub_command_fails_when_its_output_is_lost(self):
        drawing = data("every_kind.txt")
        script = self.path("script.txt")
        with open(script, "w") as f:
            f.write("dump\n")
        tool = self.path("tool")
        # It writes beside itself, as a tool does, not into the tests' directory.
        with open(tool, "w") as f:
            f.write("#!/bin/sh\ncd \"$(dirname \"$0\")\" && printf '0 0 1 1\\r\\n' > JWC_TEMP.TXT\n")
        os.chmod(tool, 0o755)
        cases = [(("dump", drawing), "dump"), (("dump", "--pretty", drawing), "dump"),
                 (("audit", drawing), "audit"), (("audit", "--json", drawing), "audit"),
                 (("render", drawing), "render"), (("call", drawing), "call"),
                 (("host", "--tool", tool, "--previews", self.dir, drawing), "host"),
                 (("--help",), None), (("dump", "--help"), "dump"), (("--version",), None)]
        for args, sub in cases:
            for stdout in ("/dev/full", "closed"):
                with self.subTest(args=args, stdout=stdout):
                    with open(script, "rb") as f:
                        code, err = run_to(args, stdout, stdin=f)
                    self.assertEqual(code, 1)
                    who = "exchange" + (" " + sub if sub else "")
                    self.assertEqual(err.count("standard output: cannot be written"), 1, err)
                    self.assertIn(who + ": standard output: cannot be written\n", err)

    def test_standard_input_that_cannot_be_read(self):
        for args in (("call",), ("dump", "-"), ("render", "-"), ("audit", "-")):
            with self.subTest(args=args):
                fd = os.open(self.dir, os.O_RDONLY)
                try:
                    code, err = run_to(args, "/dev/null", stdin=fd)
                finally:
                    os.close(fd)
                self.assertEqual(code, 1)
                self.assertIn("standard input: cannot be read", err)

    @unittest.skipIf("ASAN_OPTIONS" in os.environ, "the address sanitizer needs more address space")
    def test_out_of_memory_is_one_message(self):
        def little_memory():
            resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))
        for args in (("dump", "-"), ("render", "-"), ("audit", "-")):
            with self.subTest(args=args):
                with open("/dev/zero", "rb") as zero:
                    r = subprocess.run([EXCHANGE, *args], stdin=zero, capture_output=True,
                                       preexec_fn=little_memory, timeout=60)
                self.assertEqual((r.returncode, r.stderr.decode()),
                                 (1, "exchange %s: out of memory\n" % args[0]))

    def test_a_picture_that_does_not_fit_leaves_no_file(self):
        disk = self.path("disk")
        os.mkdir(disk)
        if os.geteuid() != 0 or subprocess.run(
                ["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk],
                capture_output=True).returncode != 0:
            self.skipTest("a full disk needs a small tmpfs, which only root can mount")
        try:
            lines = self.path("big.txt")
            with open(lines, "w") as f:
                f.writelines("%d 0 %d 1\n" % (k, k) for k in range(20000))
            out = os.path.join(disk, "out.svg")
            with open(out, "w") as f:
                f.write("old picture")
            code, err = run_to(("render", "-o", out, lines), "/dev/null")
            self.assertEqual(code, 1)
            self.assertIn(out + ": cannot be written", err)
            with open(out) as f:
                self.assertEqual(f.read(), "old picture")
            self.assertEqual(os.listdir(disk), ["out.svg"])
        finally:
            subprocess.run(["umount", "-l", disk], capture_output=True)


if __name__ == "__main__":
    unittest.main()
